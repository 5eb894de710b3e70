// The main window's commands over the bill and the project: calculating a part (F3) and showing
// the result, price entry on the cursor row in both input modes with the amount limits, the input
// mode dialog, find moving the panel, and the project information reaching the window.
#include "app/Fm_BidMain.h"
#include "base/num_text.h"
#include "bill/amount_check.h"
#include "bill/calculation.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "data/mem_file.h"
#include "gui/NumberEdit.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/bill/Fm_BidFixPrice.h"
#include "gui/bill/Fm_BidInputType.h"
#include "gui/bill/Fm_BidLineInsert.h"
#include "gui/disk/Fm_BidDisk.h"
#include "gui/gui_setup.h"
#include "gui/project/Fm_BidFilter.h"
#include "gui/project/Fm_BidFind.h"
#include "gui/project/Fm_BidJungBo.h"
#include "gui/report/Fm_BidRpt.h"
#include "tests/gui/bid_window_fixture.h"
#include "tests/gui/wired_window.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <array>
#include <string>

using namespace zel;
using namespace zel::test;

namespace {

// The eight price fields of a bill row, in this order.
const char* const kPriceFields[8] = {"F_MA0", "F_LA0", "F_EQ0", "F_PRIC", "F_MA", "F_LA", "F_EQ", "F_COST"};
using Prices = std::array<double, 8>;

Prices ReadPrices(TZelTable& t, long rec) {
    t.Go(rec);
    Prices p{};
    for (int i = 0; i < 8; ++i)
        p[static_cast<std::size_t>(i)] = t.GetDouble(kPriceFields[i]);
    return p;
}

// Writes fields of a record as a command of the program would, and shows the page again.
void SetFields(TBidPanel& panel, long rec, std::initializer_list<std::pair<const char*, double>> numbers,
               const char* sw3 = nullptr) {
    TZelTable& t = panel.Bid();
    {
        TableCommand command(t);
        t.Go(rec);
        for (const auto& [field, value] : numbers)
            t.SetDouble(field, value);
        if (sw3)
            t.SetString("F_3SW", sw3);
        t.Post();
    }
    panel.RefreshTotals();
}

// The first record of the panel's view after position `after` that satisfies pred.
template <class Pred> long FindRecord(TBidPanel& panel, long after, Pred pred) {
    TZelTable& t = panel.Bid();
    t.GoTop();
    t.Skip(after);
    for (; !t.Eof(); t.Skip(1))
        if (pred(t))
            return t.RecNo();
    return 0;
}

bool PlainPricedRow(TZelTable& t) {
    return RowKind(t) == kKindPriced && t.GetString("F_LVL") != "0" && VarToTrimStr(t.GetString("F_3SW")) != "*";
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

void SetInputMode(TFm_BidMain& w, bool unitPrice) {
    if (w.Session().unitPriceMode != unitPrice)
        w.C_Sbt_LMEClick();
}

// Keys reach the window's shortcuts once the window is active and the grid has the focus.
void FocusGrid(TFm_BidMain& w) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.BidPanel()->XGrid()->setFocus();
}

QString AmountCell(TBidPanel& panel, int row) {
    return panel.XGrid()->Cells(panel.XGrid()->ColumnOf(TZelGrid::ColAmount), row);
}

} // namespace

class WindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // F3 on the detail of a single-works bid written by another tool: the whole bill is priced
    // as the rules give it, and the window shows and reports the total.
    void CalculateSingleWorks() {
        MessageRecorder rec;
        TempDir dir;
        CopyFixture("single", dir.path());
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        QCOMPARE(panel.View(), BillView::Detail);
        // The page scrolled down some rows, the cursor on its fifth row.
        panel.Bid().GoTop();
        panel.Bid().Skip(7);
        panel.GoToRecord(panel.Bid().RecNo());
        panel.XGrid()->SetRow(5);
        const long top = panel.List(1).recNo;
        const long current = panel.CurrentRecNo();

        FocusGrid(*w);
        QTest::keyClick(panel.XGrid(), Qt::Key_F3);

        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Info);
        QCOMPARE(rec.messages[0].text, std::string("전체금액계산 완료 ( 총입찰금액: 2,190,225,708 )"));
        QCOMPARE(LabelText(*w, "lbl_tot"), QStringLiteral("2,190,225,708"));
        QCOMPARE(ReadMemVar((dir / "BID.MEM").string(), "CMN_IPMT"), std::string("2190225708"));
        QVERIFY(!QApplication::overrideCursor());
        // The detail is shown again from the same rows, the cursor on the same row, under its own
        // filter, with the new amounts.
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QCOMPARE(panel.View(), BillView::Detail);
        QCOMPARE(panel.Bid().QueryExpression(), panel.FilterExpression());
        QCOMPARE(panel.List(1).recNo, top);
        QCOMPARE(panel.XGrid()->Row(), 5);
        QCOMPARE(panel.CurrentRecNo(), current);
        QCOMPARE(LabelText(*w, "C_LBL_Position"), QStringLiteral("[5/%1]").arg(panel.PageRows()));
        TZelTable& t = panel.Bid();
        for (int r = 1; r <= panel.PageRows() && panel.List(r).HoldsRecord(); ++r) {
            t.Go(panel.List(r).recNo);
            QCOMPARE(panel.List(r).cost, t.GetDouble("F_COST"));
        }
        QVERIFY(t.Seek("U    118"));
        QCOMPARE(t.GetDouble("F_COST"), 2502.0);
    }

    // F3 (here the summary tab's button) on the overall summary calculates the part of the selected
    // summary row, writes its totals on that row and shows the summary again.
    void CalculateFromTheOverallSummary() {
        MessageRecorder rec;
        TempDir dir;
        CopyFixture("composite", dir.path());
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        QCOMPARE(panel.View(), BillView::Summary);
        panel.XGrid()->SetRow(3);
        QCOMPARE(panel.List(3).part, std::string("T3"));

        Control<QToolButton>(*w, "SpeedButton1")->click();

        QCOMPARE(w->Session().currentPart, std::string("3"));
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, CalculationDoneMessage(1130112618.0L + 172595148 + 893199317));
        QCOMPARE(LabelText(*w, "lbl_tot"), QStringLiteral("2,195,907,083"));
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Chong"));
        QCOMPARE(panel.View(), BillView::Summary);
        QCOMPARE(panel.Bid().QueryExpression(), panel.FilterExpression());
        int summaryRow = 0;
        for (int r = 1; r <= panel.PageRows(); ++r)
            if (panel.List(r).part == "T3")
                summaryRow = r;
        QVERIFY(summaryRow > 0);
        QCOMPARE(panel.List(summaryRow).cost, 1130112618.0);
        QCOMPARE(AmountCell(panel, summaryRow), QStringLiteral("1130112618"));
        // The selection stays on the part: F3 again calculates the same part.
        QCOMPARE(panel.XGrid()->Row(), 3);
        QCOMPARE(LabelText(*w, "C_LBL_Part"),
                 QStringLiteral("[%1]").arg(panel.XGrid()->Cells(1, 3).trimmed()));
        FocusGrid(*w);
        QTest::keyClick(panel.XGrid(), Qt::Key_F3);
        QCOMPARE(w->Session().currentPart, std::string("3"));
        QCOMPARE(rec.messages.size(), std::size_t(2));
        QCOMPARE(rec.messages[1].text, rec.messages[0].text);
        QCOMPARE(panel.XGrid()->Row(), 3);
    }

    // 전체 계산 (Shift+F3 or the menu 작업) in both work types: every part calculated under one
    // progress display, BID.MEM with the grand total, the completion message, and the panel on
    // the same tab, rows and cursor row as before.
    void CalculateEveryPart_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("tab"); // 0 총괄집계, 1 공사집계, 2 공사내역
        QTest::addColumn<QString>("total");
        QTest::newRow("composite, key, detail") << "composite" << true << 2 << "1522718801";
        QTest::newRow("composite, menu, summary") << "composite" << false << 0 << "1522718801";
        QTest::newRow("composite, key, construction") << "composite" << true << 1 << "1522718801";
        QTest::newRow("single, key, detail") << "single" << true << 2 << "2190225708";
    }
    void CalculateEveryPart() {
        QFETCH(QString, fixture);
        QFETCH(bool, byKey);
        QFETCH(int, tab);
        QFETCH(QString, total);
        MessageRecorder rec;
        TempDir dir;
        CopyFixture(fixture.toStdString(), dir.path());
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        if (tab == 0) {
            panel.XGrid()->SetRow(2);
        } else {
            if (fixture == QStringLiteral("composite")) {
                panel.XGrid()->SetRow(2);
                // leaving the summary takes part 2
                Control<QTabWidget>(*w, "C_Pct_Main")->setCurrentIndex(tab);
            } else if (tab == 1) {
                w->MenuItem22Click();
            }
            if (tab == 2) {
                panel.Bid().GoTop();
                panel.Bid().Skip(4);
                panel.GoToRecord(panel.Bid().RecNo());
            }
            panel.XGrid()->SetRow(3);
        }
        const QString shownTab = ActiveTab(*w);
        const BillView view = panel.View();
        const std::string part = w->Session().currentPart;
        const long top = panel.List(1).recNo;
        const int row = panel.XGrid()->Row();
        QVERIFY(!CheckAmounts(w->Session()).UpToDate());

        CountingSink progress;
        if (byKey) {
            FocusGrid(*w);
            QTest::keyClick(panel.XGrid(), Qt::Key_F3, Qt::ShiftModifier);
        } else {
            w->CommandAction(TFm_BidMain::Command::CalculateAll)->trigger();
        }

        QCOMPARE(progress.opened, 1);
        QCOMPARE(progress.closed, 1);
        QCOMPARE(progress.lastHeadline, std::string(kCalculateAllHeadline));
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Info);
        QCOMPARE(QString::fromStdString(rec.messages[0].text),
                 QString::fromStdString(CalculationDoneMessage(total.toDouble())));
        QCOMPARE(QString::fromStdString(ReadMemVar((dir / "BID.MEM").string(), "CMN_IPMT")), total);
        QCOMPARE(LabelText(*w, "lbl_tot"), QString::fromStdString(FormatThousands(total.toDouble())));
        QVERIFY(CheckAmounts(w->Session()).UpToDate());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(ActiveTab(*w), shownTab);
        QCOMPARE(panel.View(), view);
        QCOMPARE(w->Session().currentPart, part);
        QCOMPARE(panel.Bid().QueryExpression(), panel.FilterExpression());
        QCOMPARE(panel.List(1).recNo, top);
        QCOMPARE(panel.XGrid()->Row(), row);
        TZelTable& t = panel.Bid();
        for (int r = 1; r <= panel.PageRows() && panel.List(r).HoldsRecord(); ++r) {
            t.Go(panel.List(r).recNo);
            QCOMPARE(panel.List(r).cost, t.GetDouble("F_COST"));
        }
    }

    // Before a report and before the submission copy, amounts not calculated bring the question:
    // 예 calculates every part and goes on, 아니오 goes on as it is, 취소 stops. Calculated, the
    // command goes on without it.
    void AskedBeforeTheBidLeaves_data() {
        QTest::addColumn<bool>("report"); // false: the diskette
        QTest::addColumn<int>("answer");
        for (bool report : {true, false}) {
            const char* name = report ? "report" : "diskette";
            QTest::addRow("%s, yes", name) << report << int(MsgAnswer::Yes);
            QTest::addRow("%s, no", name) << report << int(MsgAnswer::No);
            QTest::addRow("%s, cancel", name) << report << int(MsgAnswer::Cancel);
        }
    }
    void AskedBeforeTheBidLeaves() {
        QFETCH(bool, report);
        QFETCH(int, answer);
        TempDir dir;
        CopyFixture("composite", dir.path());
        // The dialog of the command is closed whenever it is open (it opens after the calculation,
        // whose progress display lets timers run).
        int dialogs = 0;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<Tfm_BidRpt*>(modal); d && report) {
                ++dialogs;
                d->reject();
            } else if (auto* disk = qobject_cast<TFm_BidDisk*>(modal); disk && !report) {
                ++dialogs;
                disk->C_BBT_ConfirmCancel->click();
            }
        });
        watch.start();
        MessageRecorder rec;
        auto w = OpenWiredWindow(dir.path());
        QAction* command = w->CommandAction(report ? TFm_BidMain::Command::Report : TFm_BidMain::Command::Diskette);
        const std::string total = ReadMemVar((dir / "BID.MEM").string(), "CMN_IPMT");

        rec.QueueAnswer(MsgAnswer(answer));
        command->trigger();
        QTRY_COMPARE(dialogs, answer == int(MsgAnswer::Cancel) ? 0 : 1);
        QVERIFY(!rec.messages.empty());
        QCOMPARE(rec.messages[0].kind, MsgKind::Confirm);
        QCOMPARE(rec.messages[0].buttons, MsgButtons::YesNoCancel);
        QCOMPARE(rec.messages[0].text, std::string("계산되지 않은 금액이 있습니다. 전체 계산 후 진행하시겠습니까?"));
        if (answer == int(MsgAnswer::Yes)) {
            QCOMPARE(rec.messages.size(), std::size_t(2));
            QCOMPARE(rec.messages[1].text, CalculationDoneMessage(1522718801));
            QVERIFY(CheckAmounts(w->Session()).UpToDate());
            // Calculated, the next time goes on without a question.
            command->trigger();
            QTRY_COMPARE(dialogs, 2);
            QCOMPARE(rec.messages.size(), std::size_t(2));
        } else {
            QCOMPARE(rec.messages.size(), std::size_t(1));
            QCOMPARE(ReadMemVar((dir / "BID.MEM").string(), "CMN_IPMT"), total);
            QVERIFY(!CheckAmounts(w->Session()).UpToDate());
        }
        QVERIFY(w->Session().table->Active());
    }

    // Price entry on a detail row in both input modes: what is booked, what the limits refuse
    // (the row then keeps its prices), and where the cursor goes.
    void PriceEntry_data() {
        QTest::addColumn<bool>("unitPrice");
        QTest::addColumn<int>("start");  // 0 Enter on the grid, 1 the edit button, 2 F7, 3 the pop-up item
        QTest::addColumn<bool>("lastRow"); // the cursor on the last row of the page
        QTest::addColumn<double>("qty");
        QTest::addColumn<QList<double>>("entered"); // empty: the dialog is cancelled
        QTest::addColumn<QString>("message");       // the refusal; "F_COST" an error naming the field
        QTest::addColumn<QList<double>>("booked");  // F_MA0 .. F_COST afterwards; empty: unchanged

        const QString above = QString::fromUtf8("금액이 1조원을 초과했습니다.\n\r금액은 1조원을 초과할 수없습니다");
        const QString below = QString::fromUtf8("금액이 -1조원보다 적습니다.\n\r금액은 -1조원이상이어야 합니다.");
        using L = QList<double>;
        QTest::newRow("unit price booked as material") << true << 0 << false << 3.0 << L{1500} << QString()
                                                       << L{1500, 0, 0, 1500, 4500, 0, 0, 4500};
        QTest::newRow("unit price: exactly the limit") << true << 1 << false << 3.0 << L{333333333333} << QString()
                                                       << L{333333333333, 0, 0, 333333333333, 999999999999, 0,
                                                            0, 999999999999};
        QTest::newRow("unit price above the limit") << true << 2 << false << 2.0 << L{500000000000} << above << L{};
        QTest::newRow("unit price below the limit") << true << 3 << false << 2.0 << L{-500000000000} << below << L{};
        QTest::newRow("unit price cancelled, last row") << true << 0 << true << 2.0 << L{} << QString() << L{};
        QTest::newRow("unit price on the last row") << true << 0 << true << 2.5 << L{1001} << QString()
                                                    << L{1001, 0, 0, 1001, 2502, 0, 0, 2502};
        QTest::newRow("split cancelled") << false << 2 << false << 2.0 << L{} << QString() << L{};
        QTest::newRow("split booked") << false << 0 << false << 1.5 << L{1001, 333, 1} << QString()
                                      << L{1001, 333, 1, 1335, 1502, 499, 1, 2002};
        QTest::newRow("split: exactly the limit") << false << 1 << false << 3.0 << L{333333333333, 0, 0} << QString()
                                                  << L{333333333333, 0, 0, 333333333333, 999999999999, 0, 0,
                                                       999999999999};
        QTest::newRow("split: labour above the limit") << false << 2 << false << 2.0 << L{1, 500000000000, 0}
                                                       << above << L{};
        QTest::newRow("split: expense below the limit") << false << 0 << false << 2.0 << L{0, 0, -500000000000}
                                                        << below << L{};
        QTest::newRow("split: the upper limit is tested first") << false << 0 << false << 2.0
                                                                << L{-500000000000, 0, 500000000000} << above << L{};
        QTest::newRow("split on the last row") << false << 0 << true << 2.0 << L{10, 20, 30} << QString()
                                               << L{10, 20, 30, 60, 20, 40, 60, 120};
        // Each part within the limit, their sum too wide for the amount field: refused by the table.
        QTest::newRow("split: total too wide for F_COST") << false << 0 << false << 2.0
                                                          << L{400000000000, 400000000000, 0} << "F_COST" << L{};
    }

    void PriceEntry() {
        QFETCH(bool, unitPrice);
        QFETCH(int, start);
        QFETCH(bool, lastRow);
        QFETCH(double, qty);
        QFETCH(QList<double>, entered);
        QFETCH(QString, message);
        QFETCH(QList<double>, booked);

        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 120);
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        SetInputMode(*w, unitPrice);
        const int p = panel.PageRows();
        const long target = FindRecord(panel, p, PlainPricedRow);
        QVERIFY(target > 0);
        SetFields(panel, target,
                  {{"F_QQTY", qty}, {"F_MA0", 4}, {"F_LA0", 700}, {"F_EQ0", 5}, {"F_PRIC", 709}, {"F_MA", 0},
                   {"F_LA", 0}, {"F_EQ", 0}, {"F_COST", 0}});
        const Prices before = ReadPrices(panel.Bid(), target);
        const int row = lastRow ? p : 1;
        PlaceOnRow(panel, target, row);
        const long top = panel.List(1).recNo;
        const long next = panel.List(2).recNo;

        QList<double> shown;
        bool opened = false;
        auto fill = [&](auto* dialog, std::initializer_list<TNumberEdit*> fields) {
            opened = true;
            int i = 0;
            for (TNumberEdit* f : fields) {
                shown << f->Value();
                if (i < entered.size())
                    f->SetValue(entered[i]);
                ++i;
            }
            if (entered.isEmpty())
                dialog->reject();
            else
                dialog->accept();
        };
        if (start == 2)
            FocusGrid(*w); // before the timer is armed: waiting runs the event loop
        if (unitPrice)
            OnNextModal<Tfm_BidLineInsert>([&](Tfm_BidLineInsert* d) { fill(d, {d->C_NED_PRIC}); });
        else
            OnNextModal<Tfm_BidFixPrice>([&](Tfm_BidFixPrice* d) { fill(d, {d->C_NED_ma, d->C_NED_La, d->C_NED_Eq}); });
        switch (start) {
        case 0: QTest::keyClick(panel.XGrid(), Qt::Key_Return); break;
        case 1: Control<QToolButton>(*w, "C_Sbt_Mod")->click(); break;
        case 2: QTest::keyClick(panel.XGrid(), Qt::Key_F7); break;
        default: Control<QMenu>(*w, "C_Mnu_Detail")->actions().at(0)->trigger(); break;
        }

        QVERIFY(opened);
        const QList<double> rowPrices = unitPrice ? QList<double>{709} : QList<double>{4, 700, 5};
        QCOMPARE(shown, rowPrices);
        const Prices after = ReadPrices(panel.Bid(), target);
        if (booked.isEmpty()) {
            QCOMPARE(after, before);
        } else {
            for (int i = 0; i < 8; ++i)
                QVERIFY2(after[static_cast<std::size_t>(i)] == booked[i], kPriceFields[i]);
        }
        if (message.isEmpty()) {
            QVERIFY(rec.messages.empty());
        } else if (message == QStringLiteral("F_COST")) {
            // An error of the table ends the command where it stood.
            QCOMPARE(rec.messages.size(), std::size_t(1));
            QCOMPARE(rec.messages[0].kind, MsgKind::Error);
            QVERIFY(rec.messages[0].text.find("F_COST") != std::string::npos);
            QCOMPARE(panel.CurrentRecNo(), target);
            return;
        } else {
            QCOMPARE(rec.messages.size(), std::size_t(1));
            QCOMPARE(rec.messages[0].kind, MsgKind::Warning);
            QCOMPARE(QString::fromStdString(rec.messages[0].text), message);
        }
        // Cancelled (Esc), the cursor stays on the row. Otherwise the page shows the row as it stands
        // now, and the cursor has moved on by one row: on the last row of the page the page has
        // scrolled instead.
        if (entered.isEmpty()) {
            QCOMPARE(panel.XGrid()->Row(), row);
            QCOMPARE(panel.List(1).recNo, top);
            QCOMPARE(panel.CurrentRecNo(), target);
        } else if (lastRow) {
            QCOMPARE(panel.XGrid()->Row(), p);
            QCOMPARE(panel.List(1).recNo, next);
            QCOMPARE(panel.List(p - 1).recNo, target);
            QCOMPARE(panel.List(p - 1).cost, after[7]);
        } else {
            QCOMPARE(panel.XGrid()->Row(), row + 1);
            QCOMPARE(panel.List(1).recNo, top);
            QCOMPARE(panel.List(row).cost, after[7]);
        }
        panel.Bid().Go(panel.CurrentRecNo());
        QCOMPARE(LabelText(*w, "Tot_Pric").toStdString(), ReadRowPrices(panel.Bid())[7]);
    }

    // Rows that take no price, and rows with a fixed unit price, open no dialog: the cursor only
    // moves on (scrolling on the last row of the page).
    void RowsWithoutPriceEntryOnlyMoveTheCursor() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 120);
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        const int p = panel.PageRows();
        const long noQty = FindRecord(panel, p, PlainPricedRow);
        SetFields(panel, noQty, {{"F_QQTY", 0}});
        panel.Bid().Go(noQty);
        QCOMPARE(RowKind(panel.Bid()), kKindNoQtyInside);
        const long fixed = FindRecord(panel, p + 5, PlainPricedRow);
        SetFields(panel, fixed, {}, "*");
        QVERIFY(noQty > 0 && fixed > 0);

        bool opened = false;
        for (bool unitPrice : {true, false}) {
            SetInputMode(*w, unitPrice);
            for (long target : {noQty, fixed}) {
                for (int row : {1, p}) {
                    const Prices before = ReadPrices(panel.Bid(), target);
                    PlaceOnRow(panel, target, row);
                    const long second = panel.List(2).recNo;
                    OnNextModal<QDialog>([&](QDialog* d) {
                        opened = true;
                        d->reject();
                    });
                    QTest::keyClick(panel.XGrid(), Qt::Key_Return);
                    QCoreApplication::processEvents();
                    QCOMPARE(ReadPrices(panel.Bid(), target), before);
                    if (row == 1) {
                        QCOMPARE(panel.XGrid()->Row(), 2);
                    } else {
                        QCOMPARE(panel.XGrid()->Row(), p);
                        QCOMPARE(panel.List(1).recNo, second);
                    }
                }
            }
        }
        QVERIFY(!opened);
        QVERIFY(rec.messages.empty());
    }

    // The input mode dialog opens on the window's mode; "확인" sets the chosen mode with its
    // captions, "취소" changes nothing.
    void InputModeDialog() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 30);
        auto w = OpenWiredWindow(dir.path());
        QAction* command = w->CommandAction(TFm_BidMain::Command::InputModeDialog);
        struct Step {
            bool chooseUnitPrice;
            bool ok;
            bool openedOnUnitPrice;
            bool unitPriceAfter;
        };
        const Step steps[] = {
            {false, true, true, false},  // to split
            {false, true, false, false}, // OK without a change keeps split
            {true, false, false, false}, // cancelled
            {true, true, false, true},   // back to the unit price
        };
        for (const Step& s : steps) {
            bool openedOnUnitPrice = !s.openedOnUnitPrice;
            OnNextModal<Tfm_BidInputType>([&](Tfm_BidInputType* d) {
                openedOnUnitPrice = d->rb_pric->isChecked();
                (s.chooseUnitPrice ? d->rb_pric : d->rb_lme)->setChecked(true);
                if (s.ok)
                    d->accept();
                else
                    d->reject();
            });
            command->trigger();
            QCOMPARE(openedOnUnitPrice, s.openedOnUnitPrice);
            QCOMPARE(w->Session().unitPriceMode, s.unitPriceAfter);
            QCOMPARE(Control<QToolButton>(*w, "C_Sbt_Mod")->text(),
                     s.unitPriceAfter ? QStringLiteral("단가입력/수정") : QStringLiteral("재노경입력/수정"));
            QCOMPARE(Control<QToolButton>(*w, "C_Sbt_Price")->isHidden(), !s.unitPriceAfter);
            QCOMPARE(Control<QToolButton>(*w, "C_Sbt_LME")->isHidden(), s.unitPriceAfter);
        }
        QVERIFY(rec.messages.empty());
    }

    // Find: a chosen row becomes the first row of the page with the cursor on it; a search
    // without a match leaves the panel where it was, the table on its cursor row.
    void FindMovesThePanelToTheChosenRow() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 120);
        auto w = OpenWiredWindow(dir.path());
        TBidPanel& panel = *w->BidPanel();
        TZelTable& t = panel.Bid();
        t.GoTop();
        t.Skip(70);
        const long wanted = t.RecNo();
        {
            TableCommand command(t);
            t.SetString("F_DES", Utf8ToCp949("찾기 시험 공종"));
            t.Post();
        }
        panel.RefreshTotals();
        panel.XGrid()->SetRow(4);

        auto search = [&](const QString& text, bool found, bool viaCtrlF) {
            OnNextModal<TFM_BidFind>([&, text, found](TFM_BidFind* find) {
                find->C_EDT_Find->setText(text);
                if (found)
                    OnNextModal<TFM_BidFilter>([](TFM_BidFilter* list) {
                        QTest::keyClick(list->C_STG_Find, Qt::Key_Return);
                    });
                find->C_Bbt_Ok->click();
            });
            if (viaCtrlF)
                QTest::keyClick(panel.XGrid(), Qt::Key_F, Qt::ControlModifier);
            else
                Control<QToolButton>(*w, "C_SBT_Find")->click();
        };

        const long top = panel.List(1).recNo;
        search(QStringLiteral("없는공종이름"), false, false);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, std::string("조건에 맞는 공종이 없습니다."));
        QCOMPARE(panel.List(1).recNo, top);
        QCOMPARE(panel.XGrid()->Row(), 4);
        QCOMPARE(t.RecNo(), panel.CurrentRecNo());

        search(QStringLiteral("시험공종"), true, true); // blanks are ignored
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(panel.XGrid()->Row(), 1);
        QCOMPARE(panel.List(1).recNo, wanted);
        QCOMPARE(LabelText(*w, "C_LBL_Bimok"), QStringLiteral("찾기 시험 공종"));
    }

    // Find in the whole bid: from the detail of part 1, the same name in parts 1 and 3 gives two
    // rows told apart by their part; the one of part 3 is shown on its detail, with rows above it.
    void FindInTheWholeBidShowsTheRowInItsPart() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 300, 3);
        auto w = OpenWiredWindow(dir.path());
        w->MenuItem23Click();
        TBidPanel& panel = *w->BidPanel();
        QCOMPARE(w->Session().currentPart, std::string("1"));
        TZelTable& t = panel.Bid();
        auto itemOfPart = [&t](const char* part, int nth) {
            for (long r = 1; r <= t.RecCount(); ++r) {
                t.Go(r);
                if (VarToTrimStr(t.GetString("F_PART")) == part && RowKind(t) == kKindPriced && --nth == 0)
                    return r;
            }
            return 0L;
        };
        const long inPart1 = itemOfPart("U1", 2);
        const long inPart3 = itemOfPart("U3", 10);
        QVERIFY(inPart1 > 0 && inPart3 > 0);
        {
            TableCommand command(t);
            for (long r : {inPart1, inPart3}) {
                t.Go(r);
                t.SetString("F_DES", Utf8ToCp949("Ascon 포장"));
                t.Post();
            }
        }
        panel.RefreshTotals();

        QStringList parts;
        QString count;
        OnNextModal<TFM_BidFind>([&](TFM_BidFind* find) {
            find->C_EDT_Find->setText(QStringLiteral("ASCON")); // Latin letters in any case
            find->C_CHK_WholeBid->setChecked(true);
            OnNextModal<TFM_BidFilter>([&](TFM_BidFilter* list) {
                for (int r = 0; r < list->C_STG_Find->rowCount(); ++r)
                    parts << list->C_STG_Find->item(r, 3)->text();
                count = list->C_LBL_Count->text();
                QTest::keyClick(list->C_STG_Find, Qt::Key_Down);
                QTest::keyClick(list->C_STG_Find, Qt::Key_Return);
            });
            find->C_Bbt_Ok->click();
        });
        Control<QToolButton>(*w, "C_SBT_Find")->click();
        QCOMPARE(parts, (QStringList{"1", "3"}));
        QCOMPARE(count, QStringLiteral("2건을 찾았습니다."));
        QVERIFY(rec.messages.empty());
        QCOMPARE(panel.View(), BillView::Detail);
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QCOMPARE(w->Session().currentPart, std::string("3"));
        QCOMPARE(panel.CurrentRecNo(), inPart3);
        QVERIFY(panel.XGrid()->Row() > 1); // its headings above it
        QCOMPARE(panel.FilterExpression(), std::string("F_PART=\"U3\""));
    }

    // The project information saved: the window shows the new work name and keeps the new
    // company name for the reports; cancelled, nothing changes.
    void ProjectInformationReachesTheWindow() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 60);
        auto w = OpenWiredWindow(dir.path());
        const QString oldName = LabelText(*w, "C_Lbl_Des");
        const std::string oldCompany = w->Session().companyName;

        OnNextModal<TFM_BidJungBo>([](TFM_BidJungBo* d) {
            d->C_EDT_DES->setText(QStringLiteral("취소될 공사명"));
            d->C_Bbt_Cancel->click();
        });
        Control<QToolButton>(*w, "C_Sbt_JungBo2")->click();
        QCOMPARE(LabelText(*w, "C_Lbl_Des"), oldName);
        QCOMPARE(w->Session().companyName, oldCompany);

        FocusGrid(*w);
        OnNextModal<TFM_BidJungBo>([](TFM_BidJungBo* d) {
            d->C_EDT_DES->setText(QStringLiteral("새 하수관로 공사"));
            d->C_EDT_COMP->setText(QStringLiteral("(주)새한건설"));
            d->C_Bbt_Ok->click();
        });
        QTest::keyClick(w->BidPanel()->XGrid(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(LabelText(*w, "C_Lbl_Des"), QStringLiteral("새 하수관로 공사"));
        QCOMPARE(w->Session().companyName, Utf8ToCp949("(주)새한건설"));
        QCOMPARE(ReadMemVar((dir / "BID.MEM").string(), "CMN_COMP"), Utf8ToCp949("(주)새한건설"));
        QVERIFY(rec.messages.empty());
    }
};

QTEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
