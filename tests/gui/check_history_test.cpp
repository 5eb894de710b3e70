// The check before submission and the restore in the main window: the findings in the check
// window, a finding's row shown by Enter or a double-click, a clean bid said so, and 편집 >
// 되돌리기… putting a saved state back byte for byte with the bid opened again.
#include "app/Fm_BidMain.h"
#include "bill/price_booking.h"
#include "bill/row_kind.h"
#include "check/submission_check.h"
#include "data/ZelTable.h"
#include "data/kept_files.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/check/Fm_BidCheck.h"
#include "gui/gui_setup.h"
#include "gui/history/Fm_BidHistory.h"
#include "history/bill_history.h"
#include "tests/gui/bid_window_fixture.h"
#include "tests/gui/wired_window.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_bids.h"
#include "tests/support/temp_dir.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

TFm_BidCheck* CheckWindow(TFm_BidMain& w) {
    return w.findChild<TFm_BidCheck*>(QStringLiteral("TFm_BidCheck"), Qt::FindDirectChildrenOnly);
}

// The record on the panel's cursor row.
long CursorRecord(TBidPanel& panel) {
    return panel.List(panel.XGrid()->Row()).recNo;
}

} // namespace

class CheckHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // Enter and a double-click on a finding show its row: the detail of its part, the row first on
    // the page with the cursor on it.
    void FindingShowsItsRow_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("last"); // the first finding of a detail row, or the last
        QTest::newRow("Enter, first") << true << false;
        QTest::newRow("double-click, last") << false << true;
    }
    void FindingShowsItsRow() {
        QFETCH(bool, byEnter);
        QFETCH(bool, last);
        MessageRecorder rec;
        TempDir dir;
        CopyFixture("composite", dir.path());
        CalculateEveryPart(dir.path());
        auto w = OpenWiredWindow(dir.path());
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Chong"));

        w->CommandAction(TFm_BidMain::Command::Check)->trigger();
        TFm_BidCheck* check = CheckWindow(*w);
        QVERIFY(check && check->isVisible());
        QVERIFY(rec.messages.empty());
        const std::vector<Finding> findings = check->Findings();
        QCOMPARE(findings.size(), CheckBeforeSubmission(w->Session()).size());
        int row = -1;
        for (int i = 0; i < static_cast<int>(findings.size()); ++i)
            if (findings[static_cast<std::size_t>(i)].field == "F_PRIC" && (row < 0 || last))
                row = i; // unpriced
        QVERIFY(row >= 0);
        const Finding f = findings[static_cast<std::size_t>(row)];
        QVERIFY(f.recNo > 0);

        QTableView* table = check->C_Tbl_Findings;
        const QModelIndex index = table->model()->index(row, 3);
        table->setCurrentIndex(index);
        table->scrollTo(index);
        if (byEnter) {
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            const QRect cell = table->visualRect(index);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        }
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QCOMPARE(w->Session().currentPart, f.part.substr(1));
        TBidPanel& panel = *w->BidPanel();
        QCOMPARE(panel.View(), BillView::Detail);
        QCOMPARE(panel.XGrid()->Row(), 1);
        QCOMPARE(CursorRecord(panel), f.recNo);
        QVERIFY(check->isVisible()); // kept beside the window for the next finding

        // The row priced and checked again: its finding is gone from the same window.
        panel.Bid().Go(f.recNo);
        ApplyUnitPrice(panel.Bid(), 1000);
        w->CommandAction(TFm_BidMain::Command::CalculateAll)->trigger();
        check->C_Bbt_Again->click();
        QCOMPARE(CheckWindow(*w), check);
        QCOMPARE(check->Findings().size(), findings.size() - 1);
    }

    void ACleanBidIsSaidToBeSo() {
        MessageRecorder rec;
        TempDir dir;
        WriteBill(dir / "BID.DBF",
                  {Row{"U", 1, "1"}.Nlvl("2").Des("토공").MissingNumbersAsZero(),
                   Row{"U", 2, "2"}.Des("터파기").Qty(3).Pric(100).Ma0(100).MissingNumbersAsZero(),
                   Row{"U", 3, "2"}.Des("되메우기").Qty(2).MissingNumbersAsZero()});
        WriteBidMem(dir.path(), "1");
        PriceAndCalculate(dir.path()); // the second row priced, BID.MEM with the total
        auto w = OpenWiredWindow(dir.path());
        w->CommandAction(TFm_BidMain::Command::Check)->trigger();
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Info);
        QCOMPARE(rec.messages[0].text, std::string("검사 결과 이상이 없습니다."));
        QVERIFY(!CheckWindow(*w));
    }

    // A state saved before a bulk change, the bill changed and calculated since: 되돌리기 puts both
    // files back byte for byte, the bid opened again as at start-up with the restored total, and
    // the state it replaced listed for undoing the restore.
    void RestorePutsTheSavedStateBack() {
        MessageRecorder rec;
        TempDir dir;
        CopyFixture("composite", dir.path());
        CalculateEveryPart(dir.path());
        auto w = OpenWiredWindow(dir.path());
        const QString savedTotal = LabelText(*w, "lbl_tot");
        const std::string saved = SaveBeforeBulkChange(w->Session(), {"adjust", "금액 조정"});
        QVERIFY(!saved.empty());
        const std::string dbf = ReadFileBytes(dir / "BID.DBF"), mem = ReadFileBytes(dir / "BID.MEM");

        TBidPanel* panel = w->BidPanel();
        TZelTable& t = *w->Session().table;
        const std::string view = t.QueryExpression();
        t.Query("");
        t.GoTop();
        while (!t.Eof() && t.GetString("F_PART")[0] != 'U')
            t.Skip();
        while (!t.Eof() && RowKind(t) != kKindPriced)
            t.Skip();
        ApplyUnitPrice(t, t.GetDouble("F_PRIC") + 12345);
        t.Query(view);
        w->CommandAction(TFm_BidMain::Command::CalculateAll)->trigger();
        QVERIFY(LabelText(*w, "lbl_tot") != savedTotal);
        const std::string changedMem = ReadFileBytes(dir / "BID.MEM");
        rec.messages.clear();

        OnNextModal<TFm_BidHistory>([](TFm_BidHistory* d) {
            QCOMPARE(d->C_Lst_Entries->topLevelItemCount(), 1);
            QCOMPARE(d->C_Lst_Entries->topLevelItem(0)->text(1), QStringLiteral("금액 조정"));
            QTest::keyClick(d->C_Lst_Entries, Qt::Key_Return);
        });
        w->CommandAction(TFm_BidMain::Command::History)->trigger();

        QCOMPARE(rec.messages.size(), std::size_t(2));
        QCOMPARE(rec.messages[0].kind, MsgKind::Confirm);
        QCOMPARE(rec.messages[1].kind, MsgKind::Info);
        QVERIFY(rec.messages[1].text.find("되돌렸습니다") != std::string::npos);
        QVERIFY(ReadFileBytes(dir / "BID.MEM") == mem);
        QVERIFY(w->Session().table->Active());
        QVERIFY(w->Session().table->Exclusive());
        QVERIFY(w->BidPanel() != panel);
        QCOMPARE(LabelText(*w, "lbl_tot"), savedTotal);
        w->Session().table->Flush();
        QVERIFY(ReadFileBytes(dir / "BID.DBF") == dbf);

        const std::vector<HistoryEntry> entries = ListHistory(dir.str());
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries[0].what, std::string("restore"));
        QVERIFY(ReadFileBytes(fs::path(HistoryFolder(dir.str())) / entries[0].name / "BID.MEM") ==
                changedMem);
    }

    void ADamagedEntryCannotBeChosen() {
        MessageRecorder rec;
        TempDir dir;
        CopyFixture("single", dir.path());
        auto w = OpenWiredWindow(dir.path());
        const std::string saved = SaveBeforeBulkChange(w->Session(), {"import", "단가 가져오기"});
        fs::remove(fs::path(HistoryFolder(dir.str())) / saved / "BID.DBF");
        const std::string dbf = ReadFileBytes(dir / "BID.DBF");
        bool enabled = true;
        OnNextModal<TFm_BidHistory>([&enabled](TFm_BidHistory* d) {
            enabled = d->C_Bbt_Restore->isEnabled();
            QVERIFY(d->C_Lst_Entries->topLevelItem(0)->text(3).startsWith(QStringLiteral("손상됨")));
            QTest::keyClick(d->C_Lst_Entries, Qt::Key_Return); // refused with a beep
            QVERIFY(d->isVisible());
            d->C_Bbt_Close->click();
        });
        w->CommandAction(TFm_BidMain::Command::History)->trigger();
        QVERIFY(!enabled);
        QVERIFY(rec.messages.empty());
        QVERIFY(ReadFileBytes(dir / "BID.DBF") == dbf);
        QVERIFY(w->Session().table->Active());
    }
};

QTEST_MAIN(CheckHistoryTest)
#include "check_history_test.moc"
