// The bill panel inside the main window: drill-down through the views, scrolling by keys and by
// its scroll bar, the page shown, and the colours of flagged and fixed-price rows.
#include "app/Fm_BidMain.h"
#include "bill/page_rows.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/gui_setup.h"
#include "tests/gui/bid_window_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using namespace zel;
using namespace zel::test;

class BidPanelTest : public QObject {
    Q_OBJECT

    // The grid row r shows the table row at position pos of the view, loaded as `load` says.
    static void CheckRow(TBidPanel& panel, int r, long pos, RowLoad load) {
        TZelTable& t = panel.Bid();
        t.GoTop();
        t.Skip(pos - 1);
        QVERIFY2(!t.Eof(), qPrintable(QStringLiteral("position %1").arg(pos)));
        const BillRow expected = ReadBillRow(t, panel.View(), load);
        QCOMPARE(panel.List(r).recNo, expected.record.recNo);
        for (int c = 0; c < kBillColumnCount; ++c)
            QCOMPARE(panel.XGrid()->Cells(panel.XGrid()->ColumnOf(static_cast<TZelGrid::LogicalColumn>(c)), r),
                     QString::fromStdString(expected.cells[static_cast<std::size_t>(c)]));
    }
    static long Top(TBidPanel& panel) { return PositionOfRow(panel, 1); }
    static void Key(TBidPanel& panel, int key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(panel.XGrid(), static_cast<Qt::Key>(key), mods);
    }
    // A record of the view whose row kind satisfies pred; 0 when none.
    template <class Pred> static long FindRecord(TBidPanel& panel, Pred pred) {
        TZelTable& t = panel.Bid();
        for (t.GoTop(); !t.Eof(); t.Skip(1))
            if (pred(t))
                return t.RecNo();
        return 0;
    }
    // Pixels of a red colour inside a cell.
    static int RedPixels(TBidPanel& panel, int logical, int row) {
        TZelGrid* g = panel.XGrid();
        const QRect cell = g->CellRect(g->ColumnOf(static_cast<TZelGrid::LogicalColumn>(logical)), row);
        const QImage image = g->grab(cell).toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
            }
        return red;
    }

