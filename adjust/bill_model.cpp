/*
 * Replays the bill's calculation in memory so that totals at any rate can be worked out without
 * touching the table. The constructor reads each chosen part through its construction view once,
 * keeping one Row per table row. Rows that are not fixed-price become AdjustableRows in rows_, and
 * each such Row keeps that row's index. PricesAt scales a row's chosen components. Evaluate walks
 * each part from the bottom up with per-level accumulators, and for composite works it also adds
 * the stored summary costs of the other parts. Bounds runs the same walk over linear total lines
 * to give the slope and an error bound, and SegmentAround gives the rates across which no scaled
 * price moves.
 */
#include "adjust/bill_model.h"

#include "base/num_text.h"
#include "base/text_trim.h"
#include "bill/price_booking.h"
#include "bill/view_filter.h"
#include "data/ZelTable.h"
#include "data/code_page.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace zel {

namespace {

// Levels 1 to 9 each have an accumulator; index 0 goes unused.
constexpr int kTopLevel = 9;

// The level as the calculation reads it: one digit after trimming; anything else stops it.
int LevelNumber(const std::string& level) {
    const std::string_view text = Trim(level, TrimRule::Controls);
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
    // The constructor lets this error out, so a bill with a level that is not a single digit
    // cannot be modelled.
    throw std::runtime_error("level is not a digit");
}

// Prices are read as doubles and rounded to the nearest won, so ScalePrice works on integers.
long long WholeWon(double value) {
    return std::llround(value);
}

// The total line of a row or a level: the value at rate 0, the value at 100 %, and the most the
// cuts can move the value away from that line.
struct Line {
    // at0 and at1 give two points of a straight line in the rate; error bounds how far the
    // truncations can pull the real value off that line.
    long double at0 = 0, at1 = 0, error = 0;
    Line& operator+=(const Line& o) {
        at0 += o.at0, at1 += o.at1, error += o.error;
        return *this;
    }
    // Used when a sum row with a multiplier replaces its raw items in the parents' lines.
    Line& operator-=(const Line& o) {
        at0 -= o.at0, at1 -= o.at1, error -= o.error;
        return *this;
    }
};

} // namespace

std::optional<CostComponents> ParseComponents(std::string_view text) {
    // Starts with nothing chosen, unlike the default of CostComponents, so only the letters given
    // count.
    CostComponents c{{false, false, false}};
    for (char letter : text) {
        const std::size_t i = std::string_view("mle").find(letter);
        // An unknown letter or a repeated one fails the whole text: "ml" gives material and
        // labour, and "mm" gives nothing.
        if (i == std::string_view::npos || c.chosen[i]) return std::nullopt;
        c.chosen[i] = true;
    }
    // An empty text chooses nothing and is refused.
    if (!c.Any()) return std::nullopt;
    return c;
}

std::string ComponentsText(const CostComponents& components) {
    std::string text;
    // Always written in m, l, e order: ParseComponents("lm") followed by this gives "ml".
    for (int i = 0; i < 3; ++i)
        if (components.chosen[i]) text += "mle"[i];
    return text;
}

