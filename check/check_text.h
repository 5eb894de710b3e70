// How the findings of the check before submission name fields and show values.
#pragma once

#include <string>
#include <string_view>

namespace zel {

// The field or variable with its Korean name first: "공종명(F_DES)", "공사명(CMN_DESC)"; the bare
// name for one without.
std::string FieldCaption(std::string_view name);

// A stored value as the user reads it: a text field's bytes (CP949) without their padding, in
// UTF-8; a number as its text without blanks.
std::string ShownValue(std::string_view stored, bool number);

// A whole-won amount with thousands separators ("1,234,567", "0", "-500").
std::string AmountText(double value);

} // namespace zel