private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void DrillDownFromSummaryToDetail() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 300, 3);
        auto w = OpenWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        panel.XGrid()->SetRow(2);
        Key(panel, Qt::Key_Return);
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Jib"));
        QCOMPARE(panel.View(), BillView::Construction);
        QCOMPARE(w->Session().currentPart, std::string("2"));
        for (int r = 1; r <= panel.PageRows() && panel.List(r).HoldsRecord(); ++r) {
            QCOMPARE(panel.List(r).part, std::string("U2"));
            QCOMPARE(panel.List(r).level.substr(1), std::string("*"));
            // page load of the construction summary: quantity 1, a unit always
            QCOMPARE(panel.XGrid()->Cells(panel.XGrid()->ColumnOf(TZelGrid::ColQty), r), QStringLiteral("1"));
            QVERIFY(!panel.XGrid()->Cells(panel.XGrid()->ColumnOf(TZelGrid::ColUnit), r).isEmpty());
        }
        QCOMPARE(LabelText(*w, "C_LBL_Position"), QStringLiteral("<집계장항목>"));

        // The third row of the construction summary is found in the detail and shown on top.
        panel.XGrid()->SetRow(3);
        const PageRecord chosen = panel.List(3);
        QVERIFY(chosen.HoldsRecord());
        Key(panel, Qt::Key_Return);
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QCOMPARE(panel.View(), BillView::Detail);
        QCOMPARE(panel.List(1).recNo, chosen.recNo);
        QVERIFY(Control<QFrame>(*w, "Pnl_DisMon")->isVisible());
        QVERIFY(rec.messages.empty());

        // A construction-summary row missing from the detail: the warning, the detail stays.
        Control<QAction>(*w, "MenuItem22Click")->trigger();
        w->Session().currentPart = "3";
        Key(panel, Qt::Key_Return);
        QCOMPARE(panel.View(), BillView::Detail);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Warning);
        QCOMPARE(rec.messages[0].text, std::string("내역에서 동일한 공종을 찾을 수 없습니다."));
        QCOMPARE(panel.List(1).part, std::string("U3"));
    }

    void KeysScrollAtThePageEdges() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 200);
        auto w = OpenWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        const int P = panel.PageRows();
        const long count = panel.Bid().Count();
        QCOMPARE(P, panel.XGrid()->RowsThatFit()); // the rows the window has room for
        QCOMPARE(count, 200L);
        QCOMPARE(panel.ScrollBar()->maximum(), 200);
        QCOMPARE(panel.XGrid()->Row(), 1);
        for (int r = 1; r <= P; ++r)
            CheckRow(panel, r, r, RowLoad::Page);

        Key(panel, Qt::Key_PageDown); // not on the last row: the cursor goes there
        QCOMPARE(panel.XGrid()->Row(), P);
        QCOMPARE(Top(panel), 1L);
        QCOMPARE(LabelText(*w, "C_LBL_Position").startsWith(QStringLiteral("[%1/%1]").arg(P)) ||
                     LabelText(*w, "C_LBL_Position") == QStringLiteral("<집계장항목>"),
                 true);
        Key(panel, Qt::Key_Down); // on the last row: one row in at the bottom
        QCOMPARE(panel.XGrid()->Row(), P);
        QCOMPARE(Top(panel), 2L);
        CheckRow(panel, 1, 2, RowLoad::Page);
        CheckRow(panel, P - 1, P, RowLoad::Page);
        CheckRow(panel, P, P + 1, RowLoad::Single);
        QCOMPARE(panel.ScrollBar()->value(), P + 1);
        Key(panel, Qt::Key_Space); // space on the last row scrolls too
        QCOMPARE(Top(panel), 3L);
        QCOMPARE(panel.ScrollBar()->value(), P + 2);

        Key(panel, Qt::Key_PageUp); // cursor to the first row
        QCOMPARE(panel.XGrid()->Row(), 1);
        QCOMPARE(Top(panel), 3L);
        Key(panel, Qt::Key_Up); // on the first row: one row in at the top
        QCOMPARE(Top(panel), 2L);
        CheckRow(panel, 1, 2, RowLoad::Single);
        QCOMPARE(panel.ScrollBar()->value(), 2);
        Key(panel, Qt::Key_Up);
        Key(panel, Qt::Key_Up); // at the first row of the bill: nothing moves
        QCOMPARE(Top(panel), 1L);
        QCOMPARE(panel.XGrid()->Row(), 1);

        Key(panel, Qt::Key_PageDown);
        Key(panel, Qt::Key_PageDown); // a page on
        QCOMPARE(Top(panel), 1L + P);
        QCOMPARE(panel.XGrid()->Row(), P);
        for (int r = 1; r <= P; ++r)
            CheckRow(panel, r, P + r, RowLoad::Page);
        Key(panel, Qt::Key_PageUp);
        Key(panel, Qt::Key_PageUp); // a page back
        QCOMPARE(Top(panel), 1L);

        Key(panel, Qt::Key_End, Qt::ControlModifier); // the last row alone at the top
        QCOMPARE(Top(panel), count);
        QCOMPARE(panel.XGrid()->Row(), 1);
        QVERIFY(!panel.List(2).HoldsRecord());
        QVERIFY(panel.XGrid()->Cells(1, 2).isEmpty());
        QCOMPARE(panel.ScrollBar()->value(), 200);
        Key(panel, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(Top(panel), 1L);
        QCOMPARE(panel.XGrid()->Row(), 1);

        // Page down near the end stops on the last row.
        panel.GoToRecord(panel.List(1).recNo);
        Key(panel, Qt::Key_End, Qt::ControlModifier);
        Key(panel, Qt::Key_Up); // the page before the last row
        QCOMPARE(Top(panel), count - 1);
        panel.XGrid()->SetRow(P);
        Key(panel, Qt::Key_PageDown);
        QCOMPARE(Top(panel), count);
        QVERIFY(rec.messages.empty());
    }

    void ScrollBarMovesThePage() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 200);
        auto w = OpenWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        QScrollBar* bar = panel.ScrollBar();
        const int P = panel.PageRows();

        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); // cursor one row down
        QCOMPARE(panel.XGrid()->Row(), 2);
        QCOMPARE(Top(panel), 1L);
        QCOMPARE(bar->value(), 2);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd); // cursor to the last row
        QCOMPARE(panel.XGrid()->Row(), P);
        QCOMPARE(Top(panel), 1L);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); // scrolls one row
        QCOMPARE(Top(panel), 2L);
        QCOMPARE(bar->value(), P + 1);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd); // a page on
        QCOMPARE(Top(panel), 2L + P);
        QCOMPARE(bar->value(), 2 * P + 1);
        bar->triggerAction(QAbstractSlider::SliderPageStepSub); // cursor to the first row
        QCOMPARE(panel.XGrid()->Row(), 1);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub); // scrolls one row back
        QCOMPARE(Top(panel), 1L + P);
        QCOMPARE(bar->value(), 1 + P);
        QVERIFY(panel.XGrid()->hasFocus() || !w->isActiveWindow());

        // Dragging the thumb: the row at its position becomes the first row of the page.
        bar->setSliderDown(true);
        bar->setSliderPosition(100);
        QCOMPARE(Top(panel), 1L + P); // nothing moves while dragging
        bar->setSliderDown(false);
        QCOMPARE(Top(panel), 100L);
        for (int r = 1; r <= P; ++r)
            CheckRow(panel, r, 99 + r, RowLoad::Page);
        QCOMPARE(bar->value(), 100);
        bar->setSliderDown(true);
        bar->setSliderPosition(0);
        bar->setSliderDown(false);
        QCOMPARE(Top(panel), 1L);
        QVERIFY(rec.messages.empty());
    }

    void EmptyViewShowsEmptyRows() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 60, 3);
        auto w = OpenWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        panel.ShowView(BillView::Detail, "9");
        QCOMPARE(panel.Bid().Count(), 0L);
        for (int r = 1; r <= panel.PageRows(); ++r) {
            QVERIFY(!panel.List(r).HoldsRecord());
            QVERIFY(panel.XGrid()->Rows(r).join(QString()).isEmpty());
        }
        Key(panel, Qt::Key_Down);
        Key(panel, Qt::Key_PageDown);
        Key(panel, Qt::Key_PageDown);
        Key(panel, Qt::Key_End, Qt::ControlModifier);
        Key(panel, Qt::Key_Return);
        QVERIFY(rec.messages.empty());
    }

    void EnterAndDoubleClickOnTheDetailStartPriceEntry() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 120);
        auto w = OpenWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        int edits = 0, finds = 0;
        Key(panel, Qt::Key_Return); // not wired yet: nothing
        w->WireCommand(TFm_BidMain::Command::EditPrice, [&] { ++edits; });
        w->WireCommand(TFm_BidMain::Command::Find, [&] { ++finds; });
        Key(panel, Qt::Key_Return);
        QCOMPARE(edits, 1);
        Key(panel, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(finds, 1);

        // Double-click: only rows that take a price.
        const long noQty = FindRecord(panel, [](TZelTable& t) { return RowKind(t) == 9 || RowKind(t) == 1; });
        const long priced = FindRecord(panel, [](TZelTable& t) { return RowKind(t) == 3; });
        QVERIFY(noQty > 0 && priced > 0);
        TZelGrid* g = panel.XGrid();
        const QPoint cellCentre = g->CellRect(1, 1).center() - g->viewport()->geometry().topLeft();
        panel.GoToRecord(noQty);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre);
        QCOMPARE(edits, 1);
        panel.GoToRecord(priced);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre);
        QCOMPARE(edits, 2);
        // The price panel shows the cursor row's prices.
        panel.Bid().Go(priced);
        QCOMPARE(LabelText(*w, "Tot_Unit").toStdString(), ReadRowPrices(panel.Bid())[3]);
    }

    // On a bid written by another tool: rows that take no price are red, a fixed unit price reads
    // "단가고정" in red in the remarks, other rows are not red.
    void FlaggedAndFixedPriceRowsAreRed() {
        MessageRecorder rec;
        TempDir dir;
        CopyFixture("single", dir.path());
        {
            // An item without a quantity (kind 9) and an item with a fixed unit price.
            TZelTable t;
            QVERIFY(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
            t.Go(37);
            t.SetDouble("F_QQTY", 0);
            t.Go(9);
            t.SetString("F_3SW", "*");
            t.Close();
        }
        auto w = OpenWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        auto fixedPrice = [](TZelTable& t) { return t.GetString("F_3SW") == "*"; };
        const long fixed = FindRecord(panel, [&](TZelTable& t) { return fixedPrice(t) && RowKind(t) == 3; });
        const long fixedGroup = FindRecord(panel, [&](TZelTable& t) { return fixedPrice(t) && RowKind(t) == 8; });
        const long plain = FindRecord(panel, [&](TZelTable& t) {
            return !fixedPrice(t) && RowKind(t) == 3 && t.GetString("F_BIGO").find_first_not_of(' ') != std::string::npos;
        });
        const long flagged = FindRecord(panel, [&](TZelTable& t) { return !fixedPrice(t) && IsWarningKind(RowKind(t)); });
        QVERIFY(fixed > 0 && fixedGroup > 0 && plain > 0 && flagged > 0);
        for (long recNo : {fixed, fixedGroup, plain, flagged}) {
            panel.Bid().Go(recNo);
            const bool warning = IsWarningKind(RowKind(panel.Bid()));
            panel.GoToRecord(recNo);
            panel.XGrid()->SetRow(2); // row 1 drawn without the cursor's colours
            QCOMPARE(panel.List(1).Warning(), warning);
            QCOMPARE(RedPixels(panel, TZelGrid::ColRemark, 1) > 0, recNo != plain);
            QCOMPARE(RedPixels(panel, TZelGrid::ColName, 1) > 0, warning);
        }
    }
};

QTEST_MAIN(BidPanelTest)
#include "bid_panel_test.moc"
