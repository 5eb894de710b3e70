// The money field of the price dialogs: a numeric edit box taking whole won within the one-trillion
// range, with thousands separators.
#pragma once

class QWidget;

namespace zel {

class TNumberEdit;

inline constexpr double kPriceMin = -999999999999.0001;
inline constexpr double kPriceMax = 999999999999.0;
inline constexpr int kPriceFieldWidth = 109;

// A TNumberEdit named objectName, 109 px wide, showing "0".
TNumberEdit* NewPriceField(QWidget* parent, const char* objectName);
// Gives a numeric edit box the rules of a money field (no width set), showing "0".
void SetUpPriceField(TNumberEdit* edit);

} // namespace zel
