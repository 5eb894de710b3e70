// The adjustment to a target total on a composite bid of 100,000 rows in 5 parts, every row priced
// and calculated, beside one plain calculation of the whole bid in the same run, so the figures
// read as ratios on a noisy machine. The search must stay within 30 calculations' time.
//
//   BM_CalculateEveryPartInMemory  one calculation of every part on a copy of the bill in memory
//                                  (what the plan runs twice: before, and to confirm the answer)
//   BM_CalculateAllParts           the calculate-all command on the bill (posts, flush, BID.MEM)
//   BM_TargetSearch                the search alone: the bill read into the model, the rate found
//                                  (counter "totals": the totals the search worked out)
//   BM_PlanTarget                  the whole plan of an exact target (copies, the calculation
//                                  before, the search, the remainder row, the confirming
//                                  calculation)
//
// Started by hand: build/bench/bench_adjust (TMPDIR chooses the disk).
#include "adjust/adjust_plan.h"
#include "adjust/bill_model.h"
#include "adjust/target_search.h"
#include "bench/bench_util.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/sample_bid.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using zel::TZelTable;

constexpr long kRows = 100000;

struct AdjustBench {
    zel::test::TempDir dir{"zelbid-bench-adjust"};
    zel::test::MessageRecorder quiet;
    zel::BidSession session;
    long double total = 0;

    AdjustBench() {
        zel::SampleBidOptions options;
        options.workType = zel::WorkType::Composite;
        options.parts = 5;
        options.rows = kRows;
        zel::bench::StartSampleBid(session, dir.str(), options);
        zel::bench::PriceRows(*session.table, zel::bench::RowsToPrice::Every, zel::bench::PricedAmounts::Kept);
        const zel::CalculationResult r = zel::CalculateAllParts(session);
        if (!r.ok) throw std::runtime_error("calculation of the sample bid failed");
        total = r.grandTotal;
    }
    long long Target() const { return static_cast<long long>(total * 0.9123L); }
};

AdjustBench& TheBench() {
    static AdjustBench b;
    return b;
}

void BM_CalculateEveryPartInMemory(benchmark::State& state) {
    AdjustBench& b = TheBench();
    for (auto _ : state) {
        auto copy = b.session.table->MemoryCopy();
        benchmark::DoNotOptimize(zel::CalculateEveryPartAmounts(*copy, b.session.workType).grandTotal);
    }
    state.counters["rows"] = static_cast<double>(kRows);
}
BENCHMARK(BM_CalculateEveryPartInMemory)->Unit(benchmark::kMillisecond);

void BM_CalculateAllParts(benchmark::State& state) {
    AdjustBench& b = TheBench();
    for (auto _ : state)
        if (!zel::CalculateAllParts(b.session).ok) state.SkipWithError("BID.MEM was not saved");
}
BENCHMARK(BM_CalculateAllParts)->Unit(benchmark::kMillisecond);

void BM_TargetSearch(benchmark::State& state) {
    AdjustBench& b = TheBench();
    const std::vector<std::string> parts = zel::BillParts(*b.session.table->MemoryCopy(), b.session.workType);
    zel::TargetSearchResult found;
    for (auto _ : state) {
        auto copy = b.session.table->MemoryCopy();
        const zel::BillModel model(*copy, b.session.workType, parts, zel::CostComponents{});
        found = zel::FindTargetRate(model, 1, static_cast<long double>(b.Target()), zel::kMaxAdjustRate);
    }
    state.counters["totals"] = found.evaluations;
    state.counters["exhaustive"] = found.exhaustive;
    state.counters["rate"] = static_cast<double>(found.rate);
    state.counters["short"] = static_cast<double>(b.Target() - found.total);
}
BENCHMARK(BM_TargetSearch)->Unit(benchmark::kMillisecond);

void BM_PlanTarget(benchmark::State& state) {
    AdjustBench& b = TheBench();
    zel::AdjustRequest request;
    request.mode = zel::AdjustMode::Target;
    request.target = b.Target();
    request.exact = true;
    std::optional<zel::AdjustPlan> plan;
    for (auto _ : state) {
        plan = zel::MakeAdjustPlan(b.session, request).plan;
        if (!plan) state.SkipWithError("refused");
    }
    if (plan) {
        state.counters["totals"] = plan->evaluations;
        state.counters["rows changed"] = static_cast<double>(plan->changes.size());
        state.counters["exact"] = plan->totalAfter == static_cast<long double>(request.target);
    }
}
BENCHMARK(BM_PlanTarget)->Unit(benchmark::kMillisecond);

} // namespace
