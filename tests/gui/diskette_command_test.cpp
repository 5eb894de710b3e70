// The diskette command of the main window: cancelled, nothing is copied and the bill stays open;
// confirmed, BID.DBF and BID.MEM reach the chosen drive byte for byte (a full medium keeps its old
// copies and gets no complete-looking partial file), and in every case the data is opened again
// as at start-up: the bill held exclusively, a new panel on the first tab.
#include "app/Fm_BidMain.h"
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/check/Fm_BidCheck.h"
#include "gui/disk/Fm_BidDisk.h"
#include "gui/gui_setup.h"
#include "tests/gui/wired_window.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_bids.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <string>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

QStringList Names(const fs::path& dir) {
    QStringList names;
    for (const auto& e : fs::directory_iterator(dir))
        names << QString::fromStdString(e.path().filename().string());
    names.sort();
    return names;
}

// Records the messages and, at the first one (the copy has ended, the data is not open again
// yet), whether the bill was open and what the data directory held. It also ends an injected
// write fault there, so the data is reopened on a disk that writes again.
class CopyWatcher : public MessageRecorder {
public:
    explicit CopyWatcher(fs::path data) : data_(std::move(data)) {}

    MsgAnswer Show(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        ClearWriteFault();
        if (messages.empty()) {
            const TZelTable* t = window ? window->Session().table.get() : nullptr;
            billOpen = t && t->Active();
            dataDbf = ReadFileBytes(data_ / "BID.DBF");
            dataMem = ReadFileBytes(data_ / "BID.MEM");
        }
        return MessageRecorder::Show(kind, text, buttons);
    }

    TFm_BidMain* window = nullptr;
    bool billOpen = true;
    std::string dataDbf, dataMem;

private:
    fs::path data_;
};

// Scratch directories for the data and the two drives, the drives named through the environment.
struct DiskDirs {
    TempDir root;
    fs::path data = root / "data";
    fs::path a = root / "floppy0";
    fs::path b = root / "floppy1";
    // priced: every row has its price, so the check before the copy finds nothing; otherwise the
    // rows the fixture leaves without a price are errors of the check. Calculated either way: no
    // question about the amounts before the copy.
    explicit DiskDirs(bool priced = true) {
        fs::create_directories(a);
        fs::create_directories(b);
        CopyFixture("composite", data);
        if (priced)
            PriceAndCalculate(data);
        else
            CalculateEveryPart(data);
        qputenv("ZELBID_DRIVE_A", QByteArray::fromStdString(a.string()));
        qputenv("ZELBID_DRIVE_B", QByteArray::fromStdString(b.string()));
    }
    ~DiskDirs() {
        qunsetenv("ZELBID_DRIVE_A");
        qunsetenv("ZELBID_DRIVE_B");
    }
};

// Answers the drive dialog: nothing = cancel, else the drive to choose.
void AnswerDriveDialog(char drive) {
    OnNextModal<TFm_BidDisk>([drive](TFm_BidDisk* d) {
        if (drive == 0) {
            d->C_BBT_ConfirmCancel->click();
            return;
        }
        (drive == 'B' ? d->C_Rbt_B : d->C_Rbt_A)->click();
        d->C_BBT_ConfirmRun->click();
    });
}

// The data opened again as at start-up: the bill held exclusively (another open fails), a new
// panel, the first tab of a composite bid showing the overall summary.
void CheckReopened(TFm_BidMain& w, TBidPanel* before, const fs::path& data) {
    QVERIFY(!w.StartFailed());
    QVERIFY(w.Session().closeConfirmation);
    TZelTable& bill = *w.Session().table;
    QVERIFY(bill.Active());
    QVERIFY(bill.Exclusive());
    TZelTable other;
    QVERIFY(!other.OpenTable(data.string(), "BID.DBF", "CDX"));
    QVERIFY(w.BidPanel() != nullptr);
    QVERIFY(w.BidPanel() != before);
    QCOMPARE(ActiveTab(w), QStringLiteral("C_Tsh_Chong"));
    QCOMPARE(w.BidPanel()->View(), BillView::Summary);
    QVERIFY(w.BidPanel()->List(1).HoldsRecord());
}

} // namespace

class DisketteCommandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void CancelCopiesNothing() {
        DiskDirs dirs;
        MessageRecorder rec;
        auto w = OpenWiredWindow(dirs.data);
        w->MenuItem23Click();
        TBidPanel* panel = w->BidPanel();
        AnswerDriveDialog(0);
        Control<QToolButton>(*w, "C_SBT_DiskMake")->click();
        QVERIFY(Names(dirs.a).isEmpty());
        QVERIFY(Names(dirs.b).isEmpty());
        QVERIFY(w->Session().table->Active());
        QVERIFY(w->Session().table->Exclusive());
        QCOMPARE(w->BidPanel(), panel);
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QVERIFY(rec.messages.empty());
    }

    // Drive B by Ctrl+D: older copies replaced, other files left alone, the copies identical to
    // the files of the data directory as they were when copied (the bill closed meanwhile).
    void CopyToDriveB() {
        DiskDirs dirs;
        WriteFileBytes(dirs.b / "BID.DBF", "old bill");
        WriteFileBytes(dirs.b / "BID.MEM", "old info");
        WriteFileBytes(dirs.b / "OTHER.TXT", "keep me");
        CopyWatcher watcher(dirs.data);
        auto w = OpenWiredWindow(dirs.data);
        QVERIFY(watcher.messages.empty());
        watcher.window = w.get();
        w->MenuItem23Click();
        TBidPanel* panel = w->BidPanel();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        panel->XGrid()->setFocus();

        AnswerDriveDialog('B');
        QTest::keyClick(panel->XGrid(), Qt::Key_D, Qt::ControlModifier);

        QCOMPARE(watcher.messages.size(), std::size_t(1));
        QCOMPARE(watcher.messages[0].kind, MsgKind::Info);
        QCOMPARE(watcher.messages[0].text, std::string("정상적으로 완료 되었습니다."));
        QVERIFY(!watcher.billOpen);
        QCOMPARE(Names(dirs.b), (QStringList{"BID.DBF", "BID.MEM", "OTHER.TXT"}));
        QVERIFY(Names(dirs.a).isEmpty());
        QVERIFY(ReadFileBytes(dirs.b / "BID.DBF") == watcher.dataDbf);
        QVERIFY(ReadFileBytes(dirs.b / "BID.MEM") == watcher.dataMem);
        QVERIFY(watcher.dataDbf.size() > 1000);
        QCOMPARE(ReadFileBytes(dirs.b / "OTHER.TXT"), std::string("keep me"));
        CheckReopened(*w, panel, dirs.data);
    }

    // The medium fills up half-way through BID.DBF: the error message, the old copies stay, no
    // temporary file is left, nothing in the data directory changed, and the data is open again.
    void FullMedium() {
        DiskDirs dirs;
        WriteFileBytes(dirs.a / "BID.DBF", "old bill");
        WriteFileBytes(dirs.a / "BID.MEM", "old info");
        CopyWatcher watcher(dirs.data);
        auto w = OpenWiredWindow(dirs.data);
        QVERIFY(watcher.messages.empty());
        watcher.window = w.get();
        TBidPanel* panel = w->BidPanel();
        const std::string dbfBefore = ReadFileBytes(dirs.data / "BID.DBF");
        const std::string memBefore = ReadFileBytes(dirs.data / "BID.MEM");
        const long rows = w->Session().table->RecCount();

        AnswerDriveDialog('A');
        {
            const DiskFullAfter full(static_cast<long long>(dbfBefore.size() / 2));
            Control<QToolButton>(*w, "C_SBT_DiskMake")->click();
        }

        QCOMPARE(watcher.messages.size(), std::size_t(1));
        QCOMPARE(watcher.messages[0].kind, MsgKind::Error);
        QCOMPARE(watcher.messages[0].text,
                 "매체에 공간이 부족합니다.\n" + dirs.a.string() +
                     "/BID.DBF을(를) 매체에 쓸 수 없습니다: 디스크 공간이 부족합니다\n"
                     "매체에 있던 BID.DBF와 BID.MEM은 그대로 두었습니다.");
        QCOMPARE(Names(dirs.a), (QStringList{"BID.DBF", "BID.MEM"}));
        QCOMPARE(ReadFileBytes(dirs.a / "BID.DBF"), std::string("old bill"));
        QCOMPARE(ReadFileBytes(dirs.a / "BID.MEM"), std::string("old info"));
        QVERIFY(watcher.dataDbf == dbfBefore);
        QVERIFY(watcher.dataMem == memBefore);
        CheckReopened(*w, panel, dirs.data);
        QCOMPARE(w->Session().table->RecCount(), rows);
    }

    // A bid the check finds errors in (rows without a price): the findings are shown first, and
    // only 예 copies. 아니오 is the default button; choosing a row shows it and copies nothing.
    void StopsOnTheErrorsOfTheCheck_data() {
        QTest::addColumn<int>("answer"); // 0 아니오 (Enter), 1 예, 2 a row chosen
        QTest::newRow("no, by Enter") << 0;
        QTest::newRow("yes") << 1;
        QTest::newRow("a row chosen") << 2;
    }
    void StopsOnTheErrorsOfTheCheck() {
        QFETCH(int, answer);
        DiskDirs dirs(false);
        MessageRecorder rec;
        auto w = OpenWiredWindow(dirs.data);
        TBidPanel* panel = w->BidPanel();
        QString summary;
        bool noIsDefault = false;
        OnNextModal<TFm_BidCheck>([&](TFm_BidCheck* d) {
            summary = d->C_Lbl_Summary->text();
            noIsDefault = d->C_Bbt_No->isDefault() && d->focusWidget() == d->C_Bbt_No;
            if (answer == 0) {
                QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            } else if (answer == 1) {
                // the drive dialog opens once this one has closed
                QTimer::singleShot(50, [] {
                    if (auto* drive = qobject_cast<TFm_BidDisk*>(QApplication::activeModalWidget())) {
                        drive->C_Rbt_A->click();
                        drive->C_BBT_ConfirmRun->click();
                    }
                });
                d->C_Bbt_Yes->click();
            } else {
                d->C_Tbl_Findings->setCurrentIndex(d->C_Tbl_Findings->model()->index(0, 0));
                QTest::keyClick(d->C_Tbl_Findings, Qt::Key_Return);
            }
        });
        Control<QToolButton>(*w, "C_SBT_DiskMake")->click();
        QVERIFY(summary.startsWith(QStringLiteral("제출 전 검사에서 오류가 ")));
        QVERIFY(noIsDefault);
        if (answer == 1) {
            QCOMPARE(Names(dirs.a), (QStringList{"BID.DBF", "BID.MEM"}));
            QCOMPARE(rec.messages.back().text, std::string("정상적으로 완료 되었습니다."));
            CheckReopened(*w, panel, dirs.data);
            return;
        }
        QVERIFY(Names(dirs.a).isEmpty());
        QVERIFY(rec.messages.empty());
        QVERIFY(w->Session().table->Active());
        QVERIFY(w->Session().table->Exclusive());
        if (answer == 2) {
            QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        } else {
            QCOMPARE(w->BidPanel(), panel);
            QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Chong"));
        }
    }
};

QTEST_MAIN(DisketteCommandTest)
#include "diskette_command_test.moc"
