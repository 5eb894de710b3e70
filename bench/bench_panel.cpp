// The bill panel in the main window on sample bids of single works (every row in the detail view):
// from the start of the program (preparing and checking the data, the level passes, the first page
// painted) to the first page shown on 10,000 to 990,000 rows, beside a plain read and rewrite (write back,
// fsync) of the same BID.DBF in the same run; and the scrolls: one row down, one page down, Ctrl+End
// and a thumb drag to the middle, each with the page painted, on 1,000 and on 100,000 rows. A
// scroll costs work in proportion to the page, so both sizes must cost about the same.
//
// The bids are generated in scratch directories under the system's temporary directory (set TMPDIR
// to measure another disk). The windows run on Qt's offscreen platform.
#include "app/Fm_BidMain.h"
#include "bench/bench_util.h"
#include "data/ZelTable.h"
#include "data/sample_bid.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/gui_setup.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace zel;

void WriteBid(const fs::path& dir, long rows) {
    SampleBidOptions o;
    o.workType = WorkType::Single;
    o.rows = rows;
    o.seed = 1;
    WriteSampleBid(dir.string(), o);
}

// Waits for the show steps and paints the window once.
void OpenAndPaint(TFm_BidMain& w) {
    w.resize(1280, 1000);
    w.show();
    if (!QTest::qWaitFor([&] { return w.BidPanel() != nullptr || w.StartFailed(); }, 600000) || w.StartFailed())
        throw std::runtime_error("the bid did not open");
    QCoreApplication::processEvents();
    w.repaint();
}

struct Env {
    int argc = 1;
    char arg0[8] = "bench";
    char* argv[2] = {arg0, nullptr};
    std::unique_ptr<QApplication> app;
    test::MessageRecorder quiet;
    test::TempDir root{"zelbid-bench-panel"};
    std::map<long, std::unique_ptr<TFm_BidMain>> windows; // open bids by row count

    Env() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QApplication>(argc, argv);
        SetUpApplication(*app);
    }
    ~Env() {
        for (auto& [rows, w] : windows) {
            w->Session().closeConfirmation = false;
            w.reset();
        }
    }

    // A window open on a bid of this size, kept for all scroll benchmarks.
    TFm_BidMain& Window(long rows) {
        auto& w = windows[rows];
        if (!w) {
            const fs::path dir = root / ("bid" + std::to_string(rows));
            WriteBid(dir, rows);
            w = std::make_unique<TFm_BidMain>(dir.string());
            OpenAndPaint(*w);
        }
        return *w;
    }
};

Env& TheEnv() {
    static Env env;
    return env;
}

void Press(TBidPanel& panel, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(panel.XGrid(), key, mods);
}

void Paint(TBidPanel& panel) { panel.XGrid()->viewport()->repaint(); }

// ---- start to first page

void BM_StartToFirstPage(benchmark::State& state) {
    Env& env = TheEnv();
    const long rows = state.range(0);
    const fs::path source = env.root / ("start-source" + std::to_string(rows));
    const fs::path work = env.root / ("start-work" + std::to_string(rows));
    if (!fs::exists(source))
        WriteBid(source, rows);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(source, work);
        state.ResumeTiming();
        {
            TFm_BidMain w(work.string());
            OpenAndPaint(w);
            benchmark::DoNotOptimize(w.BidPanel()->List(1).recNo);
            w.Session().closeConfirmation = false;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
// 10,000 to 990,000 rows (single works hold at most 999,999 rows): the cost per row must stay flat.
BENCHMARK(BM_StartToFirstPage)->Arg(10000)->Arg(100000)->Arg(990000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reference: read BID.DBF whole, write it back and flush it to disk.
void BM_PlainReadRewrite(benchmark::State& state) {
    Env& env = TheEnv();
    const long rows = state.range(0);
    const fs::path source = env.root / ("start-source" + std::to_string(rows));
    if (!fs::exists(source))
        WriteBid(source, rows);
    const fs::path file = env.root / "plain.dbf";
    fs::copy_file(source / "BID.DBF", file, fs::copy_options::overwrite_existing);
    bench::PlainReadRewrite(state, file.string());
}
BENCHMARK(BM_PlainReadRewrite)->Arg(10000)->Arg(100000)->Arg(990000)->Unit(benchmark::kMillisecond);

// ---- scrolls

TBidPanel& PanelAtTop(long rows) {
    TBidPanel& panel = *TheEnv().Window(rows).BidPanel();
    Press(panel, Qt::Key_Home, Qt::ControlModifier);
    return panel;
}

// Down on the last row of the page: one row comes in at the bottom.
void BM_RowDown(benchmark::State& state) {
    TBidPanel& panel = PanelAtTop(state.range(0));
    const long count = panel.Bid().Count();
    panel.XGrid()->SetRow(panel.PageRows());
    long top = 1;
    for (auto _ : state) {
        if (top + panel.PageRows() >= count) {
            state.PauseTiming();
            Press(panel, Qt::Key_Home, Qt::ControlModifier);
            panel.XGrid()->SetRow(panel.PageRows());
            top = 1;
            state.ResumeTiming();
        }
        Press(panel, Qt::Key_Down);
        Paint(panel);
        ++top;
    }
}
BENCHMARK(BM_RowDown)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// PgDn on the last row of the page: the next page.
void BM_PageDown(benchmark::State& state) {
    TBidPanel& panel = PanelAtTop(state.range(0));
    const long count = panel.Bid().Count();
    panel.XGrid()->SetRow(panel.PageRows());
    long top = 1;
    for (auto _ : state) {
        if (top + 2 * panel.PageRows() >= count) {
            state.PauseTiming();
            Press(panel, Qt::Key_Home, Qt::ControlModifier);
            panel.XGrid()->SetRow(panel.PageRows());
            top = 1;
            state.ResumeTiming();
        }
        Press(panel, Qt::Key_PageDown);
        Paint(panel);
        top += panel.PageRows();
    }
}
BENCHMARK(BM_PageDown)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Ctrl+End from the first page: the last row on top.
void BM_CtrlEnd(benchmark::State& state) {
    TBidPanel& panel = PanelAtTop(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Press(panel, Qt::Key_Home, Qt::ControlModifier);
        state.ResumeTiming();
        Press(panel, Qt::Key_End, Qt::ControlModifier);
        Paint(panel);
    }
}
BENCHMARK(BM_CtrlEnd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The thumb dragged to the middle of the bar and let go.
void BM_ThumbToMiddle(benchmark::State& state) {
    TBidPanel& panel = PanelAtTop(state.range(0));
    QScrollBar* bar = panel.ScrollBar();
    const int middle = bar->maximum() / 2;
    int step = 0;
    for (auto _ : state) {
        bar->setSliderDown(true);
        bar->setSliderPosition(middle + (step++ & 1)); // a new position each time
        bar->setSliderDown(false);
        Paint(panel);
    }
}
BENCHMARK(BM_ThumbToMiddle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
