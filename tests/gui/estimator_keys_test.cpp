// The bill panel as an estimator works it: the mouse wheel over the rows and the scroll bar, the
// page and the columns following the window's size, prices typed straight into the 단가 cell, and
// F8 to the next item row without a price, with the counts in the status line.
#include "app/Fm_BidMain.h"
#include "base/num_text.h"
#include "bill/price_booking.h"
#include "bill/row_kind.h"
#include "bill/unpriced_rows.h"
#include "data/ZelTable.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/bill/Fm_BidFixPrice.h"
#include "gui/bill/GridPriceEditor.h"
#include "gui/gui_setup.h"
#include "tests/gui/bid_window_fixture.h"
#include "tests/gui/wired_window.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <QtTest>

using namespace zel;
using namespace zel::test;

namespace {

void Wheel(QWidget* target, int delta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Types the text as the user does: each key goes where the focus is (the grid, then the cell).
void Type(const QString& text) {
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

long Top(TBidPanel& panel) {
    return PositionOfRow(panel, 1);
}

// Every record of the bill (whatever the view) for which pred holds, in physical order.
template <class Pred> std::vector<long> Records(TBidPanel& panel, Pred pred) {
    TZelTable& t = panel.Bid();
    std::vector<long> out;
    for (long r = 1; r <= t.RecCount(); ++r) {
        t.Go(r);
        if (pred(t)) out.push_back(r);
    }
    return out;
}

bool ItemRow(TZelTable& t) {
    return RowKind(t) == kKindPriced && VarToTrimStr(t.GetString("F_3SW")) != "*";
}
std::string PartOf(TZelTable& t) {
    return VarToTrimStr(t.GetString("F_PART"));
}

// Gives every item row of the bill a unit price but the rows listed.
void PriceAllBut(TBidPanel& panel, const std::vector<long>& unpriced) {
    TZelTable& t = panel.Bid();
    const std::vector<long> items = Records(panel, ItemRow);
    TableCommand command(t);
    for (long r : items) {
        const bool keep = std::find(unpriced.begin(), unpriced.end(), r) != unpriced.end();
        t.Go(r);
        for (const char* f : {"F_PRIC", "F_MA0", "F_LA0", "F_EQ0"})
            t.SetDouble(f, keep ? 0 : (f[2] == 'P' ? 10 : 0));
        t.Post();
    }
}

void FocusGrid(TFm_BidMain& w) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.BidPanel()->XGrid()->setFocus();
}

// Shows rec on grid row `row` with the cursor on it.
void PlaceOnRow(TBidPanel& panel, long rec, int row) {
    TZelTable& t = panel.Bid();
    t.Go(rec);
    t.Skip(-(row - 1));
    panel.GoToRecord(t.RecNo());
    panel.XGrid()->SetRow(row);
    QCOMPARE(panel.CurrentRecNo(), rec);
}

} // namespace

class EstimatorKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // Three rows a notch over the rows and over the bar, half notches add up, the ends stop it,
    // and the bar's thumb always stands where the rows are, so a click on its track goes on from
    // there.
    void WheelScrollsTheRows() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 200);
        auto w = OpenWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        QScrollBar* bar = panel.ScrollBar();
        const int P = panel.PageRows();
        const long count = panel.Bid().Count();
        auto agree = [&] { return bar->value() == PositionOfRow(panel, panel.XGrid()->Row()); };

        Wheel(panel.XGrid()->viewport(), -120);
        QCOMPARE(Top(panel), 4L);
        QCOMPARE(panel.XGrid()->Row(), 1);
        QVERIFY(agree());
        Wheel(bar, -240);
        QCOMPARE(Top(panel), 10L);
        QVERIFY(agree());
        Wheel(panel.XGrid()->viewport(), -60);
        QCOMPARE(Top(panel), 10L);
        Wheel(panel.XGrid()->viewport(), -60);
        QCOMPARE(Top(panel), 13L);
        Wheel(bar, 120 * 10);
        QCOMPARE(Top(panel), 1L);
        QVERIFY(agree());
        // The track after the wheel: the page moves on from the rows shown.
        Wheel(bar, -120 * 5);
        QCOMPARE(Top(panel), 16L);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd); // cursor to the last row
        QCOMPARE(Top(panel), 16L);
        QCOMPARE(panel.XGrid()->Row(), P);
        QVERIFY(agree());
        // Down to the end: the last row of the bill on the last row of the page.
        Wheel(panel.XGrid()->viewport(), -120 * 100);
        QCOMPARE(Top(panel), count - P + 1);
        QVERIFY(panel.List(P).HoldsRecord());
        QVERIFY(agree());
        QVERIFY(rec.messages.empty());
    }

    // The page holds the rows the grid's height has room for, whole, and the columns fill its
    // width with 비고 in view; at a larger size there are more rows and a wider name column.
    void PageAndColumnsFollowTheWindowsSize() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 200);
        auto w = OpenWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        TZelGrid* g = panel.XGrid();
        int nameWidth = 0, rows = 0;
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080), QSize(800, 600)}) {
            w->resize(size);
            QTRY_COMPARE(w->size(), size);
            QCoreApplication::processEvents();
            const int P = panel.PageRows();
            QCOMPARE(P, g->RowsThatFit());
            QVERIFY(P > 5);
            const int viewport = g->viewport()->height();
            const QRect last = g->visualRect(g->model()->index(P - 1, 0));
            QVERIFY2(last.bottom() < viewport,
                     qPrintable(QStringLiteral("%1 rows in %2 px").arg(P).arg(viewport)));
            QVERIFY(viewport - last.bottom() < 2 * last.height()); // no room for another
            for (int r = 1; r <= P; ++r)
                QVERIFY(panel.List(r).HoldsRecord());
            // The columns fill the width: the remark column ends at the right edge.
            const int remark = g->ColumnOf(TZelGrid::ColRemark);
            const QRect remarkCell = g->visualRect(g->model()->index(0, remark));
            QVERIFY(remarkCell.right() < g->viewport()->width());
            QVERIFY(g->viewport()->width() - remarkCell.right() <= 4);
            const int name = g->columnWidth(g->ColumnOf(TZelGrid::ColName));
            if (size.width() == 1920) {
                QVERIFY(P > rows);
                QVERIFY(name > nameWidth);
            }
            nameWidth = name;
            rows = P;
        }
        QVERIFY(rec.messages.empty());
    }

    // A digit on an item row opens the 단가 cell for the price: Enter books it and moves to the
    // next item row; Esc drops it; a thirteenth digit is refused; an amount beyond the limit keeps
    // the cell open; a fixed-price row or a heading refuses the key.
    void PricesTypedInTheGrid() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 200);
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        QVERIFY(w->Session().unitPriceMode);
        FocusGrid(*w);
        TZelTable& t = panel.Bid();
        const std::vector<long> items = Records(panel, ItemRow);
        QVERIFY(items.size() > 10);
        const long target = items[3];
        PlaceOnRow(panel, target, 2);
        TGridPriceEditor* editor = panel.PriceEditor();

        Type(QStringLiteral("1500"));
        QVERIFY(editor->IsOpen());
        QCOMPARE(editor->Value(), 1500.0);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->IsOpen());
        t.Go(target);
        QCOMPARE(t.GetDouble("F_PRIC"), 1500.0);
        QCOMPARE(t.GetDouble("F_COST"), static_cast<double>(TruncWon(1500.0L * t.GetDouble("F_QQTY"))));
        // The cursor is on the next row that takes a price.
        const long next = panel.CurrentRecNo();
        t.Go(next);
        QVERIFY(next != target);
        QVERIFY(PriceEntryAllowed(t, BillView::Detail));
        // The page shows the booked price.
        for (int r = 1; r <= panel.PageRows(); ++r)
            if (panel.List(r).recNo == target)
                QCOMPARE(panel.XGrid()
                             ->Cells(panel.XGrid()->ColumnOf(TZelGrid::ColPrice), r)
                             .remove(QLatin1Char(',')),
                         QStringLiteral("1500"));

        // Esc: nothing booked, the cursor stays.
        const double before = (t.Go(next), t.GetDouble("F_PRIC"));
        Type(QStringLiteral("77"));
        QVERIFY(editor->IsOpen());
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->IsOpen());
        QCOMPARE(panel.CurrentRecNo(), next);
        t.Go(next);
        QCOMPARE(t.GetDouble("F_PRIC"), before);

        // A thirteenth digit: refused with a beep, the twelve stay.
        Type(QStringLiteral("1234567890123"));
        QVERIFY(editor->IsOpen());
        QCOMPARE(editor->Value(), 123456789012.0);
        QVERIFY(rec.beeps >= 1);
        QTest::keyClick(editor, Qt::Key_Escape);

        // An amount beyond the limit: the warning, the cell stays open for a correction.
        {
            TableCommand command(t);
            t.Go(next);
            t.SetDouble("F_QQTY", 10);
            t.Post();
        }
        panel.RefreshTotals();
        Type(QStringLiteral("200000000000"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Warning);
        QVERIFY(editor->IsOpen());
        t.Go(next);
        QCOMPARE(t.GetDouble("F_PRIC"), before);
        QTest::keyClick(editor, Qt::Key_Escape);

        // A fixed unit price and a heading refuse the key.
        {
            TableCommand command(t);
            t.Go(next);
            t.SetString("F_3SW", "*");
            t.Post();
        }
        panel.RefreshTotals();
        const int beeps = rec.beeps;
        QTest::keyClick(panel.XGrid(), Qt::Key_5);
        QVERIFY(!editor->IsOpen());
        QCOMPARE(rec.beeps, beeps + 1);
        QCOMPARE(w->statusBar()->currentMessage(),
                 QStringLiteral("단가고정 항목은 단가를 입력할 수 없습니다."));
        t.Go(next);
        QCOMPARE(t.GetDouble("F_PRIC"), before);
    }

    // In split mode a digit opens the split dialog with the digit as the material price.
    void DigitInSplitModeOpensTheSplitDialog() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 120);
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        w->C_Sbt_LMEClick();
        QVERIFY(!w->Session().unitPriceMode);
        FocusGrid(*w);
        const long target = Records(panel, ItemRow)[2];
        PlaceOnRow(panel, target, 3);
        double material = -1;
        OnNextModal<Tfm_BidFixPrice>([&](Tfm_BidFixPrice* d) {
            QTest::keyClick(d->C_NED_ma, Qt::Key_5);
            material = d->C_NED_ma->Value();
            d->accept();
        });
        QTest::keyClick(panel.XGrid(), Qt::Key_9);
        QCOMPARE(material, 95.0);
        panel.Bid().Go(target);
        QCOMPARE(panel.Bid().GetDouble("F_MA0"), 95.0);
        QVERIFY(!panel.PriceEditor()->IsOpen());
    }

    // F8 goes to the next item row without a price across parts, wraps with a note, and says so
    // when there is none; the status line counts the part's and the bid's unpriced rows.
    void F8GoesToTheNextUnpricedRow() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 300, 3);
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        const std::vector<long> part1 =
            Records(panel, [](TZelTable& t) { return ItemRow(t) && PartOf(t) == "U1"; });
        const std::vector<long> part3 =
            Records(panel, [](TZelTable& t) { return ItemRow(t) && PartOf(t) == "U3"; });
        QVERIFY(part1.size() > 5 && part3.size() > 5);
        const long a = part1[4], b = part3[2];
        PriceAllBut(panel, {a, b});
        w->MenuItem23Click(); // the detail of part 1; its counts are taken afresh
        FocusGrid(*w);
        QLabel* counts = Control<QLabel>(*w, "C_LBL_Unpriced");
        QCOMPARE(counts->text(), QStringLiteral("단가 없는 항목: 이 공사 1건 / 전체 2건"));

        QTest::keyClick(panel.XGrid(), Qt::Key_F8);
        QCOMPARE(panel.CurrentRecNo(), a);
        QCOMPARE(panel.View(), BillView::Detail);
        QTest::keyClick(panel.XGrid(), Qt::Key_F8);
        QCOMPARE(panel.CurrentRecNo(), b);
        QCOMPARE(w->Session().currentPart, std::string("3"));
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QVERIFY(panel.XGrid()->Row() > 1); // rows above it for context
        QCOMPARE(counts->text(), QStringLiteral("단가 없는 항목: 이 공사 1건 / 전체 2건"));
        QTest::keyClick(panel.XGrid(), Qt::Key_F8); // past the end: from the start again
        QCOMPARE(panel.CurrentRecNo(), a);
        QCOMPARE(w->statusBar()->currentMessage(),
                 QStringLiteral("내역의 끝에 이르러 처음부터 다시 찾았습니다."));
        QVERIFY(rec.messages.empty());

        // A price typed on it: the counts follow without a new view.
        Type(QStringLiteral("250"));
        QTest::keyClick(panel.PriceEditor(), Qt::Key_Return);
        QCOMPARE(counts->text(), QStringLiteral("단가 없는 항목: 이 공사 0건 / 전체 1건"));
        QTest::keyClick(panel.XGrid(), Qt::Key_F8);
        QCOMPARE(panel.CurrentRecNo(), b);
        Type(QStringLiteral("250"));
        QTest::keyClick(panel.PriceEditor(), Qt::Key_Return);
        QCOMPARE(counts->text(), QStringLiteral("단가 없는 항목: 이 공사 0건 / 전체 0건"));
        const long at = panel.CurrentRecNo();
        QTest::keyClick(panel.XGrid(), Qt::Key_F8);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, std::string("단가가 없는 항목이 없습니다."));
        QCOMPARE(panel.CurrentRecNo(), at);
    }
};

QTEST_MAIN(EstimatorKeysTest)
#include "estimator_keys_test.moc"
