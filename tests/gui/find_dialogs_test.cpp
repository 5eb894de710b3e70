// The find dialog and the result list: the text offered from FindOption.INI, the refused blank
// text, Enter and Escape in both, the list's look, choosing a row, and the whole command from the
// find box to the chosen record.
#include "data/ZelTable.h"
#include "gui/gui_setup.h"
#include "gui/project/Fm_BidFilter.h"
#include "gui/project/Fm_BidFind.h"
#include "gui/project/find_command.h"
#include "tests/support/file_bytes.h"
#include "tests/support/find_table.h"
#include "tests/support/gui/dialogs.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <cstdlib>
#include <fstream>
#include <functional>

using namespace zel;
using test::ShowActive;
namespace fs = std::filesystem;

namespace {

// Runs act on the next modal dialog once it is active (armed before exec()).
void OnNextModal(std::function<void(QDialog*)> act) {
    // Posting with a zero delay lets act run inside the dialog's exec(), which blocks the caller.
    // A failed check returns from the lambda before act is called.
    QTimer::singleShot(0, [act] {
        QDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        act(dialog);
    });
}

// Builds two rows that never match, then matches rows whose names contain 배관 (규격 D100, D200, …),
// then 잔토처리, whose 규격 is 배관. A search for 배관 therefore finds matches + 1 rows. Rows(4) gives seven
// records, with matches at records 3 to 7.
std::vector<std::pair<std::string, std::string>> Rows(int matches) {
    std::vector<std::pair<std::string, std::string>> rows = {{"터파기", "보통토사"}, {"되메우기", ""}};
    for (int i = 1; i <= matches; ++i)
        rows.push_back({"배관공사 " + std::to_string(i), "D" + std::to_string(i * 100)});
    rows.push_back({"잔토처리", "배관"});
    return rows;
}

} // namespace

// Each test function gets fresh config and data directories. They are created in init and removed
// in cleanup, so no INI file or table carries over from one test to the next.
class FindDialogsTest : public QObject {
    Q_OBJECT

    test::TempDir* config_ = nullptr;
    test::TempDir* data_ = nullptr;

private slots:
    void initTestCase() { SetUpApplication(*qApp); }
    // QtTest calls init before every test function, including once for each data row.
    void init() {
        config_ = new test::TempDir;
        data_ = new test::TempDir;
        ::setenv("XDG_CONFIG_HOME", config_->str().c_str(), 1); // no user file unless a test writes one
    }
    // Called after every test function. It frees both directories in the reverse order of their
    // creation.
    void cleanup() {
        delete data_;
        delete config_;
    }

    void FindDialogOffersIniText() {
        fs::create_directories(config_->path() / "zelbid");
        // The INI is written in CP949, so the dialog must decode that encoding to show the text in
        // the box.
        test::WriteFileBytes(config_->path() / "zelbid" / "FindOption.INI",
                             "[FINDBID]\nfbid=" + Utf8ToCp949("철근 가공") + "\n");
        TFM_BidFind dlg(data_->str());
        ShowActive(dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("공종찾기"));
        QCOMPARE(dlg.size(), QSize(221, 129));
        QVERIFY(!dlg.C_CHK_WholeBid->isChecked());
        QCOMPARE(dlg.Scope(), FindScope::View);
        QVERIFY(dlg.windowFlags() & Qt::Tool);
        QCOMPARE(dlg.C_EDT_Find->text(), QStringLiteral("철근 가공"));
        QCOMPARE(QApplication::focusWidget(), dlg.C_EDT_Find);
        dlg.reject();
    }

