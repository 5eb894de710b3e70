// Calculating the bill of one part: unit prices on the item rows become amounts on every row of
// the part, the amounts roll up the work-item tree (levels 1 to 9), the part totals go to the
// part's overall-summary row (composite works), and the total bid amount is worked out and stored
// in BID.MEM as CMN_IPMT.
//
// Widgets stay outside: the window shows the hourglass around the run, and afterwards sets the
// total label and shows CalculationDoneMessage(); zelbid-cli prints the same text.
#pragma once

#include "bill/price_booking.h"

#include <string>

namespace zel {

class TZelTable;
struct BidSession;

struct CalculationResult {
    // true when the run completed and BID.MEM was rewritten; false when BID.MEM could not be
    // replaced (the message was shown; the bill rows keep their new amounts).
    bool ok = false;
    // The total bid amount: this part's new total plus, in composite works, every other part's
    // amount as last calculated (its summary row's F_COST).
    long double grandTotal = 0;
};

// Calculates the rows the table's filter holds: the caller must have set it to every row of the
// current part (SetViewFilterExpression("2", workType, currentPart)), in index order. workType
// and currentPart are the session's; dataDir is where BID.MEM is rewritten. Leaves the table on
// the first row of the part, with the same filter.
//
// Errors of the table (a value too wide for its 12-digit field during the roll-up, a level that
// is not a digit) end the run with an exception naming the record and the field; the rows posted
// before stay, the row being worked on is left as it was, and the filter of the part is restored.
CalculationResult CalculateBill(TZelTable& table, const std::string& dataDir, const std::string& workType,
                                const std::string& currentPart);
CalculationResult CalculateBill(BidSession& session);

// The calculate command without its window: filters the session's table to every row of
// session.currentPart and calculates it.
CalculationResult CalculateCurrentPart(BidSession& session);

// "전체금액계산 완료 ( 총입찰금액: " + the total in "#,###" + " )" (UTF-8). A total of 0 shows
// nothing between ": " and " )", as "#,###" writes 0.
std::string CalculationDoneMessage(long double grandTotal);

} // namespace zel
