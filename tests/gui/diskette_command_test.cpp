// The diskette command of the main window: cancelled, nothing is copied and the bill stays open;
// confirmed, BID.DBF and BID.MEM reach the chosen drive byte for byte (a full medium keeps its old
// copies and gets no complete-looking partial file), and in every case the data is opened again
// as at start-up: the bill held exclusively, a new panel on the first tab.
#include "app/Fm_BidMain.h"
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/disk/Fm_BidDisk.h"
#include "gui/gui_setup.h"
#include "tests/gui/wired_window.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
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
    DiskDirs() {
        fs::create_directories(a);
        fs::create_directories(b);
        CopyFixture("composite", data);
        CalculateEveryPart(data); // no question about the amounts before the copy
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

    // Each drive shows its folder, a missing one marked; "확인" on it names the folder it could not
    // find and the form stays; "다른 위치…" chooses any folder (a USB stick) and the copy goes there.
    void OtherLocationAndMissingDrive() {
        DiskDirs dirs;
        fs::remove_all(dirs.a);
        const fs::path stick = dirs.root / "usb stick";
        fs::create_directories(stick);
        MessageRecorder rec;
        auto w = OpenWiredWindow(dirs.data);
        TBidPanel* panel = w->BidPanel();
        QString labelA, labelB;
        bool stayed = false;
        std::size_t messagesAfterMissing = 0;
        OnNextModal<TFm_BidDisk>([&](TFm_BidDisk* d) {
            labelA = d->C_LBL_DirA->text();
            labelB = d->C_LBL_DirB->text();
            QVERIFY(!d->C_Rbt_Other->isEnabled());
            d->C_Rbt_A->click();
            d->C_BBT_ConfirmRun->click();
            stayed = d->isVisible();
            messagesAfterMissing = rec.messages.size();
            OnNextModal<QFileDialog>([&](QFileDialog* chooser) {
                chooser->selectFile(QString::fromStdString(stick.string()));
                static_cast<QDialog*>(chooser)->accept(); // as its "Choose" button does
            });
            d->C_BBT_Other->click();
            QVERIFY(d->C_Rbt_Other->isChecked());
            QCOMPARE(d->C_LBL_DirOther->text(), QString::fromStdString(stick.string()));
            d->C_BBT_ConfirmRun->click();
        });
        Control<QToolButton>(*w, "C_SBT_DiskMake")->click();
        QCOMPARE(labelA, QString::fromStdString(dirs.a.string()) + QStringLiteral(" (찾을 수 없음)"));
        QCOMPARE(labelB, QString::fromStdString(dirs.b.string()));
        QVERIFY(stayed);
        QCOMPARE(messagesAfterMissing, std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Error);
        QCOMPARE(rec.messages[0].text, "저장할 위치를 찾을 수 없습니다: " + dirs.a.string());
        QCOMPARE(rec.messages.size(), std::size_t(2));
        QCOMPARE(rec.messages[1].text, std::string("정상적으로 완료 되었습니다."));
        QCOMPARE(Names(stick), (QStringList{"BID.DBF", "BID.MEM"}));
        QVERIFY(ReadFileBytes(stick / "BID.DBF").size() > 1000);
        QVERIFY(Names(dirs.b).isEmpty());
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
};

QTEST_MAIN(DisketteCommandTest)
#include "diskette_command_test.moc"