BillModel::BillModel(TZelTable& table, WorkType workType, std::vector<std::string> parts,
                     CostComponents components)
    : workType_(workType), parts_(std::move(parts)), components_(components) {
    // Field handles are looked up once, before the rows of every part are read.
    const FieldId fLevel = table.FieldHandle("F_LVL"), fNext = table.FieldHandle("F_NLVL"),
                  fPart = table.FieldHandle("F_PART"), fQty = table.FieldHandle("F_QQTY"),
                  fMult = table.FieldHandle("F_TQTY"), fPrice = table.FieldHandle("F_PRIC"),
                  fFixed = table.FieldHandle("F_3SW"), fSeq = table.FieldHandle("F_SEQ"),
                  fName = table.FieldHandle("F_DES"), fCost = table.FieldHandle("F_COST");
    const FieldId fComponent[3] = {table.FieldHandle("F_MA0"), table.FieldHandle("F_LA0"),
                                   table.FieldHandle("F_EQ0")};
    for (const std::string& part : parts_) {
        std::vector<Row>& rows = partRows_.emplace_back();
        // Changes the table's filter and position; the caller passes a copy it can give up.
        table.Query(SetViewFilterExpression(BillView::Construction, workType_, part));
        table.GoTop();
        // Rows whose level text equals the first row's are the part's top rows, whose values add
        // up to the part total.
        const std::string topLevel = table.Eof() ? std::string() : table.GetString(fLevel);
        for (; !table.Eof(); table.Skip(1)) {
            const std::string level = table.GetString(fLevel);
            // A group heading has a deeper next level (compared as text) and is not a summary row,
            // whose part code starts with 'T'.
            const bool group = level != "0" && Trim(table.GetString(fNext), TrimRule::Controls) > level &&
                               !Trim(table.GetString(fPart), TrimRule::Controls).starts_with('T');
            const double qty = table.GetDouble(fQty);
            Row row{};
            row.top = level == topLevel;
            row.adjustable = -1;
            // A non-group row with quantity 0 is not an item: it falls through to the sum branch,
            // with F_TQTY as its multiplier.
            if (!group && qty != 0) {
                row.kind = level == "0" ? Kind::OutsideItem : Kind::Item;
                row.level = static_cast<signed char>(level == "0" ? 0 : LevelNumber(level));
                row.qty = qty;
                row.price = table.GetDouble(fPrice);
                // Only an "*" in F_3SW keeps a row out of the adjustment; it still counts in the
                // totals through row.price.
                if (Trim(table.GetString(fFixed), TrimRule::Blanks) != "*") {
                    AdjustableRow a;
                    a.recNo = table.RecNo();
                    a.part = part;
                    a.seq = static_cast<long>(table.GetDouble(fSeq));
                    a.name = Cp949ToUtf8(VarToTrimStr(table.GetString(fName)));
                    a.qty = qty;
                    a.unitPrice = WholeWon(table.GetDouble(fPrice));
                    for (int c = 0; c < 3; ++c)
                        a.price[c] = WholeWon(table.GetDouble(fComponent[c]));
                    // For example, a unit price of 5,000 with components 3,000, 1,500 and 0 makes
                    // a one-price row, scaled as a whole under material.
                    a.onePrice = a.price[0] + a.price[1] + a.price[2] != a.unitPrice;
                    // Links the bill row to its entry in rows_, the index that the unit price
                    // vectors use.
                    row.adjustable = static_cast<int>(rows_.size());
                    rows_.push_back(std::move(a));
                }
            } else {
                const int l = LevelNumber(level);
                row.kind = l == 0 ? Kind::NoLevel : Kind::Sum;
                row.level = static_cast<signed char>(l);
                // Group headings get multiplier 0, which PartTotal reads as a plain sum of the
                // items under them.
                row.multiplier = group ? 0 : table.GetDouble(fMult);
            }
            rows.push_back(row);
        }
    }
    // In composite works the grand total also takes the costs on the summary rows, so those are
    // kept with their part codes.
    if (workType_ == WorkType::Composite) {
        table.Query(SetViewFilterExpression(BillView::Summary, workType_, ""));
        for (table.GoTop(); !table.Eof(); table.Skip(1))
            summaryRows_.push_back({VarToTrimStr(table.GetString(fPart)), table.GetDouble(fCost)});
    }
}

RowPriceSet BillModel::PricesAt(const AdjustableRow& row, long long rate, int unit) const {
    RowPriceSet p;
    if (row.onePrice) {
        // Price 12,345 at rate 875,000 with unit 10 gives 10,801.875 cut to 10,800; an unchosen
        // component keeps its price.
        p.part[0] = components_.chosen[0] ? ScalePrice(row.unitPrice, rate, unit) : row.unitPrice;
        return p;
    }
    for (int c = 0; c < 3; ++c)
        p.part[c] = components_.chosen[c] ? ScalePrice(row.price[c], rate, unit) : row.price[c];
    return p;
}

bool BillModel::Changes(const AdjustableRow& row, const RowPriceSet& prices) const {
    // One-price rows compare only part[0], since the other two are never set for them.
    if (row.onePrice) return prices.part[0] != row.unitPrice;
    return !std::equal(prices.part, prices.part + 3, row.price);
}

