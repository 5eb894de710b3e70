// Importing unit prices: the offers of a sheet or an earlier bid matched to the bill's rows (the
// plan, shown before anything is written), and the plan applied as one command.
//
// Matching: an offer with a key (F_PART, F_SEQ) prices that row, whose 공종명, 규격 and 단위 must
// agree with the offer's (else a conflict); any other offer prices every bill row with the same
// three texts (compared with blanks trimmed and runs of blanks taken as one), so one sheet row
// prices the same item wherever the bill has it. Only rows that take a price are priced; group
// rows and rows without a quantity are passed over, rows whose unit price is fixed (F_3SW "*") are
// never changed (a different price there is a conflict). Every price passes the limits of typed
// entry (CheckUnitPriceLimit, CheckCostSplitLimit) with the row's quantity.
//
// An offer with both the total and the split: the split when the three add up to the total; the
// total as one price when the split columns hold the row's own split or nothing but zeros (the
// total was changed in the sheet); otherwise a conflict (a split changed beside a total that
// disagrees with it).
#pragma once

#include "bill/calculation.h"
#include "exchange/price_source.h"

#include <array>
#include <string>
#include <vector>

namespace zel {

struct BillSheet;
struct BidSession;

struct PriceChange {
    long recNo = 0;
    std::string partCode;
    long seq = 0;
    std::string name, size, unit;                      // the bill row's (UTF-8)
    std::string where;                                 // the offer's place
    bool split = false;                                // booked with ApplyCostSplit, else ApplyUnitPrice
    long double oldPrice = 0, newPrice = 0;            // F_PRIC before and after
    std::array<long double, 3> oldSplit{}, newSplit{}; // F_MA0, F_LA0, F_EQ0 before and after
};

struct UnmatchedOffer {
    std::string where;
    std::string name, size, unit;
};

struct ImportConflict {
    std::string where; // the offer's place
    std::string text;  // what disagrees (UTF-8)
};

struct UnpricedRow {
    std::string partCode;
    long seq = 0;
    std::string name, size, unit;
};

struct ImportPlan {
    std::string sourceLabel;
    std::vector<PriceChange> changes;      // rows to be priced, in bill order
    long unchanged = 0;                    // rows matched whose prices stay as they are
    std::vector<UnmatchedOffer> unmatched; // offers that price no row of the bill
    std::vector<ImportConflict> conflicts; // offers not taken, and why
    std::vector<UnpricedRow> unpriced;     // rows taking a price that stay at 0 after the import
    std::vector<std::string> errors;       // bad cells: nothing may be applied

    bool CanApply() const { return errors.empty() && !changes.empty(); }
};

// Matches the source's offers to the bill (read with ReadBillSheet).
ImportPlan PlanImport(const BillSheet& bill, const PriceSource& source);

struct ImportResult {
    long changedRows = 0;
    std::vector<std::string> calculatedParts; // the part codes calculated afterwards
    CalculationResult calculation;            // of the last part calculated
};

// Books the plan's changes on the session's bill as one command: every row or none. The rows are
// booked with BookUnitPrice / BookCostSplit and the table is flushed once; an error half-way (a
// row that no longer is what the plan saw, a value the table refuses, a failed write) puts back the
// prices of the rows already booked, flushes them and is raised. Then every part with a changed
// row is calculated (CalculateCurrentPart; BID.MEM gets the new total). The session's current
// part and the table's filter are left as they were. A plan that cannot be applied throws.
ImportResult ApplyImport(BidSession& session, const ImportPlan& plan);

// The plan as text (UTF-8), for zelbid-cli: the counts and the lists of every section.
std::string ImportPlanText(const ImportPlan& plan);

// "12,345" for a price; the split as "재 1,000 / 노 200 / 경 30".
std::string PriceText(long double v);

} // namespace zel
