// Field texts written for other programs to read, one row of a table at a time: tab-separated
// text with escapes, CSV as RFC 4180 has it, and JSON. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zel {

// The text for a tab-separated line: tab, line feed, carriage return and backslash written as
// \t, \n, \r and \\, so every row stays one line and every field one column.
std::string TsvEscape(std::string_view text);

// The text as a CSV field (RFC 4180): quoted, with its quotes doubled, when it holds a comma, a
// quote, a carriage return or a line feed; as it is otherwise.
std::string CsvField(std::string_view text);

// The text as a JSON string, quotes included: quote, backslash and control characters escaped.
std::string JsonString(std::string_view text);

// The number a numeric field holds (blanks around it allowed, "+" or "-", digits with at most one
// decimal point, an exponent) written as a JSON number: "  -.50" gives "-0.50", "007" gives "7",
// "12." gives "12". nullopt when the text is not such a number (blank, "****", letters).
std::optional<std::string> JsonNumber(std::string_view text);

} // namespace zel
