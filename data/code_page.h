// The one place where bill texts change encoding. Inside the core every text from or for a file is
// CP949 bytes (Unified Hangul Code, with the extended syllables); the windows and the terminal want
// UTF-8. glibc iconv does the work: Qt's "CP949" codec is IBM-949, which lacks the extended syllables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

// 0x81..0xFE starts a double-byte character.
inline bool IsCp949LeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Largest prefix length <= maxBytes of s that does not split a double-byte character.
std::size_t Cp949CutLength(std::string_view s, std::size_t maxBytes);

// CP949 bytes to UTF-8. A sequence that is not valid CP949 (including a lead byte left dangling at
// the end) becomes U+FFFD. Decode each field on its own: never join two cut fields first.
std::string Cp949ToUtf8(std::string_view cp949);

// UTF-8 to CP949. Throws std::invalid_argument naming the character when a character has no CP949
// code or the input is not valid UTF-8, so nothing undecodable is ever written into a file.
std::string Utf8ToCp949(std::string_view utf8);

// True when every character of the UTF-8 text has a CP949 code.
bool FitsCp949(std::string_view utf8);

} // namespace zel
