// Case folding of ASCII letters only. Field names, tag names, variable names, file names and the
// words of an expression are compared without regard to case; the bytes of a Korean text are
// never changed (the C library's toupper and strcasecmp follow the locale, which may map bytes
// above 0x7F), and a letter-like second byte of a double-byte character is the caller's to skip.
#pragma once

#include <string>
#include <string_view>

namespace zel {

// c in upper case when it is a letter a-z; every other byte as it is.
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// s with its letters a-z in upper case.
inline std::string AsciiUpper(std::string s) {
    for (char& c : s)
        c = AsciiUpper(c);
    return s;
}

// Whether a and b are the same text when ASCII letters are compared without regard to case.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

} // namespace zel
