// The rate of an adjustment over the unit prices, held exactly as a whole number of millionths
// (1/10,000 of a percent): 1,000,000 is 100 %. A price scaled by a rate is cut toward zero to the
// chosen unit of won (1, 10 or 100), in integer arithmetic, so no rounding of a binary fraction
// can move a price by a won.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zel {

inline constexpr long long kRateOne = 1000000; // 100 %

// "87.5", "100", "-3", "0.0001" (percent, at most four decimals, optional sign, no blanks) as
// millionths; nothing when the text is no such number or beyond ±10^12 percent.
std::optional<long long> ParseRatePercent(std::string_view text);

// The rate as percent with the decimals it needs: 875000 -> "87.5", 1000000 -> "100",
// 871234 -> "87.1234".
std::string RatePercentText(long long rate);

// A whole number of won: digits with an optional sign, "," between digit groups allowed
// ("1,522,718,801"). Nothing for anything else or beyond 18 digits.
std::optional<long long> ParseWon(std::string_view text);

// price x rate cut toward zero to a multiple of unit (1, 10 or 100 won).
long long ScalePrice(long long price, long long rate, int unit);

// The smallest rate at which ScalePrice(price, rate, unit) moves to its next value away from zero
// above the one it has at `rate` (rate >= 0, price not 0). Between a rate and the next step of
// every price, the scaled prices do not change.
long long NextPriceStep(long long price, long long rate, int unit);

// The smallest rate (>= 0) that gives the same scaled price as `rate`.
long long PriceStepStart(long long price, long long rate, int unit);

} // namespace zel
