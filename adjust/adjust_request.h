// What the user asks of an adjustment of the unit prices: a rate, or a target total bid amount
// with or without the remainder put on one row; the parts, the price components and the unit of
// won the new prices are cut to.
#pragma once

#include "adjust/adjust_rate.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// The components of the unit prices the rate applies to: 재료비 F_MA0, 노무비 F_LA0, 경비 F_EQ0.
struct CostComponents {
    bool chosen[3] = {true, true, true}; // material, labour, expense
    bool Any() const { return chosen[0] || chosen[1] || chosen[2]; }
};

// "mle", "m", "le", ... (each letter once, any order); nothing for another text or an empty one.
std::optional<CostComponents> ParseComponents(std::string_view text);
// "mle" for all three.
std::string ComponentsText(const CostComponents& components);

enum class AdjustMode { Rate, Target };

struct AdjustRequest {
    AdjustMode mode = AdjustMode::Rate;
    long long rate = kRateOne;      // AdjustMode::Rate: millionths
    long long target = 0;           // AdjustMode::Target: the total bid amount wanted, won
    bool exact = false;             // AdjustMode::Target: the remainder onto one row
    std::vector<std::string> parts; // part characters; empty: every part
    CostComponents components;
    int unit = 1;            // 1, 10 or 100 won
    long remainderRecNo = 0; // the row for the remainder; 0: the largest that can take it
};

} // namespace zel
