// The check before submission on a 100,000-row sample bid, beside a plain read of the bid's two
// files (BID.DBF and BID.MEM) in the same run, so the figures read as a ratio on a noisy machine.
// The check must stay within 5x of the plain read.
//
// The sample is written and started once (start-up keeps the bid as handed out in
// .zelbid/original), priced and calculated as a bid about to be handed in, and then given a few
// changes so that every comparison has something to report: a name changed, a row removed, a row
// added (the removal leaves its group's amounts stale, so the amount check finds them too). Two measures of
// the check:
//   BM_CheckOpenBid    as the window runs it, on the bill it holds open;
//   BM_CheckFromFiles  as zelbid-cli check runs it: the bid read into memory and brought to the
//                      state start-up leaves, then checked.
#include "bench/bench_util.h"
#include "bill/amount_check.h"
#include "bill/calculation.h"
#include "bill/price_booking.h"
#include "bill/row_kind.h"
#include "check/original_comparison.h"
#include "check/submission_check.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/sample_bid.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr long kRows = 100000;

struct Bench {
    zel::test::TempDir dir{"zelbid-bench-check"};
    zel::test::MessageRecorder quiet;
    zel::BidSession session;
    std::size_t findings = 0;

    Bench() {
        zel::SampleBidOptions o;
        o.workType = zel::WorkType::Composite;
        o.parts = 5;
        o.rows = kRows;
        o.seed = 1;
        zel::bench::StartSampleBid(session, dir.str(), o);
        // Priced as a bid about to be handed in: every item row without a price gets one.
        zel::TZelTable& t = *session.table;
        for (long rec = 1; rec <= t.RecCount(); ++rec) {
            t.Go(rec);
            if (t.GetString("F_PART")[0] == 'U' && zel::RowKind(t) == zel::kKindPriced &&
                t.GetString("F_3SW") != "*" && t.GetDouble("F_PRIC") == 0 && t.GetDouble("F_MA0") == 0 &&
                t.GetDouble("F_LA0") == 0 && t.GetDouble("F_EQ0") == 0)
                zel::ApplyUnitPrice(t, 1000);
        }
        if (!zel::CalculateAllParts(session).ok)
            throw std::runtime_error("the sample could not be calculated");
        t.GoTop();
        t.Skip(kRows / 2);
        {
            zel::TableCommand command(t);
            t.SetString("F_DES", "changed");
            t.Post();
        }
        t.Skip(1000);
        {
            zel::TableCommand command(t);
            t.Delete();
        }
        {
            zel::TableCommand command(t);
            t.Append();
            t.SetString("F_PART", "U1");
            t.SetDouble("F_SEQ", 999999);
            t.SetString("F_LVL", "0");
            t.SetString("F_DES", "added");
            t.Post();
        }
        t.Flush();
        findings = zel::CheckBeforeSubmission(session).size();
    }
};

Bench& TheBench() {
    static Bench b;
    return b;
}

void BM_PlainReadBothFiles(benchmark::State& state) {
    Bench& b = TheBench();
    const std::string dbf = b.session.PathOf("BID.DBF"), mem = b.session.PathOf("BID.MEM");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string d = zel::bench::ReadWhole(dbf), m = zel::bench::ReadWhole(mem);
        bytes = d.size() + m.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PlainReadBothFiles)->Unit(benchmark::kMillisecond);

void BM_CheckOpenBid(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) {
        const std::vector<zel::Finding> found = zel::CheckBeforeSubmission(b.session);
        if (found.size() != b.findings) {
            state.SkipWithError("the check gave other findings");
            break;
        }
    }
    state.counters["findings"] = static_cast<double>(b.findings);
}
BENCHMARK(BM_CheckOpenBid)->Unit(benchmark::kMillisecond);

// Its two largest parts: the comparison with the original, and the amount check (every part
// calculated on a copy of the bill in memory).
void BM_CompareWithOriginal(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) {
        std::vector<zel::Finding> found;
        zel::CompareWithOriginal(b.session.dataDir, *b.session.table->Engine(), found);
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_CompareWithOriginal)->Unit(benchmark::kMillisecond);

void BM_AmountCheck(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state)
        benchmark::DoNotOptimize(zel::CheckAmounts(b.session).staleParts.size());
}
BENCHMARK(BM_AmountCheck)->Unit(benchmark::kMillisecond);

void BM_CheckFromFiles(benchmark::State& state) {
    Bench& b = TheBench();
    b.session.table->Close();
    for (auto _ : state) {
        zel::BidSession session;
        if (!zel::OpenBidForChecking(session, b.dir.str())) {
            state.SkipWithError("the bid could not be read");
            break;
        }
        benchmark::DoNotOptimize(zel::CheckBeforeSubmission(session).size());
    }
}
BENCHMARK(BM_CheckFromFiles)->Unit(benchmark::kMillisecond);

} // namespace
