// Number text shared by every view, dialog, calculation and report.
//
// Every cut of an amount and every display of a number with a variable count of decimals goes
// through one fixed-decimal "working text" of seven decimals: the value's decimal expansion to
// 18 significant digits, rounded half away from zero at the last decimal formatted, where fewer
// decimals are formatted as the magnitude grows (and one fewer for negative values) and the
// missing places are filled with zeros. Floating-point noise in the last places therefore never
// reaches a cut or a display: 2.675 (held as 2.67499999...) cuts to 2.67, 1.99999999 cuts to 2.
//
// "." is always the decimal point and "," the thousands separator; the C locale is never consulted.
// Texts are CP949 bytes; every length, width and position counts bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zel {

// value cut toward zero to `digits` decimals (negative digits cut whole tens, hundreds, ...),
// read from the working text. digits > 7 returns value unchanged.
long double TruncDigit(int digits, long double value);

// The working text without its trailing zeros, keeping at least minDecimals decimals (0 or less:
// none; 7 or more: all seven). Style 0 and 1 group the integer digits by three with ",", style 2
// and 3 do not; for a value whose working text is 0.0000000, style 1 and 2 give the empty text,
// style 0 and 3 give "0".
std::string NumToText(int minDecimals, int style, long double value);

// True when s, trimmed, is a number text: digits, at most one ".", and one leading "-" or "+".
// A blank s is replaced by "0" (and is numeric). A lone sign or point passes.
bool IsNumText(std::string& s);

// 0 for a blank or non-numeric text, else the number. A text that passes IsNumText without
// holding a digit ("-", "+", ".", "-.") throws std::invalid_argument.
long double TextToNum(std::string_view s);

// True when the one character ch (one or two bytes) is one of the characters of chars. The
// comparison goes character by character, so a single-byte character never matches the second
// byte of a Korean character.
bool InCharSet(std::string_view ch, std::string_view chars);

// The text without leading and trailing blanks and control characters; "" for a missing value.
std::string VarToTrimStr(std::string_view v);
std::string VarToTrimStr(const std::string& v);
std::string VarToTrimStr(const char* v);
std::string VarToTrimStr(const std::optional<std::string>& v);

// The trimmed text right-aligned in width bytes with leading blanks; a longer text is cut to its
// first width bytes, even when that splits a Korean character (the bill shows units this way).
std::string RightAlignText(std::string_view v, int width);
std::string RightAlignText(const std::string& v, int width);
std::string RightAlignText(const char* v, int width);
std::string RightAlignText(const std::optional<std::string>& v, int width);

// s with every occurrence of oldText replaced by newText, scanning left to right; replaced text is
// never scanned again. An occurrence must start on a character boundary.
std::string ReplaceAllText(std::string_view s, std::string_view oldText, std::string_view newText);

// s without any " ".
std::string RemoveSpaces(std::string_view s);

// The "#,###" display of amounts: rounded half away from zero to a whole number, "," between
// groups of three digits, "-" before a negative number, and the empty text for 0.
std::string FormatThousands(long double value);

} // namespace zel
