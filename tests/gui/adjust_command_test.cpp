// The adjustment command of the main window (작업 > 금액 조정…): the dialog previews the plan
// without writing, refuses bad input with a warning, drops the preview when an input changes,
// changes nothing on 취소, and on 적용 books the plan, calculates, and shows the new total.
#include "app/Fm_BidMain.h"
#include "data/mem_file.h"
#include "gui/adjust/Fm_BidAdjust.h"
#include "gui/gui_setup.h"
#include "history/bill_history.h"
#include "tests/gui/bid_window_fixture.h"
#include "tests/gui/wired_window.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <filesystem>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

// Finds the command by its object name inside the 작업 menu; nullptr when it is missing, which the
// callers' QVERIFY reports.
QAction* AdjustAction(TFm_BidMain& w) {
    for (QAction* menu : w.menuBar()->actions())
        if (menu->text() == QStringLiteral("작업"))
            for (QAction* a : menu->menu()->actions())
                if (a->objectName() == QStringLiteral("AdjustClick")) return a;
    return nullptr;
}

QString Cell(const QTableWidget* t, int row, int column) {
    return t->item(row, column)->text();
}

} // namespace

class AdjustCommandTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the test slots, setting up the application they all share.
    void initTestCase() { SetUpApplication(*qApp); }

    void PreviewsThenCancelsOrApplies() {
        // The first pass cancels and the second applies, each on a fresh copy of the fixture so
        // neither pass sees the other's writes.
        for (const bool apply : {false, true}) {
            TempDir dir;
            CopyFixture("composite", dir.path());
            MessageRecorder rec;
            auto w = OpenWiredWindow(dir.path());
            QVERIFY(!w->StartFailed());
            QAction* action = AdjustAction(*w);
            QVERIFY(action);
            QCOMPARE(action->text(), QStringLiteral("금액 조정…"));
            QVERIFY(action->isEnabled());
            // The bytes and total from before are kept to prove that preview and cancel write
            // nothing, and to compare with the total the history stores.
            const std::string mem = ReadFileBytes(dir / "BID.MEM");
            const std::string totalBefore = ReadMemVar((dir / "BID.MEM").string(), "CMN_IPMT");

            bool checked = false;
            // checked is set only at the end, because a failing QVERIFY returns from this lambda
            // alone; the outer QVERIFY(checked) then reports it.
            auto check = [&](TFm_BidAdjust* d) {
                // Apply stays off until a preview has been made.
                QVERIFY(!d->C_Bbt_Apply->isEnabled());
                QVERIFY(d->C_Lst_Parts->isVisible());
                QCOMPARE(d->C_Lst_Parts->count(), 3);
                QCOMPARE(d->C_Lst_Parts->item(0)->text(), QStringLiteral("1 토목공사"));
                d->C_Rbt_Target->setChecked(true);
                d->C_Edt_Target->setText(QStringLiteral("1,400,000,000"));
                d->C_Chk_Exact->setChecked(true);
                d->C_Bbt_Preview->click();
                // Nothing written by the preview.
                QCOMPARE(ReadFileBytes(dir / "BID.MEM"), mem);
                QVERIFY(d->C_Bbt_Apply->isEnabled());
                const QTableWidget* t = d->C_Tbl_Totals;
                QCOMPARE(t->rowCount(), 4); // three parts and the bid
                QCOMPARE(Cell(t, 2, 0), QStringLiteral("3 기계설비공사"));
                QCOMPARE(Cell(t, 3, 0), QStringLiteral("총입찰금액"));
                QCOMPARE(Cell(t, 3, 1), QStringLiteral("1,522,718,801"));
                QCOMPARE(Cell(t, 3, 2), QStringLiteral("1,400,000,000"));
                QVERIFY2(d->C_Lbl_Plan->text().contains(QStringLiteral("조정률: 89.4708%")),
                         qPrintable(d->C_Lbl_Plan->text()));
                QVERIFY(d->C_Lbl_Plan->text().contains(QStringLiteral("나머지 항목: 3공종 순번 1072")));
                checked = true;
            };
            // Registered before trigger, because the dialog is modal and trigger returns only once
            // it has closed.
            OnNextModal<TFm_BidAdjust>([&](TFm_BidAdjust* d) {
                check(d);
                (checked && apply ? d->C_Bbt_Apply : d->C_Bbt_Cancel)->click();
            });
            action->trigger();
            QVERIFY(checked);
            // The cancel pass must leave BID.MEM byte for byte as it was, record no history and
            // show no message.
            if (!apply) {
                QCOMPARE(ReadFileBytes(dir / "BID.MEM"), mem);
                QVERIFY(ListHistory(dir.str()).empty());
                QVERIFY(rec.messages.empty());
                continue;
            }
            // The stored total has no separators, the label and the message show them, and exactly
            // one message is shown.
            QCOMPARE(ReadMemVar((dir / "BID.MEM").string(), "CMN_IPMT"), std::string("1400000000"));
            QCOMPARE(LabelText(*w, "lbl_tot"), QStringLiteral("1,400,000,000"));
            QCOMPARE(rec.messages.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(rec.messages[0].text),
                     QStringLiteral("금액 조정 완료 ( 총입찰금액: 1,400,000,000 )"));
            // The bid as it was is kept for undo.
            const std::vector<HistoryEntry> history = ListHistory(dir.str());
            // Applying records one history entry that holds the total from before the change.
            QCOMPARE(history.size(), std::size_t(1));
            QCOMPARE(history[0].caption, std::string("금액 조정"));
            QCOMPARE(history[0].total, totalBefore);
        }
    }

    // The single fixture has no parts, so the part list is hidden and the totals show only the
    // bid.
    void RefusesBadInputAndDropsAStalePreview() {
        TempDir dir;
        CopyFixture("single", dir.path());
        MessageRecorder rec;
        auto w = OpenWiredWindow(dir.path());
        QVERIFY(!w->StartFailed());
        bool checked = false;
        auto check = [&](TFm_BidAdjust* d) {
            QVERIFY(!d->C_Lst_Parts->isVisible()); // single works: no parts to choose
            d->C_Rbt_Rate->setChecked(true);
            struct Bad {
                QString text;
                const char* message;
            } bad[] = {{QStringLiteral("abc"), "조정률을 백분율로 입력하십시오"},
                       {QStringLiteral("0"), "조정률은 0%보다 커야 합니다."}};
            for (const Bad& b : bad) {
                // Cleared before each input, so exactly one warning is counted for each bad text.
                rec.messages.clear();
                d->C_Edt_Rate->setText(b.text);
                // Enter in the rate field starts the preview, so a bad rate is refused here as
                // well.
                QTest::keyClick(d->C_Edt_Rate, Qt::Key_Return); // Enter previews
                QCOMPARE(rec.messages.size(), std::size_t(1));
                QVERIFY2(rec.messages[0].text.find(b.message) != std::string::npos,
                         rec.messages[0].text.c_str());
                QVERIFY(!d->C_Bbt_Apply->isEnabled());
            }
            d->C_Edt_Rate->setText(QStringLiteral("90"));
            d->C_Bbt_Preview->click();
            QVERIFY(d->C_Bbt_Apply->isEnabled());
            QCOMPARE(d->C_Tbl_Totals->rowCount(), 1); // the bid only
            // A changed input drops the preview until the next one.
            d->C_Chk_Component[1]->setChecked(false);
            QVERIFY(!d->C_Bbt_Apply->isEnabled());
            QCOMPARE(d->C_Tbl_Totals->rowCount(), 0);
            checked = true;
        };
        OnNextModal<TFm_BidAdjust>([&](TFm_BidAdjust* d) {
            check(d);
            // Escape should close the dialog; reject() runs only if it is still shown, so that
            // trigger returns.
            QTest::keyClick(d, Qt::Key_Escape);
            if (d->isVisible()) d->reject();
        });
        AdjustAction(*w)->trigger();
        QVERIFY(checked);
        // Closing without applying records no history.
        QVERIFY(ListHistory(dir.str()).empty());
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the class with Q_OBJECT is declared
// in this file.
QTEST_MAIN(AdjustCommandTest)
#include "adjust_command_test.moc"
