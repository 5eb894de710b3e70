// The general number text of the project information file: the shortest text that reads back to
// the same double, without grouping and without trailing zeros; a whole number has no point
// (0 -> "0", 1234567 -> "1234567", 2.5 -> "2.5"). Magnitudes from 10^21 on, and below 10^-6, use
// the exponent form "1.5E+21" / "1E-7". The C locale is never consulted.
#pragma once

#include <string>
#include <string_view>

namespace zel {

std::string GeneralFloatText(double value);

// The inverse: an optional sign, digits with at most one point (at least one digit), an optional
// exponent (e or E, optional sign, digits); blanks around it are ignored. Anything else (the empty
// text, "1,000", "inf", a number beyond the range of a double) throws std::invalid_argument.
double ParseGeneralFloat(std::string_view text);

} // namespace zel
