// Printing the itemised statement (BidRpt3) of one part of a 100,000-row bill to PDF: every page,
// as the PDF printer writes it, beside a plain write (write + fsync) of a file of the PDF's size in
// the same run, so the figures read as ratios on a noisy machine. Also one preview page drawn into
// its recorded picture, which finds its rows by halving over the page numbers.
//
// F_PAGE holds three digits, so a report has at most 999 pages: a part of all 100,000 rows cannot
// be reported at all (its build is refused). The part measured is the first of a composite works
// of 6 parts and 100,000 rows (sample --type 2 --parts 6 --rows 100000): about 16,700 lines, some
// 930 pages, calculated first so that the amount columns are filled.
//
// The bid is generated in a scratch directory under the system's temporary directory (set TMPDIR to
// measure another disk). Drawing runs on Qt's offscreen platform.
#include "bench/bench_util.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/code_page.h"
#include "data/sample_bid.h"
#include "gui/report/page_drawers.h"
#include "gui/report/report_paper.h"
#include "gui/report/report_printer.h"
#include "report/report_builders.h"
#include "report/report_context.h"
#include "report/report_state.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPicture>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace zel;

struct Scratch {
    test::TempDir root{"zelbid-bench-printing"};
    BidSession session;
    test::MessageRecorder quiet;
    std::unique_ptr<QGuiApplication> app;
    ReportTexts texts;
    long lastPage = 0;

    Scratch() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_printing";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);

        bench::StartSampleBid(session, root.str(), {WorkType::Composite, 6, 100000, 1});
        session.currentPart = "1";
        session.currentPartNo = 1;
        CalculateCurrentPart(session);
        session.table->Query("");
        PrepareReportState(Report(), kReportItemised, false, ReportMargins{});
        if (!CreateBidRpt3Db(session, "BidRpt3", session.dataDir, 1))
            throw std::runtime_error("the report was refused");
        TZelTable table;
        if (!table.OpenTable(session.dataDir, "BidRpt3.DBF", "CDX")) throw std::runtime_error("report table");
        table.GoBottom();
        lastPage = static_cast<long>(table.GetInteger("F_PAGE"));
        table.Close();
        texts.companyName = Cp949ToUtf8(session.companyName);
        texts.partLabel = "[1]";
        texts.firstPageText = "1";
        texts.dataDir = session.dataDir;
    }
    ~Scratch() {
        if (session.table) session.table->Close();
    }
    std::string Pdf() const { return (root / "BidRpt3.pdf").string(); }
};

Scratch& S() {
    static Scratch s;
    return s;
}

void BM_PrintItemisedPartToPdf(benchmark::State& state) {
    Scratch& s = S();
    ReportPrintRequest request;
    request.printFrom = 1;
    request.printTo = static_cast<int>(s.lastPage);
    for (auto _ : state) {
        std::string error;
        if (!PrintReportToPdf(s.Pdf(), Report(), s.texts, request, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["pages"] = static_cast<double>(s.lastPage);
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(s.lastPage) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(s.Pdf()));
}

// A new file of the PDF's size written in one go and flushed to disk.
void BM_PlainWrite_PdfSize(benchmark::State& state) {
    Scratch& s = S();
    if (!fs::exists(s.Pdf()))
        PrintReportToPdf(s.Pdf(), Report(), s.texts, {1, static_cast<int>(s.lastPage), 1, true});
    bench::PlainWrite(state, (s.root / "plain.bin").string(), fs::file_size(s.Pdf()));
}

// One page of the preview: its rows found and drawn into the picture.
void BM_PreviewPage(benchmark::State& state) {
    Scratch& s = S();
    TZelTable table;
    if (!table.OpenTable(s.session.dataDir, "BidRpt3.DBF", "CDX")) {
        state.SkipWithError("report table");
        return;
    }
    const PageDrawer draw =
        PageDrawerOf(kReportItemised, {&Report(), s.texts, PageUnitsOf(ReportPaperLayout(true))});
    QPicture picture;
    int page = 1;
    for (auto _ : state) {
        draw(picture, page, &table);
        page = page % static_cast<int>(s.lastPage) + 1;
    }
}

BENCHMARK(BM_PlainWrite_PdfSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintItemisedPartToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PreviewPage)->Unit(benchmark::kMicrosecond);

} // namespace
