// Building the itemised statement with the material/labour/expense split (BidRpt4.DBF), beside a
// plain write (write + fsync) of a file of the same size in the same run, so the figures read as
// ratios on a noisy machine. The build must stay within 4x of the plain write.
//
// F_PAGE holds three digits, so the largest report that can be built has 999 pages (17,981 lines
// and the total). A part of 100,000 rows therefore cannot be reported: its build is refused after
// one counting pass over the bill, measured here too. The two builds measured:
//   - the largest part that fits: a single works of 17,900 rows (sample --type 1 --rows 17900);
//   - one part of a 100,000-row bill: a composite works of 6 parts (sample --type 2 --parts 6
//     --rows 100000), where the builder reads all 100,000 rows to find the part's 16,700 lines.
//
// The bids are generated here in a scratch directory under the system's temporary directory (set
// TMPDIR to measure another disk) and opened with the program's start-up sequence.
#include "bench/bench_util.h"
#include "data/bid_session.h"
#include "data/sample_bid.h"
#include "report/report_builders.h"
#include "report/report_state.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace zel;

struct Bid {
    fs::path dir;
    BidSession session;
};

struct Scratch {
    test::TempDir root{"zelbid-bench-report"};
    Bid largestPart, composite100k, single100k;
    test::MessageRecorder quiet; // keeps the refusal's warning off the terminal

    Scratch() {
        Open(largestPart, "largest", {WorkType::Single, 1, 17900, 1});
        Open(composite100k, "composite", {WorkType::Composite, 6, 100000, 1});
        Open(single100k, "single", {WorkType::Single, 1, 100000, 1});
        PrepareReportState(Report(), kReportItemisedSplit, false, ReportMargins{});
    }
    ~Scratch() {
        for (Bid* b : {&largestPart, &composite100k, &single100k})
            if (b->session.table) b->session.table->Close();
    }

    void Open(Bid& bid, const std::string& name, const SampleBidOptions& options) {
        bid.dir = root / name;
        bench::StartSampleBid(bid.session, bid.dir.string(), options);
        bid.session.currentPartNo = 1;
    }
};

Scratch& S() {
    static Scratch s;
    return s;
}

void BuildSplitReport(benchmark::State& state, Bid& bid) {
    for (auto _ : state) {
        if (!CreateBidRpt4Db(bid.session, "BidRpt4", bid.session.dataDir, 1)) {
            state.SkipWithError("the report was refused");
            return;
        }
    }
    const auto size = fs::file_size(bid.dir / "BidRpt4.DBF");
    state.counters["report_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// A new file of the report's size written in one go and flushed to disk.
void PlainWrite(benchmark::State& state, Bid& bid) {
    if (!fs::exists(bid.dir / "BidRpt4.DBF") &&
        !CreateBidRpt4Db(bid.session, "BidRpt4", bid.session.dataDir, 1)) {
        state.SkipWithError("the report was refused");
        return;
    }
    bench::PlainWrite(state, (bid.dir / "plain.bin").string(), fs::file_size(bid.dir / "BidRpt4.DBF"));
}

void BM_SplitReport_LargestPart17900(benchmark::State& state) {
    BuildSplitReport(state, S().largestPart);
}
void BM_PlainWrite_LargestPartSize(benchmark::State& state) {
    PlainWrite(state, S().largestPart);
}
void BM_SplitReport_PartOf100kBill(benchmark::State& state) {
    BuildSplitReport(state, S().composite100k);
}
void BM_PlainWrite_PartOf100kBillSize(benchmark::State& state) {
    PlainWrite(state, S().composite100k);
}

// The 100,000-row part: refused after counting its lines, with nothing written.
void BM_SplitReport_100kPart_Refused(benchmark::State& state) {
    Bid& bid = S().single100k;
    for (auto _ : state) {
        if (CreateBidRpt4Db(bid.session, "BidRpt4", bid.session.dataDir, 1)) {
            state.SkipWithError("a report past page 999 was built");
            return;
        }
    }
}

BENCHMARK(BM_PlainWrite_LargestPartSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitReport_LargestPart17900)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite_PartOf100kBillSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitReport_PartOf100kBill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitReport_100kPart_Refused)->Unit(benchmark::kMillisecond);

} // namespace
