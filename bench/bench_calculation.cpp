// The bill calculation on a part of 100,000 rows (a single-works sample bid, every item row priced),
// beside a plain read and a plain rewrite (read, write back, fsync) of the same BID.DBF in the
// same run, so the figures read as ratios on a noisy machine. The calculate command (filter of the
// part, both passes, BID.MEM) must stay within 3x of the plain rewrite.
//
// On a composite bid of 100,000 rows in 5 parts: the calculation of every part at once must cost no
// more than the five calculations of one part each (BM_CalculateEachPartOf5 against
// BM_CalculateAllPartsOf5), and the check whether the amounts are calculated (BM_CheckAmountsOf5, on
// the calculated bid, as before a report) is read against a plain read of that BID.DBF
// (BM_PlainReadOf5).
//
// Each calculation starts from the same priced bill whose amounts are all stale, so every row is
// written as on the first calculation after a day of price entry. The bid is generated in a
// scratch directory under the system's temporary directory (set TMPDIR to measure another disk).
#include "bench/bench_util.h"
#include "bill/amount_check.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/sample_bid.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using zel::TZelTable;
using zel::bench::ReadWhole;
using zel::bench::RewriteInPlace;

constexpr long kRows = 100000;

struct Bench {
    zel::test::TempDir dir{"zelbid-bench-calc"};
    std::string sample; // BID.DBF after start-up, as generated (a few rows priced)
    std::string priced; // the same with every row priced and every amount stale

    Bench() {
        zel::SampleBidOptions options;
        options.workType = zel::WorkType::Single;
        options.rows = kRows;
        zel::BidSession session;
        zel::bench::StartSampleBid(session, dir.str(), options);
        TZelTable& t = *session.table;
        t.Close();
        sample = ReadWhole(Path());
        if (!t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")) throw std::runtime_error("open");
        t.SetOrder(1);
        zel::bench::PriceRows(t, zel::bench::RowsToPrice::Every, zel::bench::PricedAmounts::Stale);
        t.Close();
        priced = ReadWhole(Path());
    }
    std::string Path() const { return (dir / "BID.DBF").string(); }
};

Bench& TheBench() {
    static Bench b;
    return b;
}

// A composite bid of 100,000 rows in 5 parts, every row priced: as started (amounts stale), and
// once every part is calculated.
struct CompositeBench {
    zel::test::TempDir dir{"zelbid-bench-calc5"};
    std::string priced;     // BID.DBF with every amount stale
    std::string calculated; // the same after every part was calculated
    std::string mem;        // BID.MEM of the calculated bid

    CompositeBench() {
        zel::SampleBidOptions options;
        options.workType = zel::WorkType::Composite;
        options.parts = 5;
        options.rows = kRows;
        zel::BidSession session;
        zel::bench::StartSampleBid(session, dir.str(), options);
        zel::bench::PriceRows(*session.table, zel::bench::RowsToPrice::Every, zel::bench::PricedAmounts::Stale);
        priced = ReadWhole(Path());
        if (!zel::CalculateAllParts(session).ok)
            throw std::runtime_error("calculation of the sample bid failed");
        session.table->Close();
        calculated = ReadWhole(Path());
        mem = ReadWhole((dir / "BID.MEM").string());
    }
    std::string Path() const { return (dir / "BID.DBF").string(); }

    // The bid open as the window holds it, from the given BID.DBF.
    std::unique_ptr<zel::BidSession> Open(const std::string& start) const {
        return zel::bench::OpenCompositeBid(dir.str(), start);
    }
};

CompositeBench& TheCompositeBench() {
    static CompositeBench b;
    return b;
}

void BM_PlainRead(benchmark::State& state) {
    zel::bench::PlainRead(state, TheBench().Path());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_PlainRewrite(benchmark::State& state) {
    zel::bench::PlainReadRewrite(state, TheBench().Path());
}
BENCHMARK(BM_PlainRewrite)->Unit(benchmark::kMillisecond);

// The calculate command as the window runs it (the part's filter, the calculation, BID.MEM), each
// time from the same BID.DBF.
void Calculate(benchmark::State& state, const std::string& start) {
    Bench& b = TheBench();
    long double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RewriteInPlace(b.Path(), start);
        zel::BidSession session;
        session.dataDir = b.dir.str();
        session.workType = zel::WorkType::Single;
        session.table = std::make_unique<TZelTable>();
        if (!session.table->OpenTableExclusive(session.dataDir, "BID.DBF", "CDX"))
            throw std::runtime_error("open");
        session.table->SetOrder(1);
        state.ResumeTiming();

        zel::CalculationResult r = zel::CalculateCurrentPart(session);
        if (!r.ok)
            state.SkipWithError("BID.MEM was not saved");
        total = r.grandTotal;

        state.PauseTiming();
        session.table->Close();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(kRows);
    state.counters["total"] = static_cast<double>(total);
}

// Every row gets new amounts: the first calculation after the prices were entered.
void BM_CalculateBill(benchmark::State& state) { Calculate(state, TheBench().priced); }
BENCHMARK(BM_CalculateBill)->Unit(benchmark::kMillisecond);

// The sample bid as generated: few rows change.
void BM_CalculateSampleBid(benchmark::State& state) { Calculate(state, TheBench().sample); }
BENCHMARK(BM_CalculateSampleBid)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void BM_PlainReadOf5(benchmark::State& state) {
    zel::bench::PlainRead(state, TheCompositeBench().Path());
}
BENCHMARK(BM_PlainReadOf5)->Unit(benchmark::kMillisecond);

// Calculates the composite bid from its priced BID.DBF, each time anew.
template <class F> void CalculateOf5(benchmark::State& state, F&& calculate) {
    CompositeBench& b = TheCompositeBench();
    for (auto _ : state) {
        state.PauseTiming();
        auto session = b.Open(b.priced);
        state.ResumeTiming();
        calculate(*session);
        state.PauseTiming();
        session->table->Close();
        state.ResumeTiming();
    }
}

// F3 on each of the five parts in turn, each a command of its own (flush, BID.MEM).
void BM_CalculateEachPartOf5(benchmark::State& state) {
    CalculateOf5(state, [&](zel::BidSession& session) {
        for (const char* part : {"1", "2", "3", "4", "5"}) {
            session.currentPart = part;
            if (!zel::CalculateCurrentPart(session).ok)
                state.SkipWithError("BID.MEM was not saved");
        }
    });
}
BENCHMARK(BM_CalculateEachPartOf5)->Unit(benchmark::kMillisecond);

// 전체 계산: the five parts in one command.
void BM_CalculateAllPartsOf5(benchmark::State& state) {
    CalculateOf5(state, [&](zel::BidSession& session) {
        if (!zel::CalculateAllParts(session).ok)
            state.SkipWithError("BID.MEM was not saved");
    });
}
BENCHMARK(BM_CalculateAllPartsOf5)->Unit(benchmark::kMillisecond);

// The question before a report: the bid calculated, the check finds nothing to do.
void BM_CheckAmountsOf5(benchmark::State& state) {
    CompositeBench& b = TheCompositeBench();
    RewriteInPlace((b.dir / "BID.MEM").string(), b.mem);
    auto session = b.Open(b.calculated);
    bool upToDate = false;
    for (auto _ : state)
        upToDate = zel::CheckAmounts(*session).UpToDate();
    if (!upToDate)
        state.SkipWithError("the calculated bid is not up to date");
    session->table->Close();
}
BENCHMARK(BM_CheckAmountsOf5)->Unit(benchmark::kMillisecond);

} // namespace
