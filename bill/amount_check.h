// Whether the amounts a bid holds are the ones a calculation gives now: the unit prices and amounts
// of every row and summary row (F_PRIC, F_MA0, F_LA0, F_EQ0, F_COST, F_MA, F_LA, F_EQ), and the
// total bid amount CMN_IPMT of BID.MEM. Worked out without writing
// anything: every part is calculated on a copy of the bill in memory and the copy is compared with
// the bill. Asked before a report is built and before the submission copy, and by zelbid-cli
// check-amounts.
#pragma once

#include <string>
#include <vector>

namespace zel {

struct BidSession;

// One unit price or amount of a row that a calculation would change.
struct StaleAmount {
    long recNo = 0;
    const char* field = ""; // "F_COST", ...
    double stored = 0;
    double calculated = 0;
};

struct AmountCheck {
    // The parts a calculation would change (a row of the part or its summary row), in part order:
    // part characters, "" for the one part of single works. A part whose calculation fails (an
    // amount too wide for its field) is among them.
    std::vector<std::string> staleParts;
    // CMN_IPMT of BID.MEM is not the total bid amount a calculation of every part gives (also when
    // it is missing or not a number, or when a part could not be calculated).
    bool totalDiffers = false;
    // The total bid amount a calculation of every part gives.
    long double calculatedTotal = 0;
    // The parts whose calculation would stop with an error (an amount too wide for its field),
    // in part order; they are among staleParts too.
    std::vector<std::string> failedParts;
    // The unit prices and amounts a calculation would give another value, by record number,
    // fields in the order F_PRIC, F_MA0, F_LA0, F_EQ0, F_COST, F_MA, F_LA, F_EQ (a blank it would
    // fill with 0 makes the part stale but is not among them).
    std::vector<StaleAmount> staleAmounts;

    bool UpToDate() const { return staleParts.empty() && !totalDiffers; }
};

// Checks the session's bill (open, as start-up leaves it) against a calculation of every part in
// part order. Changes nothing: neither the bill, nor its position or filter, nor any file.
AmountCheck CheckAmounts(const BidSession& session);

// The bid in dataDir as start-up would leave it (index order, next levels, group quantities), held
// in memory only: BID.DBF is read under a shared lock that is released at once, and nothing in the
// directory is written or removed. Fills the session's data directory, work type, company name and
// table (a copy in memory). False, with the message shown, when the bid is missing, in use by a
// program working on it, damaged or not a bill of the current layout.
bool OpenBidForChecking(BidSession& session, const std::string& dataDir);

} // namespace zel
