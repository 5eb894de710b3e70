#include "bill/price_booking.h"

#include "base/num_text.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"

#include <cmath>
#include <limits>

namespace zel {

bool PriceEntryAllowed(const TZelTable& table, BillView view) {
    const bool fixedPrice =
        (view == BillView::Construction || view == BillView::Detail) && VarToTrimStr(table.GetString("F_3SW")) == "*";
    return TakesPrice(RowKind(table)) && !fixedPrice;
}

const char* const kAmountAboveLimitMessage = "금액이 1조원을 초과했습니다.\n\r금액은 1조원을 초과할 수없습니다";
const char* const kAmountBelowLimitMessage = "금액이 -1조원보다 적습니다.\n\r금액은 -1조원이상이어야 합니다.";

namespace {

// Runs the booking of one row; on any error the pending edit is dropped so the row stays as it was.
template <class F>
void BookRow(TZelTable& table, F&& book) {
    try {
        table.Edit();
        book();
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

// Whether long double arithmetic keeps its 64-bit mantissa at run time (not so with the x87 unit
// set to a shorter precision, or under a tool that emulates it so); found once, at start.
const bool kFullPrecision = [] {
    volatile long double tiny = 0x1p-63L; // not folded at compile time
    return std::numeric_limits<long double>::digits == 64 && 1.0L + tiny != 1.0L;
}();

// The whole part of a magnitude below 2^62. Without truncl, whose switch of the x87 rounding mode
// costs more than the rest of TruncWon: adding and taking away 2^63 rounds to a whole number (from
// 2^63 on the 64-bit mantissa of a long double holds no fraction), one less when that rounded up.
long double WholePart(long double magnitude) {
    if (!kFullPrecision)
        return std::trunc(magnitude);
    constexpr long double kShift = 9223372036854775808.0L; // 2^63
    const long double whole = (magnitude + kShift) - kShift;
    return whole > magnitude ? whole - 1 : whole;
}

// The last decimal place the working text keeps below 10^12: 7 decimals under 10^8, one fewer for
// each decade above and for a negative value (so at least two).
long double LastPlace(long double magnitude, bool negative) {
    const long double place = magnitude < 1e8L    ? 1e-7L
                              : magnitude < 1e9L  ? 1e-6L
                              : magnitude < 1e10L ? 1e-5L
                              : magnitude < 1e11L ? 1e-4L
                                                  : 1e-3L;
    return negative ? place * 10 : place;
}

} // namespace

long double TruncWon(long double value) {
    // The working text rounds the value half away from zero at its last place, from its 18
    // significant digits, which below 10^12 err by a thousandth of that place at most. So a
    // fraction more than half a unit of the last place below 1 stays, and one less than that below
    // 1 becomes the next whole number; within a hundredth of a unit of that half the text itself
    // decides. Below 0.98 the fraction stays whatever the magnitude.
    const long double magnitude = std::fabs(value);
    if (magnitude < 1e12L) {
        const long double whole = WholePart(magnitude);
        const long double fraction = magnitude - whole;
        if (fraction < 0.98L)
            return whole == 0 ? 0.0L : value < 0 ? -whole : whole;
        const long double half = LastPlace(magnitude, value < 0) / 2;
        const long double margin = half / 100;
        if (fraction < 1 - half - margin)
            return whole == 0 ? 0.0L : value < 0 ? -whole : whole;
        if (fraction > 1 - half + margin)
            return value < 0 ? -(whole + 1) : whole + 1;
    }
    const long double r = TruncDigit(0, value);
    return r == 0 ? 0.0L : r;
}

std::optional<std::string> CheckUnitPriceLimit(double qty, long double price) {
    const long double product = qty * price;
    if (product > kAmountLimit)
        return std::string(kAmountAboveLimitMessage);
    if (product < -kAmountLimit)
        return std::string(kAmountBelowLimitMessage);
    return std::nullopt;
}

std::optional<std::string> CheckCostSplitLimit(double qty, long double material, long double labour,
                                               long double expense) {
    const long double products[3] = {qty * material, qty * labour, qty * expense};
    for (long double p : products)
        if (p > kAmountLimit)
            return std::string(kAmountAboveLimitMessage);
    for (long double p : products)
        if (p < -kAmountLimit)
            return std::string(kAmountBelowLimitMessage);
    return std::nullopt;
}

void ApplyUnitPrice(TZelTable& table, long double price) {
    TableCommand command(table);
    BookUnitPrice(table, price);
}

void ApplyCostSplit(TZelTable& table, long double material, long double labour, long double expense) {
    TableCommand command(table);
    BookCostSplit(table, material, labour, expense);
}

void BookUnitPrice(TZelTable& table, long double price) {
    BookRow(table, [&] {
        const long double qty = table.GetDouble("F_QQTY");
        const long double amount = TruncWon(qty * price);
        table.SetDouble("F_MA0", static_cast<double>(price));
        table.SetDouble("F_PRIC", static_cast<double>(price));
        table.SetDouble("F_MA", static_cast<double>(amount));
        table.SetDouble("F_COST", static_cast<double>(amount));
        // The one price replaces an earlier split whole: labour and expense left from it would be
        // booked again by the next calculation beside the full price as material.
        for (const char* field : {"F_LA0", "F_EQ0", "F_LA", "F_EQ"})
            table.SetDouble(field, 0);
    });
}

void BookCostSplit(TZelTable& table, long double material, long double labour, long double expense) {
    BookRow(table, [&] {
        table.SetDouble("F_MA0", static_cast<double>(material));
        table.SetDouble("F_LA0", static_cast<double>(labour));
        table.SetDouble("F_EQ0", static_cast<double>(expense));
        table.SetDouble("F_PRIC", static_cast<double>(material + labour + expense));
        const long double qty = table.GetDouble("F_QQTY");
        long double m = TruncWon(qty * material);
        long double l = TruncWon(qty * labour);
        long double e = TruncWon(qty * expense);
        // The three exact products are added before the one cut of the total.
        const long double total = TruncWon(qty * material + qty * labour + qty * expense);
        SpreadTruncation(m, l, e, 0, total);
        table.SetDouble("F_MA", static_cast<double>(m));
        table.SetDouble("F_LA", static_cast<double>(l));
        table.SetDouble("F_EQ", static_cast<double>(e));
        table.SetDouble("F_COST", static_cast<double>(total));
    });
}

void SpreadTruncation(long double& material, long double& labour, long double& expense, int digits,
                      long double total) {
    total = total == 0 ? TruncDigit(digits, material + labour + expense) : TruncDigit(digits, total);
    const long double cut[3] = {TruncDigit(digits, material), TruncDigit(digits, labour),
                                TruncDigit(digits, expense)};
    const long double missing = total - (cut[0] + cut[1] + cut[2]);
    if (missing > -0.0001L && missing < 0.0001L) {
        material = cut[0];
        labour = cut[1];
        expense = cut[2];
        return;
    }

    const long double scale = digits == 0 ? 1 : digits == 1 ? 10 : digits == 2 ? 100 : 1000;
    const long double units = std::fabs(missing) * scale;
    const long double unit = 1 / scale;
    const long double loss[3] = {std::fabs(material - cut[0]), std::fabs(labour - cut[1]),
                                 std::fabs(expense - cut[2])};

    // Largest loss first; ties keep material before labour before expense.
    int order[3];
    int first = loss[1] > loss[0] ? 1 : 0;
    int second = 1 - first;
    if (loss[2] - loss[first] > 0.000001L) {
        order[0] = 2, order[1] = first, order[2] = second;
    } else if (loss[2] > loss[second]) {
        order[0] = first, order[1] = 2, order[2] = second;
    } else {
        order[0] = first, order[1] = second, order[2] = 2;
    }
    const int given = units > 2.4L ? 3 : units > 1.4L ? 2 : 1;

    // Each unit moves its part toward the total. With the parts and the total of one sign (every
    // ordinary bill row) that is away from zero, the part keeping its sign; a part of exactly 0
    // takes the sign of the missing amount, and a part of the other sign moves toward zero. So the
    // three always add up to the cut total.
    const long double step = missing > 0 ? unit : -unit;
    long double result[3] = {cut[0], cut[1], cut[2]};
    for (int k = 0; k < given; ++k)
        result[order[k]] += step;
    for (long double& r : result)
        if (r == 0)
            r = 0; // no negative zero
    material = result[0];
    labour = result[1];
    expense = result[2];
}

} // namespace zel
