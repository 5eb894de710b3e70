#include "adjust/target_search.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

class Search {
public:
    Search(const BillModel& model, int unit, long double target, long long maxRate)
        : model_(model), unit_(unit), target_(target), maxRate_(maxRate) {}

    TargetSearchResult Run() {
        const long long crossing = Crossing();
        result_.rate = crossing;
        result_.total = Total(crossing);
        ScanBand(crossing);
        result_.rate = std::max(1LL, model_.SegmentAround(result_.rate, unit_).first);
        return result_;
    }

private:
    long double Total(long long rate) {
        ++result_.evaluations;
        return model_.Evaluate(model_.UnitPricesAt(rate, unit_)).grand;
    }

    bool Fits(long long rate) { return Total(rate) <= target_; }

    // A rate whose total fits while the next one's does not: from the line's guess, widening the
    // step until the crossing is bracketed, then halving.
    long long Crossing() {
        long long lo = 1, hi = maxRate_; // the total at lo fits, at hi it does not
        const TotalBounds b = model_.Bounds(unit_);
        const long double guess = std::floor((target_ - b.base) / b.slope);
        if (guess > lo && guess < hi) {
            const long long g = static_cast<long long>(guess);
            const bool fits = Fits(g);
            (fits ? lo : hi) = g;
            for (long long step = 1;; step *= 2) {
                const long long probe = fits ? g + step : g - step;
                if (probe <= lo || probe >= hi) break;
                if (Fits(probe)) {
                    lo = probe;
                    if (!fits) break;
                } else {
                    hi = probe;
                    if (fits) break;
                }
            }
        }
        while (hi - lo > 1) {
            const long long mid = lo + (hi - lo) / 2;
            (Fits(mid) ? lo : hi) = mid;
        }
        return lo;
    }

    // Takes the plateau [first, ...] with its total when it is better; a total equal to the best
    // goes to the lower rate.
    void Consider(long long first, long double total) {
        if (total > target_) return;
        if (total > result_.total || (total == result_.total && first < result_.rate)) {
            result_.total = total;
            result_.rate = first;
        }
    }

    // Every rate whose total could lie between the best found and the target.
    void ScanBand(long long crossing) {
        const TotalBounds b = model_.Bounds(unit_);
        const long double low = std::floor((result_.total - b.error - b.base) / b.slope) - 1;
        const long double high = std::ceil((target_ + b.error - b.base) / b.slope) + 1;
        const long long first = static_cast<long long>(std::max<long double>(1, low));
        const long long last =
            static_cast<long long>(std::min<long double>(static_cast<long double>(maxRate_), high));
        const long double rows = std::max<std::size_t>(1, model_.Rows().size());
        const long long budget = static_cast<long long>(std::min<long double>(kScanBudget / rows, 1e6L));

        // Plateaus in the band: each price steps every (unit x 10^6 / |price|) millionths.
        long double steps = 0;
        for (const AdjustableRow& row : model_.Rows())
            for (int c = 0; c < 3; ++c)
                if (model_.Components().chosen[c])
                    steps += std::fabs(
                        static_cast<long double>(row.onePrice ? (c == 0 ? row.unitPrice : 0) : row.price[c]));
        const long double plateaus =
            steps * static_cast<long double>(last - first + 1) / (kRateOne * unit_) + 1;

        long long spent = 0;
        if (plateaus <= budget) {
            for (long long rate = first; rate <= last && spent < budget; ++spent) {
                const BillModel::RateSegment s = model_.SegmentAround(rate, unit_);
                Consider(std::max(s.first, first), Total(rate));
                rate = s.last + 1;
            }
            result_.exhaustive = spent < budget;
            return;
        }
        // Too many: the plateaus nearest the crossing, above and below in turn.
        long long up = crossing + 1, down = crossing;
        while (spent < budget && (up <= last || down >= first)) {
            if (up <= last) {
                const BillModel::RateSegment s = model_.SegmentAround(up, unit_);
                Consider(s.first, Total(up));
                up = s.last + 1;
                ++spent;
            }
            if (down >= first && spent < budget) {
                const BillModel::RateSegment s = model_.SegmentAround(down, unit_);
                Consider(std::max(s.first, 1LL), Total(down));
                down = s.first - 1;
                ++spent;
            }
        }
        result_.exhaustive = up > last && down < first;
    }

    const BillModel& model_;
    int unit_;
    long double target_;
    long long maxRate_;
    TargetSearchResult result_;
};

} // namespace

TargetSearchResult FindTargetRate(const BillModel& model, int unit, long double target, long long maxRate) {
    return Search(model, unit, target, maxRate).Run();
}

} // namespace zel