// One entry per adjustable row, in rows_ order, ready for Evaluate.
std::vector<long double> BillModel::UnitPricesAt(long long rate, int unit) const {
    std::vector<long double> prices;
    prices.reserve(rows_.size());
    for (const AdjustableRow& row : rows_)
        prices.push_back(static_cast<long double>(PricesAt(row, rate, unit).Total()));
    return prices;
}

// For split rows the unit price equals the sum of the components, so this agrees with UnitPricesAt
// for rows that do not change.
std::vector<long double> BillModel::CurrentUnitPrices() const {
    std::vector<long double> prices;
    prices.reserve(rows_.size());
    for (const AdjustableRow& row : rows_)
        prices.push_back(static_cast<long double>(row.unitPrice));
    return prices;
}

long double BillModel::PartTotal(const std::vector<Row>& rows,
                                 const std::vector<long double>& unitPrices) const {
    // acc[k] collects, since the last reset, the amounts that the nearest level-k sum row above
    // will take.
    long double acc[kTopLevel + 1] = {};
    long double total = 0;
    // Bottom-up, so each sum row meets its items before it is reached.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const Row& row = *it;
        long double v = 0;
        switch (row.kind) {
        case Kind::OutsideItem:
        case Kind::Item: {
            // The price as the table holds it: a double read back from its field.
            const long double price =
                row.adjustable < 0
                    ? row.price
                    : static_cast<double>(unitPrices[static_cast<std::size_t>(row.adjustable)]);
            // TruncWon cuts each amount as the calculation does.
            v = TruncWon(static_cast<long double>(row.qty) * price);
            if (row.kind == Kind::OutsideItem) {
                total += v;
                continue; // straight into the part total, and only there
            }
            // An item at level L adds to every shallower accumulator and clears those at level L
            // and deeper, since a row at its level closes those groups.
            for (int k = 1; k <= kTopLevel; ++k) {
                if (row.level > k)
                    acc[k] += v;
                else
                    acc[k] = 0;
            }
            break;
        }
        case Kind::Sum: {
            const int l = row.level;
            // With multiplier 0.05 over items of 1,000,000, v is 50,000, and each parent
            // accumulator swaps the 1,000,000 for 50,000.
            if (row.multiplier != 0) {
                v = TruncWon(static_cast<long double>(row.multiplier) * acc[l]);
                for (int j = 1; j < l; ++j)
                    acc[j] = acc[j] - acc[l] + v;
            } else {
                // A group heading adds nothing new: its parents already hold the items.
                v = acc[l];
            }
            for (int k = l; k <= kTopLevel; ++k)
                acc[k] = 0;
            break;
        }
        case Kind::NoLevel:
            break;
        }
        // Only top-level rows reach the part total; deeper rows count through their sums.
        if (row.top) total += v;
    }
    return total;
}

BillTotals BillModel::Evaluate(const std::vector<long double>& unitPrices) const {
    BillTotals totals;
    for (const std::vector<Row>& rows : partRows_)
        totals.parts.push_back(PartTotal(rows, unitPrices));
    // With no part chosen the grand total stays at its default.
    if (parts_.empty()) return totals;
    if (workType_ == WorkType::Single) {
        totals.grand = totals.parts.back();
        return totals;
    }
    // As the calculation of the parts in order leaves it: the last part's new total, and every
    // other summary row as it then stands (the parts before with their new totals).
    totals.grand = totals.parts.back();
    const std::string last = "T" + parts_.back();
    for (const SummaryRow& s : summaryRows_) {
        if (s.code == last) continue;
        long double cost = s.cost;
        // Chosen parts before the last replace their stored cost with the new total; summary rows
        // of unchosen parts keep F_COST.
        for (std::size_t i = 0; i + 1 < parts_.size(); ++i)
            if (s.code == "T" + parts_[i]) cost = totals.parts[i];
        totals.grand += cost;
    }
    return totals;
}

