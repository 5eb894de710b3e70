// The plan of an adjustment, worked out before anything is written: the rate (given, or found for
// a target total), the new unit prices of every row it changes, the remainder row, and the totals
// of each chosen part and of the bid before and after. Everything is worked out on copies of the
// bill in memory; the totals after are those of the real calculation of the chosen parts with the
// new prices, so the plan shows exactly what applying it gives.
//
// The rows: every item row of the chosen parts that is not fixed-price (F_3SW "*"); its chosen
// components (F_MA0, F_LA0, F_EQ0; a row priced as one unit price counts as material) are scaled
// by the rate from the prices as they stand and cut toward zero to the unit (1, 10 or 100 won).
// A row is booked as a price entry books it (bill/price_booking.h), so F_PRIC and the amounts stay
// consistent.
#pragma once

#include "adjust/adjust_request.h"
#include "bill/price_batch.h"

#include <optional>
#include <string>
#include <vector>

namespace zel {

struct BidSession;

struct PartTotals {
    std::string part; // part character, "" in single works
    std::string name; // the name on the part's summary row (UTF-8), "" in single works
    long double before = 0, after = 0;
};

// A part of the bid as the user chooses it: its character and the name on its summary row.
struct BidPart {
    std::string part; // "" in single works
    std::string name; // UTF-8
};
// The parts of the session's bid in part order ({"", ""} in single works). Changes nothing.
std::vector<BidPart> PartsOfBid(const BidSession& session);
// "1 토목공사", or "공종 1" when the part has no name (part: CP949, name: UTF-8; the label UTF-8).
std::string PartLabel(const std::string& part, const std::string& name);

struct RemainderRow {
    long recNo = 0;
    std::string part;
    long seq = 0;
    std::string name;          // UTF-8
    long long amount = 0;      // won added to the row's unit price (its quantity is 1)
    long long priceAtRate = 0; // F_PRIC at the rate alone
    long long price = 0;       // F_PRIC with the remainder
};

// A row the remainder may go to: item row of quantity exactly 1, not fixed-price, of a chosen part.
struct RemainderCandidate {
    long recNo = 0;
    std::string part;
    long seq = 0;
    std::string name;
    long long priceAtRate = 0;
};

struct AdjustPlan {
    AdjustRequest request;
    std::vector<std::string> parts; // the chosen parts, in part order (calculated when applied)
    long long rate = kRateOne;
    std::vector<PartTotals> partTotals;
    long double totalBefore = 0;    // the total bid amount the calculation of the chosen parts gives now
    long double totalAfter = 0;     // ... with the new prices
    std::vector<RowPrices> changes; // the rows whose prices change, in bill order
    std::optional<RemainderRow> remainder;
    long long remainderLeft = 0; // won short of the target that stayed (an exact total asked)
    std::string remainderNote;   // why it stayed (Korean); "" when none stayed
    std::vector<RemainderCandidate> remainderCandidates; // largest first
    int evaluations = 0;                                 // totals the target search worked out
    bool searchExhaustive = true;
};

// A plan, or the reason the request is refused (Korean, for a "경고" box or standard error).
struct PlanOutcome {
    std::optional<AdjustPlan> plan;
    std::string refusal;
};

// Works out the plan for the session's open bill (as start-up leaves it). Changes nothing: neither
// the bill, nor its position or filter, nor any file. Table errors of the calculation (an amount
// that does not fit its field) refuse the request with their text.
PlanOutcome MakeAdjustPlan(const BidSession& session, const AdjustRequest& request);

// "3공종 순번 1072 (이윤)" ("순번 12 (…)" in single works; no brackets without a name). The part
// is CP949, the name and the label UTF-8.
std::string RowLabel(const std::string& part, long seq, const std::string& name);
// The remainder row as the plan shows it: "<row label>: 단가 3,329,851 -> 3,330,910 (+1,059)".
std::string RemainderText(const RemainderRow& row);
// A number of won with thousands separators, "0" for 0.
std::string WonText(long double won);

// The largest rate (millionths) the adjustment tries: 10,000 times the prices.
inline constexpr long long kMaxAdjustRate = 10000LL * kRateOne;

} // namespace zel
