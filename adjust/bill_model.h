// What the calculation makes of the total bid amount, as a function of the unit prices of the
// item rows an adjustment may change: the bill of the chosen parts read once into plain arrays,
// and the calculation's rules for the total amount (F_COST) replayed on them without the table.
// One evaluation costs a small part of a calculation, so the search for a target total can try
// many rates; every answer is still confirmed by the real calculation on a copy of the bill
// (adjust_plan.h).
//
// Only the amounts F_COST are followed: the total bid amount is formed from them alone. The rules
// replayed are those of bill/calculation.cpp: item rows (F_QQTY not 0, not group rows) give
// F_QQTY x F_PRIC cut to whole won; group rows take the sum of their children; a row summed from
// its children with a multiplier (F_TQTY) takes the multiplied sum cut to whole won in its
// ancestors' sums; rows at level "0" go straight into the part total, rows at the part's first
// level into it too; in composite works the other parts count with their summary rows' amounts.
#pragma once

#include "adjust/adjust_request.h"
#include "data/work_type.h"

#include <string>
#include <vector>

namespace zel {

class TZelTable;

// An item row of a chosen part that is not fixed-price: the rows an adjustment may change.
struct AdjustableRow {
    long recNo = 0;
    std::string part; // part character ("" in single works)
    long seq = 0;     // F_SEQ
    std::string name; // F_DES, trimmed, UTF-8
    double qty = 0;   // F_QQTY
    // Priced as one unit price (F_PRIC is not the sum of F_MA0, F_LA0, F_EQ0): the price counts
    // as material, and is booked as one price again.
    bool onePrice = false;
    long long price[3] = {}; // material, labour, expense unit prices as they stand
    long long unitPrice = 0; // F_PRIC as it stands
};

// The unit prices of one row after the adjustment: material, labour, expense.
struct RowPriceSet {
    long long part[3] = {};
    long long Total() const { return part[0] + part[1] + part[2]; }
};

// The totals of the chosen parts (in the order of Parts()) and of the bid.
struct BillTotals {
    std::vector<long double> parts;
    long double grand = 0;
};

// A straight line around the total: for every rate r (millionths), the total lies within
// error of base + slope x r. The line is the total without any cut; the error sums the most every
// cut can take away or add.
struct TotalBounds {
    long double base = 0;
    long double slope = 0; // won per millionth
    long double error = 0;
};

class BillModel {
public:
    // Reads the rows of `parts` (part characters in part order; {""} in single works) from the
    // table, which must be the bill in index order; its filter is changed (use a copy in memory).
    // Throws std::runtime_error when a level of a row the calculation reads is not a digit (the
    // calculation refuses such a bill; the caller reports its message).
    BillModel(TZelTable& table, WorkType workType, std::vector<std::string> parts, CostComponents components);

    const std::vector<std::string>& Parts() const { return parts_; }
    const std::vector<AdjustableRow>& Rows() const { return rows_; }
    const CostComponents& Components() const { return components_; }

    // The prices of a row at a rate: the chosen components scaled and cut to the unit, the others
    // as they stand. A row priced as one unit price has only material.
    RowPriceSet PricesAt(const AdjustableRow& row, long long rate, int unit) const;
    // Whether the rate changes any price of the row.
    bool Changes(const AdjustableRow& row, const RowPriceSet& prices) const;

    // The totals with these unit prices (F_PRIC) on the rows of Rows(), in order.
    BillTotals Evaluate(const std::vector<long double>& unitPrices) const;
    // The unit prices of Rows() at a rate.
    std::vector<long double> UnitPricesAt(long long rate, int unit) const;
    // The unit prices of Rows() as they stand.
    std::vector<long double> CurrentUnitPrices() const;

    // The totals as a function of the rate, for a unit.
    TotalBounds Bounds(int unit) const;

    // The rates between which no scaled price of the rows changes, around `rate`: [first, last].
    struct RateSegment {
        long long first = 0, last = 0;
    };
    RateSegment SegmentAround(long long rate, int unit) const;

private:
    enum class Kind : unsigned char { Item, OutsideItem, Sum, NoLevel };
    struct Row {
        Kind kind;
        signed char level; // 1..9 for Item and Sum
        bool top;          // at the part's first level: its amount enters the part total
        double qty;        // Item, OutsideItem
        double multiplier; // Sum: F_TQTY (0 on group rows, which the calculation clears)
        long double price; // F_PRIC of an item row that is not adjusted
        int adjustable;    // index into rows_, or -1
    };
    struct SummaryRow {
        std::string code; // trimmed F_PART, "T1"
        long double cost; // F_COST as it stands
    };

    long double PartTotal(const std::vector<Row>& rows, const std::vector<long double>& unitPrices) const;

    WorkType workType_;
    std::vector<std::string> parts_;
    CostComponents components_;
    std::vector<AdjustableRow> rows_;
    std::vector<std::vector<Row>> partRows_; // per part, in index order
    std::vector<SummaryRow> summaryRows_;    // composite works, index order
};

} // namespace zel
