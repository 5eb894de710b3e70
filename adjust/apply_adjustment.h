// Applying an adjustment plan to the open bid: the bid is saved for undo first, the new prices are
// booked as one command (all or nothing), the chosen parts are calculated and BID.MEM gets the new
// total bid amount.
#pragma once

#include <string>

namespace zel {

struct AdjustPlan;
struct BidSession;

struct ApplyOutcome {
    // true when the prices are booked, the parts calculated and BID.MEM rewritten.
    bool ok = false;
    long double grandTotal = 0; // the total bid amount the calculation gave
    std::string undoCopy;       // where the bid was saved before (a folder)
};

// Applies the plan worked out for the session's bill (MakeAdjustPlan) with nothing changed in
// between. Not ok, with the message shown, when the copy for undo cannot be saved (then nothing
// is written) or BID.MEM cannot be rewritten (the bill holds the new prices and amounts). A table
// error while booking or calculating puts every price and amount the adjustment changed back as
// it was, and is raised. Leaves the table with the filter it had, on its first row.
ApplyOutcome ApplyAdjustPlan(BidSession& session, const AdjustPlan& plan);

// "금액 조정 완료 ( 총입찰금액: 1,234,567 )" (UTF-8).
std::string AdjustDoneMessage(long double grandTotal);

} // namespace zel