    // Blanks only are refused with a message and the dialog stays; Enter in the box moves to "확인"
    // without accepting; the accepted text is trimmed.
    void FindDialogKeysAndBlankText() {
        test::MessageRecorder recorder;
        TFM_BidFind dlg(data_->str());
        ShowActive(dlg);
        QCOMPARE(dlg.C_EDT_Find->text(), QString());
        // Blanks only. The first Return below just moves the focus, so no message is expected yet.
        QTest::keyClicks(dlg.C_EDT_Find, "   ");
        QTest::keyClick(dlg.C_EDT_Find, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QCOMPARE(QApplication::focusWidget(), dlg.C_Bbt_Ok);
        QVERIFY(recorder.messages.empty());
        // Return on 확인 tries to accept. The blank text is refused, the dialog stays open and Found
        // stays false.
        QTest::keyClick(dlg.C_Bbt_Ok, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.Found());
        QCOMPARE(recorder.messages.size(), std::size_t(1));
        QCOMPARE(recorder.messages[0].kind, MsgKind::Info);
        QCOMPARE(recorder.messages[0].text, std::string("찾을 공종을 입력하십시요."));
        // After the message the focus is back in the box, for the text.
        QCOMPARE(QApplication::focusWidget(), dlg.C_EDT_Find);
        // Alt+W ticks the option; the focus stays in the box, so Enter still goes on to "확인".
        QTest::keyClick(dlg.C_EDT_Find, Qt::Key_W, Qt::AltModifier);
        // QTRY polls until the shortcut's effect on the box shows.
        QTRY_VERIFY(dlg.C_CHK_WholeBid->isChecked());
        QCOMPARE(dlg.Scope(), FindScope::WholeBid);
        QCOMPARE(QApplication::focusWidget(), dlg.C_EDT_Find);
        // Leading and trailing blanks are trimmed away, while the blank between the words is kept.
        dlg.C_EDT_Find->setText(QStringLiteral("  배관 공사 "));
        QTest::mouseClick(dlg.C_Bbt_Ok, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.Found());
        QCOMPARE(dlg.SearchText(), QStringLiteral("배관 공사"));
    }

    // Two ways of cancelling, with the same expected outcome.
    void FindDialogCancels_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc in the box") << true;
        QTest::newRow("취소") << false;
    }
    void FindDialogCancels() {
        QFETCH(bool, escape);
        TFM_BidFind dlg(data_->str());
        ShowActive(dlg);
        dlg.C_EDT_Find->setText(QStringLiteral("배관"));
        if (escape)
            QTest::keyClick(dlg.C_EDT_Find, Qt::Key_Escape);
        else
            QTest::mouseClick(dlg.C_Bbt_Cancel, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.Found());
    }

