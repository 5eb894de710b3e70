#include "report/korean_amount.h"

#include <array>
#include <cmath>
#include <string>

namespace zel {

namespace {

constexpr std::array<const char*, 10> kDigitNames = {"",   "일", "이", "삼", "사",
                                                     "오", "육", "칠", "팔", "구"};
constexpr std::array<const char*, 4> kPlaceNames = {"천", "백", "십", ""};
// Unit after each group of four digits, from the lowest group up.
constexpr std::array<const char*, 4> kGroupNames = {"", "만", "억", "조"};

// Words of one group of four digits (0..9999); "" for 0.
std::string GroupWords(unsigned group) {
    const unsigned digits[4] = {group / 1000, group / 100 % 10, group / 10 % 10, group % 10};
    std::string words;
    for (int i = 0; i < 4; ++i) {
        if (digits[i] == 0) continue;
        words += kDigitNames[digits[i]];
        words += kPlaceNames[i];
    }
    return words;
}

// Words of a whole, non-negative number held exactly in a long double.
std::string WholeWords(long double whole) {
    constexpr long double kGyeong = 1e16L; // 10^16, the unit above 조
    std::string words;
    if (whole >= kGyeong) {
        words = WholeWords(std::floor(whole / kGyeong)) + "경";
        whole = std::fmod(whole, kGyeong);
    }
    unsigned groups[kGroupNames.size()] = {};
    for (std::size_t g = 0; g < kGroupNames.size(); ++g) {
        groups[g] = static_cast<unsigned>(std::fmod(whole, 10000.0L));
        whole = std::floor(whole / 10000.0L);
    }
    for (std::size_t g = kGroupNames.size(); g-- > 0;) {
        std::string part = GroupWords(groups[g]);
        if (part.empty()) continue;
        words += part;
        words += kGroupNames[g];
    }
    return words;
}

} // namespace

std::string AmountToKoreanWords(long double amount) {
    const long double whole = std::round(std::fabs(amount)); // halves away from zero
    if (!std::isfinite(whole) || whole < 1.0L) return {};
    return (amount < 0 ? "-" : "") + WholeWords(whole);
}

} // namespace zel
