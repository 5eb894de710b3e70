// The spreadsheet exchange on a composite bid of 100,000 rows in 5 parts, every item row priced and
// calculated, beside a plain read and a plain read + rewrite (write back, fsync) of the same
// BID.DBF in the same run, so the figures read as ratios on a noisy machine. Export (XLSX, CSV) and
// import (of a workbook that changes the price of every item row, the changed parts calculated)
// must each stay within 10x of the plain read + rewrite.
//
// The bid is generated in a scratch directory under the system's temporary directory (set TMPDIR
// to measure another disk).
#include "bench/bench_util.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/sample_bid.h"
#include "exchange/bill_sheet.h"
#include "exchange/price_import.h"
#include "exchange/price_source.h"
#include "exchange/sheet_export.h"
#include "exchange/sheet_reading.h"
#include "tests/support/message_recorder.h"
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
    zel::test::TempDir dir{"zelbid-bench-exchange"};
    std::string calculated; // BID.DBF, every item priced and every part calculated
    long changes = 0;       // rows the prepared workbook prices anew

    Bench() {
        zel::test::MessageRecorder quiet;
        zel::SampleBidOptions options;
        options.workType = zel::WorkType::Composite;
        options.parts = 5;
        options.rows = kRows;
        zel::BidSession session;
        zel::bench::StartSampleBid(session, dir.str(), options);
        TZelTable& t = *session.table;
        zel::bench::PriceRows(t, zel::bench::RowsToPrice::DetailOnly, zel::bench::PricedAmounts::Kept);
        if (!zel::CalculateAllParts(session).ok)
            throw std::runtime_error("calculation of the sample bid failed");
        // The workbook of new prices: every row's material price one won up.
        zel::BillSheet sheet = zel::ReadBillSheet(t, session.workType);
        for (zel::BillSheetRow& r : sheet.rows) {
            r.materialPrice += 1;
            r.unitPrice += 1;
        }
        zel::WriteBillSheet(sheet, Prices(), zel::SheetFormat::Xlsx);
        t.Close();
        calculated = ReadWhole(Path());
    }
    std::string Path() const { return (dir / "BID.DBF").string(); }
    std::string Prices() const { return (dir / "prices.xlsx").string(); }

    // The bid open as the window holds it, from the calculated BID.DBF.
    std::unique_ptr<zel::BidSession> Open() const { return zel::bench::OpenCompositeBid(dir.str(), calculated); }
};

Bench& TheBench() {
    static Bench b;
    return b;
}

void BM_PlainRead(benchmark::State& state) {
    zel::bench::PlainRead(state, TheBench().Path());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_PlainReadRewrite(benchmark::State& state) {
    zel::bench::PlainReadRewrite(state, TheBench().Path());
}
BENCHMARK(BM_PlainReadRewrite)->Unit(benchmark::kMillisecond);

void Export(benchmark::State& state, const char* name) {
    Bench& b = TheBench();
    auto session = b.Open();
    const std::string out = (b.dir / name).string();
    for (auto _ : state)
        zel::ExportBill(*session->table, session->workType, out);
    state.counters["rows"] = static_cast<double>(session->table->RecCount());
}

void BM_ExportXlsx(benchmark::State& state) {
    Export(state, "out.xlsx");
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
    Export(state, "out.csv");
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

// The parts of the import: reading the workbook into offers, and the plan against the bill.
void BM_ImportReadWorkbook(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(zel::PriceSourceFromSheet(zel::ReadSheetFile(TheBench().Prices())));
}
BENCHMARK(BM_ImportReadWorkbook)->Unit(benchmark::kMillisecond);

void BM_ImportPlan(benchmark::State& state) {
    Bench& b = TheBench();
    auto session = b.Open();
    const zel::PriceSource source = zel::PriceSourceFromSheet(zel::ReadSheetFile(b.Prices()));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zel::PlanImport(zel::ReadBillSheet(*session->table, session->workType), source));
}
BENCHMARK(BM_ImportPlan)->Unit(benchmark::kMillisecond);

// The import command: the workbook read, the plan made, every row booked, the parts calculated.
void BM_ImportXlsx(benchmark::State& state) {
    Bench& b = TheBench();
    zel::test::MessageRecorder quiet;
    long changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = b.Open();
        state.ResumeTiming();
        const zel::PriceSource source = zel::PriceSourceFromSheet(zel::ReadSheetFile(b.Prices()));
        const zel::ImportPlan plan =
            zel::PlanImport(zel::ReadBillSheet(*session->table, session->workType), source);
        if (!plan.CanApply()) state.SkipWithError("the plan cannot be applied");
        changed = zel::ApplyImport(*session, plan).changedRows;
        state.PauseTiming();
        session->table->Close();
        state.ResumeTiming();
    }
    state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond);

} // namespace