    // Five matches (four names and a 규격): five rows under a header (part, level, name, 규격, unit,
    // quantity), their number above the list, the first row current and selected, texts as
    // stored, the record number kept in a hidden column.
    void ListShowsMatches() {
        // Five matches: the four 배관공사 rows by name and 잔토처리 by its 규격.
        auto table = test::MakeFindTable(data_->path(), Rows(4));
        TFM_BidFilter list(*table);
        QVERIFY(list.Prepare(QStringLiteral("배관")));
        // Prepare leaves the table at its end after the scan, and showing the list does not move
        // it.
        QVERIFY(table->Eof());
        ShowActive(list);
        QTableWidget* grid = list.C_STG_Find;
        QCOMPARE(list.windowTitle(), QStringLiteral("찾기 결과"));
        QVERIFY(list.windowFlags() & Qt::Tool);
        QCOMPARE(list.C_LBL_Count->text(), QStringLiteral("5건을 찾았습니다."));
        QCOMPARE(grid->rowCount(), 5);
        QHeaderView* header = grid->horizontalHeader();
        QVERIFY(header->isVisible());
        QStringList shown;
        // Walks the columns in their displayed order, mapping each to its logical index and
        // skipping hidden ones, so the list compared below is what the user sees.
        for (int visual = 0; visual < grid->columnCount(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!grid->isColumnHidden(column))
                shown << grid->horizontalHeaderItem(column)->text();
        }
        QCOMPARE(shown, (QStringList{"공사", "레벨", "공종명", "규격", "단위", "수량"}));
        QVERIFY(grid->isColumnHidden(2));
        QCOMPARE(grid->rowHeight(0), 20);
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid->selectionModel()->selectedRows()[0].row(), 0);
        // Cell texts are compared with their trailing blanks, exactly as stored.
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("배관공사 1") + QString(30, ' '));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("D100") + QString(36, ' '));
        // Record 3 is the first match, the third of the seven rows.
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("3"));
        QCOMPARE(grid->item(4, 0)->text().trimmed(), QStringLiteral("잔토처리"));
        QCOMPARE(grid->item(4, 1)->text().trimmed(), QStringLiteral("배관"));
        // Record 7 is 잔토처리, the last row, found by its 규격.
        QCOMPARE(grid->item(4, 2)->text(), QStringLiteral("7"));
        QVERIFY(table->Eof());
        list.reject();
    }

    void NoMatchShowsMessage() {
        test::MessageRecorder recorder;
        auto table = test::MakeFindTable(data_->path(), Rows(2));
        TFM_BidFilter list(*table);
        QVERIFY(!list.Prepare(QStringLiteral("터널")));
        QVERIFY(!list.Prepare(QStringLiteral("배관😀"))); // no bill text can hold it
        // One message for each failed Prepare.
        QCOMPARE(recorder.messages.size(), std::size_t(2));
        QCOMPARE(recorder.messages[0].kind, MsgKind::Confirm);
        QCOMPARE(recorder.messages[0].text, std::string("조건에 맞는 공종이 없습니다."));
        QVERIFY(table->Eof());
        QVERIFY(!list.isVisible());
    }

    // Expected records for Rows(4): the first match is record 3, two Downs reach the third match
    // (record 5), and the fourth list row is record 6.
    void ChoosingInTheList_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<long>("recNo");
        QTest::newRow("Enter on the first row") << "enter" << true << 3L;
        QTest::newRow("Down, Down, Enter") << "down-down-enter" << true << 5L;
        QTest::newRow("double click on the fourth row") << "double-click" << true << 6L;
        QTest::newRow("Escape") << "escape" << false << 0L;
        QTest::newRow("close box") << "close" << false << 0L;
    }
    void ChoosingInTheList() {
        QFETCH(QString, how);
        QFETCH(bool, chosen);
        QFETCH(long, recNo);
        auto table = test::MakeFindTable(data_->path(), Rows(4));
        TFM_BidFilter list(*table);
        QVERIFY(list.Prepare(QStringLiteral("배관")));
        ShowActive(list);
        QTableWidget* grid = list.C_STG_Find;
        if (how == "enter") {
            QTest::keyClick(grid, Qt::Key_Return);
        } else if (how == "down-down-enter") {
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            // Key_Enter is the keypad key; the Return case above is covered separately.
            QTest::keyClick(grid, Qt::Key_Enter);
        } else if (how == "double-click") {
            const QRect cell = grid->visualItemRect(grid->item(3, 0));
            // A single click first makes the row current, then the double click chooses it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (how == "escape") {
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Escape);
        } else {
            list.close();
        }
        QVERIFY(!list.isVisible());
        QCOMPARE(list.Chosen(), chosen);
        if (chosen)
            QCOMPARE(list.ChosenRecNo(), recNo);
    }

    // A long list scrolls: its scroll bar shows, and the keys and the wheel move it with the
    // current row in view.
    void KeyboardScrollsLongList() {
        // Forty named matches plus 잔토처리 make 41 rows, too many to fit without scrolling.
        auto table = test::MakeFindTable(data_->path(), Rows(40));
        TFM_BidFilter list(*table);
        QVERIFY(list.Prepare(QStringLiteral("배관")));
        ShowActive(list);
        QTableWidget* grid = list.C_STG_Find;
        QCOMPARE(grid->rowCount(), 41);
        QCOMPARE(list.C_LBL_Count->text(), QStringLiteral("41건을 찾았습니다."));
        QVERIFY(grid->verticalScrollBar()->isVisible());
        auto inView = [grid](int row) {
            return grid->viewport()->rect().contains(grid->visualItemRect(grid->item(row, 0)));
        };
        // End moves to the last row, index 40, which pushes the first row out of view.
        QTest::keyClick(grid, Qt::Key_End);
        QCOMPARE(grid->currentRow(), 40);
        QVERIFY(inView(40));
        QVERIFY(!inView(0));
        QTest::keyClick(grid, Qt::Key_PageUp);
        QVERIFY(inView(grid->currentRow()));
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(grid->currentRow(), 0);
        QVERIFY(inView(0));
        // Twelve Downs from row 0 leave the current row at 12.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        QVERIFY(inView(12));
        // The mouse wheel scrolls it too.
        const int top = grid->verticalScrollBar()->value();
        // One notch downward on the list's viewport.
        QWheelEvent wheel(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
        QVERIFY(grid->verticalScrollBar()->value() > top);
        // Row 12 maps to record 15, because the first match is record 3 (12 + 3).
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(list.ChosenRecNo(), 15L);
    }

    // The whole command: find box, list, choice; and the ways it ends without a record.
    void FindCommand_data() {
        QTest::addColumn<QString>("text");    // typed into the find box, or empty to cancel it
        QTest::addColumn<int>("listDowns");   // Down presses in the list, or -1 to close it with Escape
        QTest::addColumn<long>("result");     // 0 = no record
        QTest::addColumn<int>("messages");
        // With Rows(3), one Down goes from the first match (record 3) to the second (record 4).
        QTest::newRow("choose the second match") << "배관" << 1 << 4L << 0;
        QTest::newRow("find box cancelled") << "" << 0 << 0L << 0;
        // 터널 matches nothing: one message, and no list is opened.
        QTest::newRow("no match") << "터널" << 0 << 0L << 1;
        QTest::newRow("list closed without a choice") << "배관" << -1 << 0L << 0;
    }
    void FindCommand() {
        QFETCH(QString, text);
        QFETCH(int, listDowns);
        QFETCH(long, result);
        QFETCH(int, messages);
        test::MessageRecorder recorder;
        auto table = test::MakeFindTable(data_->path(), Rows(3));
        table->Go(2);
        // The handler gets only a QDialog*, so it finds the box by its object name.
        OnNextModal([text, listDowns](QDialog* find) {
            auto* box = find->findChild<QLineEdit*>(QStringLiteral("C_EDT_Find"));
            if (text.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            box->setText(text);
            // Only 배관 leads to a list, so the list's handler is armed only then. It is armed
            // before the find box is accepted, so it is waiting when the list's exec starts.
            if (text == QStringLiteral("배관")) {
                OnNextModal([listDowns](QDialog* list) {
                    auto* grid = list->findChild<QTableWidget*>(QStringLiteral("C_STG_Find"));
                    if (listDowns < 0) {
                        QTest::keyClick(grid, Qt::Key_Escape);
                        return;
                    }
                    for (int i = 0; i < listDowns; ++i)
                        QTest::keyClick(grid, Qt::Key_Down);
                    QTest::keyClick(grid, Qt::Key_Return);
                });
            }
            // The first Return moves the focus to 확인, and the second, sent to the focused widget,
            // accepts the dialog.
            QTest::keyClick(box, Qt::Key_Return); // to 확인
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // Blocks through both dialogs while the queued handlers drive them.
        const std::optional<FindChoice> chosen = RunFindCommand(*table, data_->str(), nullptr);
        // When no record is chosen the result is empty, and it is compared as 0.
        QCOMPARE(chosen ? chosen->recNo : 0L, result);
        QCOMPARE(int(recorder.messages.size()), messages);
        // Every path must leave no dialog open.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(FindDialogsTest)
#include "find_dialogs_test.moc"
