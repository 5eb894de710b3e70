// Numbers as DBF numeric fields hold them: right-aligned decimal text with a fixed count of
// decimals, "." as the point, whatever the C locale says.
#pragma once

#include <string>
#include <string_view>

namespace zel {

// Reads a numeric field's text: blanks around an optional sign, digits with at most one point,
// an optional exponent. An all-blank field is 0. False when the text is not a number.
bool ParseFieldNumber(std::string_view text, double& value);

// The same check without reading the value (the check of a whole table at open).
bool IsFieldNumberText(std::string_view text);

// The text of value for a field of width and decimals: rounded half away from zero at the
// decimals (taking the value as the shortest decimal text that reads back as the same double, so
// 2.675 rounds to 2.68 at two decimals), right-aligned, "-" for negatives, "0" before the point.
// False (out untouched) when the text is wider than the field or the value is not finite.
bool FormatFieldNumber(double value, int width, int decimals, std::string& out);
// The same into exactly width bytes at out (untouched when false), for callers that compare the
// text with the stored bytes before writing it.
bool FormatFieldNumberInto(double value, int width, int decimals, char* out);

// xBase STR(): as FormatFieldNumber, but a value that does not fit gives width asterisks.
std::string XbaseStr(double value, int width, int decimals);

namespace detail {
// The general conversions, without the shortcuts the functions above take for plain decimal texts
// and for whole and fixed-point values; the shortcuts must agree with them on every input.
bool ParseFieldNumberGeneral(std::string_view text, double& value);
bool FormatFieldNumberGeneral(double value, int width, int decimals, std::string& out);
} // namespace detail

} // namespace zel
