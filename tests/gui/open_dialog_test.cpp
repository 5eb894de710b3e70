// The folder chooser "입찰 폴더 열기": the recent bids that still hold a bill, the other folder, and a
// folder without a bill refused.
#include "data/code_page.h"
#include "gui/gui_setup.h"
#include "gui/open/Fm_BidOpen.h"
#include "tests/support/gui/dialogs.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_bids.h"
#include "tests/support/temp_dir.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <filesystem>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

class OpenDialogTest : public QObject {
    Q_OBJECT

    template <class T> static T* Child(const TFm_BidOpen& dlg, const char* name) {
        // Looks up a named child of the chooser and stops the whole run with qFatal if it is
        // missing, so callers never receive null.
        T* c = dlg.findChild<T*>(QString::fromLatin1(name));
        if (!c) qFatal("the chooser has no %s", name);
        return c;
    }

private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    // Three recent folders are passed in, and "gone" has no bill, so it is expected to be dropped.
    // The other two keep the order in which they were passed. A folder whose CMN_DESC is set shows
    // that description before its path.
    void ListsTheRecentBidsThatStillHoldABill() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir / "road", WorkType::Single, 20);
        // The description is stored CP949-encoded, and the list is expected to show it decoded
        // back to the Korean text.
        SetMemVar(dir / "road", "CMN_DESC", Utf8ToCp949("국도 5호선 확장공사"), 'C');
        WriteBid(dir / "school", WorkType::Composite, 30, 2);
        fs::create_directories(dir / "gone");
        TFm_BidOpen dlg({(dir / "school").string(), (dir / "gone").string(), (dir / "road").string()});
        QCOMPARE(dlg.windowTitle(), QStringLiteral("입찰 폴더 열기"));
        auto* list = Child<QListWidget>(dlg, "C_Lst_Recent");
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().endsWith(QString::fromStdString((dir / "school").string())));
        // A row with a description reads description, two spaces, dash, two spaces, then the full
        // folder path.
        QCOMPARE(list->item(1)->text(), QStringLiteral("국도 5호선 확장공사  —  ") +
                                            QString::fromStdString((dir / "road").string()));
        QCOMPARE(list->currentRow(), 0);

        // Enter on a row opens it.
        ShowActive(dlg);
        list->setFocus();
        list->setCurrentRow(1);
        // Return on the selected second row accepts the dialog, and ChosenFolder then gives the
        // road folder.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.ChosenFolder(), (dir / "road").string());
        QVERIFY(rec.messages.empty());
    }

    void WithoutRecentBidsItOffersAnotherFolder() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir / "bid", WorkType::Single, 20);
        fs::create_directories(dir / "empty");
        TFm_BidOpen dlg({(dir / "empty").string()});
        // With no usable recent folder, the list is hidden, Open is disabled and the label asks
        // the user to pick a folder.
        QVERIFY(!Child<QListWidget>(dlg, "C_Lst_Recent")->isVisibleTo(&dlg));
        QVERIFY(!Child<QPushButton>(dlg, "C_Btn_Open")->isEnabled());
        QCOMPARE(Child<QLabel>(dlg, "C_Lbl_Recent")->text(),
                 QStringLiteral("최근에 연 입찰이 없습니다. 입찰 폴더를 고르십시오."));

        // The answers are consumed one per click of the other-folder button: an empty string
        // standing for a cancelled picker, then a folder without a bill, then a folder with a
        // bill.
        QStringList answers = {QString(), QString::fromStdString((dir / "empty").string()),
                               QString::fromStdString((dir / "bid").string())};
        QString started;
        // The injected picker records the folder it was asked to start from and returns the next
        // answer instead of opening a real folder dialog.
        dlg.SetFolderPicker([&](QWidget*, const QString& start) {
            started = start;
            return answers.takeFirst();
        });
        ShowActive(dlg);
        auto* other = Child<QPushButton>(dlg, "C_Btn_Other");
        other->click(); // cancelled: nothing happens
        QVERIFY(dlg.isVisible());
        QVERIFY(rec.messages.empty());
        QCOMPARE(started, QDir::homePath());
        other->click(); // a folder without a bill: refused, the chooser stays
        QVERIFY(dlg.isVisible());
        QCOMPARE(rec.messages.size(), std::size_t(1));
        // The refusal message quotes the chosen path and names BID.DBF as the missing file.
        QCOMPARE(rec.messages[0].text,
                 "\"" + (dir / "empty").string() +
                     "\" 폴더에 데이타화일(BID.DBF)이 없습니다. 입찰 폴더를 고르십시오.");
        other->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.ChosenFolder(), (dir / "bid").string());
    }
};

QTEST_MAIN(OpenDialogTest)
#include "open_dialog_test.moc"
