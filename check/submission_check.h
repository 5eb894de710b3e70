// The check before submission (제출 전 검사): what would get a bid refused, found before it leaves
// the program. The bid is compared with the bill as handed out (.zelbid/original, data/kept_files.h)
// and with itself:
//  - rows added, removed or moved: rows are matched by F_PART + F_SEQ (rows marked as deleted in
//    the handed-out bill do not count); a removed row whose texts reappear under another key is
//    reported once, as moved;
//  - fields of a row that differ from the handed-out bill, other than the unit prices and amounts
//    and what start-up and the calculation keep (F_NLVL, and on group rows F_QQTY, F_TQTY and
//    F_QUNIT as their rules change them), naming the field and both values;
//  - item rows without a price (all four unit prices 0) whose price is not fixed;
//  - unit prices and amounts that are not what a calculation gives now (bill/amount_check.h), and
//    a CMN_IPMT that is not the bill's total;
//  - variables of BID.MEM changed from the handed-out file, except CMN_IPMT, the bidder's own
//    entries (CMN_COMP, CMN_CONA), and the zeros and empty text every save of BID.MEM writes;
//  - negative unit prices or amounts (warnings).
// A missing or damaged original is said (a warning) and the rest is checked all the same.
#pragma once

#include <string>
#include <vector>

namespace zel {

class TZelTable;
struct BidSession;

enum class FindingLevel { Error, Warning };

struct Finding {
    FindingLevel level = FindingLevel::Error;
    // The row: its part code as stored without trailing blanks ("U1", "T1", "U" in single works),
    // and F_SEQ. part is "" for what concerns the bid as a whole (BID.MEM, the original), and seq
    // is 0 for what concerns a whole part.
    std::string part;
    long seq = 0;
    // The record of the row in the bill; 0 for a row no longer in it and for the bid as a whole.
    long recNo = 0;
    // The field concerned ("F_DES", "CMN_DESC"); "" for the row as a whole.
    std::string field;
    std::string message; // Korean, UTF-8

    // About a whole part rather than one of its rows.
    bool WholePart() const { return !part.empty() && seq == 0 && recNo == 0; }
};

// "오류" or "경고".
const char* FindingLevelText(FindingLevel level);

// Checks the session's bid: its bill open as start-up leaves it (by the window or
// OpenBidForChecking), BID.MEM and .zelbid/original in its data directory. Changes nothing:
// neither the bill, its position and filter, nor any file. The findings come with the bid's own
// first (the original, BID.MEM, the total), then by row in the order of the bill (part code, then
// F_SEQ), a removed row where it stood.
std::vector<Finding> CheckBeforeSubmission(const BidSession& session);

bool HasErrors(const std::vector<Finding>& findings);

// The record of the bill to show for a finding: its own record when that still holds the row,
// else the first row with the finding's part and F_SEQ, else the row that now stands where it
// stood (the next one of its part); 0 when there is none (and for findings without a row).
long RecordOfFinding(const TZelTable& bill, const Finding& finding);

} // namespace zel
