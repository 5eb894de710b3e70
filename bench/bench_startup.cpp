// The whole start-up of a bid (preparing the data with the index rebuilt, the exclusive open and
// pack, the next-level pass and the group-quantity reset) on a 100,000-row sample bid, beside a
// plain read and rewrite (write back, fsync) of the same BID.DBF in the same run, so the figures
// read as a ratio on a noisy machine. Start-up must stay within 4x of the plain rewrite.
//
// The sample is written once by the sample generator into a scratch directory under the system's
// temporary directory (set TMPDIR to measure another disk); each start-up runs on fresh copies of
// its files, copied while the clock is stopped.
#include "bench/bench_util.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/sample_bid.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Bench {
    zel::test::TempDir dir{"zelbid-bench-startup"};
    fs::path source = dir / "sample"; // the generated sample, never changed
    fs::path work = dir / "work";     // the copy each run starts

    Bench() {
        zel::SampleBidOptions o;
        o.workType = zel::WorkType::Composite;
        o.parts = 5;
        o.rows = 100000;
        o.seed = 1;
        zel::WriteSampleBid(source.string(), o);
        fs::create_directories(work);
    }
    void FreshCopy() const {
        for (const auto& e : fs::directory_iterator(work))
            fs::remove(e.path());
        for (const char* name : {"BID.DBF", "BID.MEM"})
            fs::copy_file(source / name, work / name);
    }
};

Bench& TheBench() {
    static Bench b;
    return b;
}

void BM_PlainReadRewrite(benchmark::State& state) {
    Bench& b = TheBench();
    b.FreshCopy();
    zel::bench::PlainReadRewrite(state, (b.work / "BID.DBF").string());
}
BENCHMARK(BM_PlainReadRewrite)->Unit(benchmark::kMillisecond);

void BM_Startup(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        b.FreshCopy();
        state.ResumeTiming();
        zel::BidSession session;
        if (!zel::RunStartup(session, b.work.string())) {
            state.SkipWithError("start-up failed");
            break;
        }
        session.table->Close();
    }
    state.counters["rows"] = 100000;
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);

} // namespace
