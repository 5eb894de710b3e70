#include "adjust/adjust_rate.h"

#include <cstdlib>

namespace zel {

namespace {

using Wide = __int128;

Wide Abs(Wide v) {
    return v < 0 ? -v : v;
}

// The whole units of `unit` won in |price| x rate / 10^6, cut toward zero. In 64 bits where the
// product fits (every ordinary price and rate: the wide division costs several times more, and the
// search for a target total scales every price of the bill many times).
Wide Steps(long long price, long long rate, int unit) {
    const unsigned long long p = price < 0 ? 0ULL - static_cast<unsigned long long>(price) : price;
    const unsigned long long r = rate < 0 ? 0ULL - static_cast<unsigned long long>(rate) : rate;
    const unsigned long long d = static_cast<unsigned long long>(kRateOne) * static_cast<unsigned>(unit);
    if (r == 0 || p <= ~0ULL / r) return (p * r) / d;
    return Abs(static_cast<Wide>(price) * rate) / d;
}

} // namespace

std::optional<long long> ParseRatePercent(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long whole = 0, fraction = 0;
    int wholeDigits = 0, decimals = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) {
                if (++decimals > 4) return std::nullopt;
                fraction = fraction * 10 + (c - '0');
            } else {
                if (++wholeDigits > 12) return std::nullopt;
                whole = whole * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (wholeDigits == 0 && decimals == 0) return std::nullopt;
    for (int d = decimals; d < 4; ++d)
        fraction *= 10;
    const long long rate = whole * 10000 + fraction;
    return negative ? -rate : rate;
}

std::string RatePercentText(long long rate) {
    const bool negative = rate < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(rate) : rate;
    std::string text = std::to_string(magnitude / 10000);
    unsigned long long fraction = magnitude % 10000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return negative ? "-" + text : text;
}

std::optional<long long> ParseWon(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    int digits = 0;
    char last = ',';
    for (char c : text) {
        if (c == ',') {
            if (last == ',') return std::nullopt; // at the start or doubled
        } else if (c >= '0' && c <= '9') {
            if (++digits > 18) return std::nullopt;
            value = value * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
        last = c;
    }
    if (digits == 0 || last == ',') return std::nullopt;
    return negative ? -value : value;
}

long long ScalePrice(long long price, long long rate, int unit) {
    const Wide cut = Steps(price, rate, unit) * unit;
    const bool negative = (price < 0) != (rate < 0);
    return static_cast<long long>(negative ? -cut : cut);
}

namespace {

// The smallest rate r >= 0 with |price| x r >= bound: bound / |price| rounded up.
long long RateReaching(long long price, Wide bound) {
    const Wide p = Abs(price);
    if (bound <= static_cast<Wide>(~0ULL >> 1)) {
        const unsigned long long b = static_cast<unsigned long long>(bound),
                                 q = static_cast<unsigned long long>(p);
        return static_cast<long long>((b + q - 1) / q);
    }
    return static_cast<long long>((bound + p - 1) / p);
}

} // namespace

long long NextPriceStep(long long price, long long rate, int unit) {
    // The next whole step s + 1 is reached at the first rate r with |price| x r >= (s + 1) x D.
    return RateReaching(price, (Steps(price, rate, unit) + 1) * (static_cast<Wide>(kRateOne) * unit));
}

long long PriceStepStart(long long price, long long rate, int unit) {
    return RateReaching(price, Steps(price, rate, unit) * (static_cast<Wide>(kRateOne) * unit));
}

} // namespace zel
