// The 파일 menu's exchange commands in the window: exporting through the save dialog, importing
// prices from a sheet through the preview (가져오기 books and calculates, 취소 changes nothing), and
// the preview refusing a plan with bad cells.
#include "app/Fm_BidMain.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "exchange/bill_sheet.h"
#include "gui/exchange/Fm_BidImportPreview.h"
#include "tests/gui/bid_window_fixture.h"
#include "tests/gui/wired_window.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace zel;
using namespace zel::test;

namespace {

using C = CommandHost::Command;

// Chooses path in the next file dialog.
void ChooseInNextFileDialog(const std::filesystem::path& path) {
    // The lambda runs after this function has returned, so it captures path by value rather than
    // holding the caller's reference.
    OnNextModal<QFileDialog>([path](QFileDialog* d) {
        d->selectFile(QString::fromStdString(path.string()));
        // QFileDialog's accept is protected, so the call goes through QDialog's public interface.
        // It stays a virtual call, so the file dialog's own accept still runs and takes the
        // selected file.
        static_cast<QDialog*>(d)->accept();
    });
}

// Moves the session table's cursor to rec as a side effect. Any later code that reads the current
// record must position it again.
double PriceOf(TFm_BidMain& w, long rec) {
    w.Session().table->Go(rec);
    return w.Session().table->GetDouble("F_PRIC");
}

} // namespace

class ExchangeCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void exportThroughTheSaveDialog() {
        TempDir dir;
        CopyFixture("composite", dir / "bid");
        MessageRecorder rec;
        auto w = OpenWiredWindow(dir / "bid");
        QVERIFY(w->CommandAction(C::Export)->isEnabled());
        // The first prompt asks whether to calculate before exporting. Answering No exports the
        // stored amounts, and messages[0] checks that this prompt offered Yes, No and Cancel.
        rec.QueueAnswer(MsgAnswer::No); // the fixture's amounts are not calculated: export them as they are
        // Armed before trigger, because the save dialog is modal and trigger only returns once it
        // has closed.
        ChooseInNextFileDialog(dir / "out.csv");
        w->CommandAction(C::Export)->trigger();
        const std::string csv = ReadFileBytes(dir / "out.csv");
        // rfind starting at position 0 is a prefix test: the file must begin with exactly these
        // bytes and header, not merely contain them.
        QVERIFY(csv.rfind("\xEF\xBB\xBF공종,Lvl,공종명", 0) == 0);
        QCOMPARE(rec.messages.size(), std::size_t(2));
        QCOMPARE(rec.messages[0].buttons, MsgButtons::YesNoCancel);
        QCOMPARE(rec.messages[1].kind, MsgKind::Info);
        QVERIFY(rec.messages[1].text.find("내역을 내보냈습니다: ") == 0);
    }

    void importPreviewThenApplyOrCancel() {
        TempDir dir;
        CopyFixture("composite", dir / "bid");
        MessageRecorder rec;
        auto w = OpenWiredWindow(dir / "bid");
        // A row that takes a price, named by its texts in a small sheet.
        const BillSheet sheet = ReadBillSheet(*w->Session().table, w->Session().workType);
        const BillSheetRow* row = nullptr;
        for (const BillSheetRow& r : sheet.rows)
            if (r.kind == 3 && !r.fixedPrice && r.unitPrice != 4321 && !r.size.empty()) row = &r;
        QVERIFY(row);
        // The sheet names the row only by its texts, not by a record number, so the import has to
        // match it through them.
        WriteFileBytes(dir / "prices.csv",
                       "공종명,규격,단위,단가\n" + row->name + "," + row->size + "," + row->unit + ",4321\n");
        const double before = PriceOf(*w, row->recNo);

        // The cancelled round runs first, so it sees the original price. The accepted round
        // follows on the same window.
        for (bool accept : {false, true}) {
            OnNextModal<QFileDialog>([&](QFileDialog* d) {
                d->selectFile(QString::fromStdString((dir / "prices.csv").string()));
                // This handler is armed from inside the file dialog's handler, so it waits for the
                // preview that comes after the file choice and not for the file dialog itself.
                OnNextModal<TFm_BidImportPreview>([&](TFm_BidImportPreview* p) {
                    QVERIFY(p->ImportButton()->isEnabled());
                    QVERIFY(p->Tabs()->tabText(0).startsWith(QStringLiteral("단가를 넣을 행 (")));
                    // The tab title carries the row count; this check rules out an empty plan.
                    QVERIFY(!p->Tabs()->tabText(0).startsWith(QStringLiteral("단가를 넣을 행 (0)")));
                    accept ? p->ImportButton()->click() : p->reject();
                });
                static_cast<QDialog*>(d)->accept();
            });
            w->CommandAction(C::ImportPrices)->trigger();
            if (!accept) {
                QCOMPARE(PriceOf(*w, row->recNo), before);
                QVERIFY(rec.messages.empty());
            }
        }
        QCOMPARE(PriceOf(*w, row->recNo), 4321.0);
        // Only one message in total: the cancelled round added none, and the accepted round
        // reports the import and the full calculation together.
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QVERIFY(rec.messages[0].text.find("행의 단가를 가져왔습니다.\n전체금액계산 완료") !=
                std::string::npos);
        // A filled total label shows that the calculation after the import reached the window.
        QVERIFY(!LabelText(*w, "lbl_tot").isEmpty());
    }

    void previewRefusesAPlanWithErrors() {
        // The plan is built directly, with no file or window, so only the preview's reaction to
        // errors is under test.
        ImportPlan plan;
        plan.sourceLabel = "가격.csv";
        plan.changes.resize(2);
        // One error is enough to disable 가져오기, even though two changes are planned. The error tab
        // then comes before the change tab.
        plan.errors = {"셀 D2: 음수 단가는 가져올 수 없습니다 (-5)."};
        TFm_BidImportPreview p(plan);
        QVERIFY(!p.ImportButton()->isEnabled());
        QCOMPARE(p.Tabs()->tabText(0), QStringLiteral("오류 (1)"));
        QCOMPARE(p.Tabs()->tabText(1), QStringLiteral("단가를 넣을 행 (2)"));
        QVERIFY(p.Summary()->text().contains(QStringLiteral("오류가 있어 가져올 수 없습니다")));
    }
};

QTEST_MAIN(ExchangeCommandsTest)
#include "exchange_commands_test.moc"
