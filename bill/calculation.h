// Calculating the bill of one part: unit prices on the item rows become amounts on every row of
// the part, the amounts roll up the work-item tree (levels 1 to 9), the part totals go to the
// part's overall-summary row (composite works), and the total bid amount is worked out and stored
// in BID.MEM as CMN_IPMT.
//
// Widgets stay outside: the window shows the hourglass around the run, and afterwards sets the
// total label and shows CalculationDoneMessage(); zelbid-cli prints the same text.
#pragma once

#include "bill/price_booking.h"
#include "data/work_type.h"

#include <string>
#include <vector>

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
// current part (SetViewFilterExpression(BillView::Construction, workType, currentPart)), in index
// order. workType and currentPart are the session's; dataDir is where BID.MEM is rewritten. Leaves
// the table on the first row of the part, with the same filter.
//
// Errors of the table (a value too wide for its 12-digit field during the roll-up, a level that
// is not a digit) end the run with an exception naming the record and the field; the rows posted
// before stay, the row being worked on is left as it was, and the filter of the part is restored.
CalculationResult CalculateBill(TZelTable& table, const std::string& dataDir, WorkType workType,
                                const std::string& currentPart);
CalculationResult CalculateBill(BidSession& session);

// The calculate command without its window: filters the session's table to every row of
// session.currentPart and calculates it.
CalculationResult CalculateCurrentPart(BidSession& session);

// Headline of the progress display while every part is calculated.
inline constexpr const char* kCalculateAllHeadline = "전체 내역서를 계산하고 있습니다.";

// The parts of the bill, in part order: in composite works the part characters of the summary
// rows (each once), in single works the one part "". Leaves the table filtered to the summary rows
// in composite works.
std::vector<std::string> BillParts(TZelTable& table, WorkType workType);

// Calculates every part of the session's bill in part order, each as the calculate command does
// one part, under one progress display over the rows of the bill, and rewrites BID.MEM once at
// the end with the total bid amount (then every part counts as calculated now). The table gets
// back the filter it had, on its first row.
//
// An error of the table ends the run as it ends the calculation of one part: the parts calculated
// before keep their new amounts, the row being worked on is left as it was, BID.MEM is not touched.
CalculationResult CalculateAllParts(BidSession& session);

// The same for the parts named in `only` (part characters, "" for single works; every part when
// null): the other parts count in the total with the amounts of their last calculation.
CalculationResult CalculateParts(BidSession& session, const std::vector<std::string>* only);

// The calculation of every part in part order as CalculateAllParts runs it, saving nothing: the
// posts stay in the table until its next flush, BID.MEM is not touched, the table is left under
// the filter of the last part. A part whose calculation ends with a table error (an amount too
// wide for its field) is noted, its posts standing as far as they came, and the next part follows.
// For working out what a calculation would change, on a copy of the bill in memory.
struct PartsRun {
    std::vector<std::string> parts;       // as BillParts gives them
    std::vector<std::string> failedParts; // in part order
    long double grandTotal = 0;           // after the last part that was calculated
};
PartsRun CalculateEveryPartAmounts(TZelTable& table, WorkType workType);

// The calculation of the named parts only (in part order), saving nothing, as above; the first
// table error (an amount too wide for its field) ends it and is raised. PartsRun::parts holds the
// parts calculated.
PartsRun CalculatePartsAmounts(TZelTable& table, WorkType workType, const std::vector<std::string>& parts);

// "전체금액계산 완료 ( 총입찰금액: " + the total in "#,###" + " )" (UTF-8). A total of 0 shows
// nothing between ": " and " )", as "#,###" writes 0.
std::string CalculationDoneMessage(long double grandTotal);

} // namespace zel
