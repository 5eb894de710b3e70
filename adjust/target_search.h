// The search for the rate whose total bid amount comes closest to a target without exceeding it.
//
// The total is not smooth in the rate: every price is cut to its unit and every amount to whole
// won, so the total stands still over ranges of rates (plateaus) and, with negative prices or
// quantities, may even fall as the rate rises. The search therefore (1) brackets the rate where the
// total crosses the target, starting from the straight line the total follows and narrowing by
// halves; then (2) looks through every range of rates within which a total between the one found
// and the target is possible at all: by the line and the most the cuts can move the total away
// from it (BillModel::Bounds). It steps from one plateau to the next, so on a small bill every
// plateau of that range is tried and the answer is the best one there is; on a large bill the
// plateaus nearest the crossing are tried within a budget of work. The answer is the first rate of
// its plateau.
#pragma once

#include "adjust/bill_model.h"

namespace zel {

struct TargetSearchResult {
    long long rate = 0;      // millionths; the smallest rate of the plateau of the best total
    long double total = 0;   // the total at that rate (<= the target)
    int evaluations = 0;     // totals worked out by the search
    bool exhaustive = false; // every plateau where a better total could lie was tried
};

// Searches rates 1 .. maxRate for the total closest to target from below. The caller has made sure
// that the total at rate 1 is not above the target and the total at maxRate is above it; the
// total's line must rise with the rate (Bounds(unit).slope > 0).
TargetSearchResult FindTargetRate(const BillModel& model, int unit, long double target, long long maxRate);

// The number of rows x evaluations the plateau scan may spend: a few full calculations' time on
// a large bill, where a step of a millionth moves the total by far more than the cuts do and the
// plateaus next to the crossing are all that can be better; every plateau of a small bill.
inline constexpr long double kScanBudget = 2.0e6L;

} // namespace zel