// Runs the PartTotal walk on lines instead of values, giving the grand total as a line in the rate
// with an error bound.
TotalBounds BillModel::Bounds(int unit) const {
    Line grandLine;
    std::vector<Line> partLines;
    for (const std::vector<Row>& rows : partRows_) {
        Line acc[kTopLevel + 1];
        Line total;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            const Row& row = *it;
            Line v;
            if (row.kind == Kind::Item || row.kind == Kind::OutsideItem) {
                if (row.adjustable < 0) {
                    // A fixed-price row has the same value at every rate and adds no error.
                    v.at0 = v.at1 = TruncWon(static_cast<long double>(row.qty) * row.price);
                } else {
                    const AdjustableRow& a = rows_[static_cast<std::size_t>(row.adjustable)];
                    const long long comps[3] = {a.onePrice ? a.unitPrice : a.price[0],
                                                a.onePrice ? 0 : a.price[1], a.onePrice ? 0 : a.price[2]};
                    long double fixed = 0, scaled = 0;
                    int cut = 0;
                    for (int c = 0; c < 3; ++c) {
                        // A component of 0 scales to 0 at every rate, so it counts as fixed and
                        // adds no cut error.
                        if (components_.chosen[c] && comps[c] != 0) {
                            scaled += comps[c];
                            ++cut;
                        } else {
                            fixed += comps[c];
                        }
                    }
                    v.at0 = row.qty * fixed;
                    v.at1 = row.qty * (fixed + scaled);
                    // Each scaled component is cut by less than one unit, multiplied by the
                    // quantity, plus 1 for truncating the amount to whole won.
                    v.error = std::fabs(row.qty) * unit * cut + 1;
                }
                if (row.kind == Kind::OutsideItem) {
                    total += v;
                    continue;
                }
                for (int k = 1; k <= kTopLevel; ++k) {
                    if (row.level > k)
                        acc[k] += v;
                    else
                        acc[k] = Line{};
                }
            } else if (row.kind == Kind::Sum) {
                const int l = row.level;
                if (row.multiplier != 0) {
                    const long double m = row.multiplier;
                    // A multiplier scales the error below it, and its own truncation adds 1.
                    v = {m * acc[l].at0, m * acc[l].at1, std::fabs(m) * acc[l].error + 1};
                    for (int j = 1; j < l; ++j) {
                        acc[j] -= acc[l];
                        acc[j] += v;
                    }
                } else {
                    v = acc[l];
                }
                for (int k = l; k <= kTopLevel; ++k)
                    acc[k] = Line{};
            }
            if (row.top) total += v;
        }
        partLines.push_back(total);
    }
    if (!parts_.empty()) {
        grandLine = partLines.back();
        if (workType_ == WorkType::Composite) {
            const std::string last = "T" + parts_.back();
            for (const SummaryRow& s : summaryRows_) {
                if (s.code == last) continue;
                Line cost{s.cost, s.cost, 0};
                for (std::size_t i = 0; i + 1 < parts_.size(); ++i)
                    if (s.code == "T" + parts_[i]) cost = partLines[i];
                grandLine += cost;
            }
        }
    }
    // The slope is in won per millionth of rate: at0 2,000,000 and at1 12,000,000 give 10.
    return {grandLine.at0, (grandLine.at1 - grandLine.at0) / kRateOne, grandLine.error};
}

// The widest rate range around rate over which every chosen nonzero component keeps its scaled
// value, so every total is constant there.
BillModel::RateSegment BillModel::SegmentAround(long long rate, int unit) const {
    RateSegment s{0, LLONG_MAX};
    for (const AdjustableRow& a : rows_) {
        const long long comps[3] = {a.onePrice ? a.unitPrice : a.price[0], a.onePrice ? 0 : a.price[1],
                                    a.onePrice ? 0 : a.price[2]};
        for (int c = 0; c < 3; ++c) {
            if (!components_.chosen[c] || comps[c] == 0) continue;
            // For price 12,345 at rate 875,000 with unit 10, this gives first 874,849 and last
            // 875,658.
            s.first = std::max(s.first, PriceStepStart(comps[c], rate, unit));
            s.last = std::min(s.last, NextPriceStep(comps[c], rate, unit) - 1);
        }
    }
    return s;
}

} // namespace zel
