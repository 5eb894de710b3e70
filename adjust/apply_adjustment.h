// Applying an adjustment plan to the open bid: the bid is saved in the history of bulk changes
// first (history/bill_history.h), so 편집 > 되돌리기… can put it back; the new prices are
// booked as one command (all or nothing), the chosen parts are calculated and BID.MEM gets the new
// total bid amount.
#pragma once

#include "history/bill_history.h"

#include <string>

namespace zel {

struct AdjustPlan;
struct BidSession;

struct ApplyOutcome {
    // true when the prices are booked, the parts calculated and BID.MEM rewritten.
    bool ok = false;
    long double grandTotal = 0; // the total bid amount the calculation gave
    std::string undoEntry;      // the history entry that holds the bid as it was before
};

// Applies the plan worked out for the session's bill (MakeAdjustPlan) with nothing changed in
// between. Not ok, with the message shown, when the bid cannot be saved in the history (then
// nothing is written) or BID.MEM cannot be rewritten (the bill holds the new prices and amounts).
// A table error while booking gives every row booked before its prices and amounts back; one while
// calculating gives the adjusted rows their prices and amounts back (group rows the calculation
// reached keep their new sums until the next calculation, or the history puts the bid back). The
// error is raised. Leaves the table with the filter it had, on its first row.
ApplyOutcome ApplyAdjustPlan(BidSession& session, const AdjustPlan& plan);

// "금액 조정 완료 ( 총입찰금액: 1,234,567 )" (UTF-8).
std::string AdjustDoneMessage(long double grandTotal);

} // namespace zel
