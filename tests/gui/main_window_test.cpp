// The main window over a bid: start-up on each work type and its failures, the information
// panel, tabs and the rules for changing them, the commands' actions, the close question and help.
#include "app/Fm_BidMain.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "data/mem_file.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/gui_setup.h"
#include "gui/help_viewer.h"
#include "base/progress.h"
#include "tests/support/file_bytes.h"
#include "tests/gui/bid_window_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <map>
#include <stdexcept>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

// Receives the URLs the window asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Drives the main window TFm_BidMain over bids that WriteBid and SetMemVar put in temporary
    // folders, reading its state through named child controls, its Session and its BidPanel. Each
    // test keeps a MessageRecorder alive, which collects the messages and gives queued answers to
    // questions, so no real box appears. Start-up failures show as StartFailed together with the
    // absence of the close question. Other tests click tabs, trigger actions and press keys, then
    // compare the panel's view, filter and pop-up menu. UrlCatcher gathers URLs handed to the
    // desktop, so the help test can prove that none are.
    QList<QUrl> urls;
public slots:
    // QDesktopServices::setUrlHandler is given this method by name and invokes it by name, so it
    // must stay a slot with this signature.
    void Open(const QUrl& url) { urls << url; }
};

class MainWindowTest : public QObject {
    Q_OBJECT

    static bool HasMessage(const MessageRecorder& r, MsgKind kind) {
        // This returns true at the first recorded message of the kind; an empty recorder gives
        // false.
        for (const auto& m : r.messages)
            if (m.kind == kind)
                return true;
        return false;
    }
    static QMenu* menuBarMenu(TFm_BidMain& w, int index) {
        // Menus are taken by position in the menu bar; 0 is the menu 파일.
        return w.menuBar()->actions().value(index)->menu();
    }
    static void ClickTab(TFm_BidMain& w, QWidget* tab) {
        QTabWidget* tabs = Control<QTabWidget>(w, "C_Pct_Main");
        QTabBar* bar = tabs->tabBar();
        // It clicks the centre of the tab's rectangle instead of calling setCurrentWidget, so the
        // window handles a user's click. Leaving the summary this way takes the selected row's
        // part, which the menu items do not do.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(tab)).center());
    }

private slots:
    // The window's font and message texts depend on this set-up, done once before all tests.
    void initTestCase() { SetUpApplication(*qApp); }

    void CompositeWorksOpenOnTheOverallSummary() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 120, 3);
        // The total is written as a numeric variable, and lbl_tot shows it with separators:
        // 1234567890 becomes 1,234,567,890.
        SetMemVar(dir.path(), "CMN_IPMT", "1234567890", 'N');
        auto w = OpenWindow(dir.path());
        QVERIFY(w->BidPanel());
        QVERIFY(rec.messages.empty());
        // The title joins the description label, the folder and the program name with " - ".
        QCOMPARE(w->windowTitle(), LabelText(*w, "C_Lbl_Des") + QStringLiteral(" - ") +
                                       QString::fromStdString(dir.str()) + QStringLiteral(" - 전산내역입찰(BID)"));
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Chong"));
        QCOMPARE(w->BidPanel()->View(), BillView::Summary);
        QCOMPARE(w->Session().currentPart, std::string("1"));
        QCOMPARE(w->Session().currentPartNo, 1);
        QCOMPARE(LabelText(*w, "C_LBL_Type"), QStringLiteral("[복합공사]"));
        QCOMPARE(LabelText(*w, "lbl_tot"), QStringLiteral("1,234,567,890"));
        QCOMPARE(LabelText(*w, "C_Lbl_Path"), QString::fromStdString(dir.str()));
        const std::string mem = (dir.path() / "BID.MEM").string();
        QCOMPARE(LabelText(*w, "C_Lbl_MTNo").toStdString(), Cp949ToUtf8(ReadMemVar(mem, "CMN_MTNO")));
        QCOMPARE(LabelText(*w, "C_Lbl_Des").toStdString(), Cp949ToUtf8(ReadMemVar(mem, "CMN_DESC")));
        QCOMPARE(LabelText(*w, "C_Lbl_Auth").toStdString(), Cp949ToUtf8(ReadMemVar(mem, "CMN_AUTH")));
        // On the summary the information panel is disabled and Pnl_DisMon is hidden; the detail
        // view shows Pnl_DisMon again below.
        QVERIFY(!Control<QFrame>(*w, "C_PNL_Info")->isEnabled());
        QVERIFY(Control<QWidget>(*w, "C_PNL_Confirm")->isVisible());
        QVERIFY(!Control<QFrame>(*w, "Pnl_DisMon")->isVisible());
        // Each view has its own grid pop-up: C_Mnu_Chong for the summary, C_Mnu_Detail for the
        // detail and C_Mnu_Head for the construction view.
        QCOMPARE(w->BidPanel()->XGrid()->PopupMenu(), Control<QMenu>(*w, "C_Mnu_Chong"));
        // the three summary rows; the cursor row names its part
        TBidPanel& panel = *w->BidPanel();
        QCOMPARE(panel.Bid().Count(), 3L);
        QCOMPARE(panel.List(1).part, std::string("T1"));
        QCOMPARE(LabelText(*w, "C_LBL_Part"), QStringLiteral("[토목공사]"));
        QCOMPARE(LabelText(*w, "C_LBL_Bimok"), QStringLiteral("토목공사"));
        // The position label reads [row/page rows], here row 1 of PageRows.
        QCOMPARE(LabelText(*w, "C_LBL_Position"), QStringLiteral("[1/%1]").arg(panel.PageRows()));

        // Leaving the summary by clicking another tab takes the part of the selected row.
        panel.XGrid()->SetRow(2);
        // Moving the cursor alone already changes currentPartNo and the part label, but
        // currentPart still holds "1" until the summary is left by a click.
        QCOMPARE(w->Session().currentPartNo, 2);
        QCOMPARE(LabelText(*w, "C_LBL_Part"), QStringLiteral("[건축공사]"));
        ClickTab(*w, Control<QWidget>(*w, "C_Tsh_Nae"));
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QCOMPARE(w->Session().currentPart, std::string("2"));
        QCOMPARE(panel.View(), BillView::Detail);
        // The detail filter selects the part's records: part 2 gives F_PART="U2", while the
        // summary rows carry T1, T2 and so on.
        QCOMPARE(panel.FilterExpression(), std::string("F_PART=\"U2\""));
        QCOMPARE(panel.List(1).part, std::string("U2"));
        QCOMPARE(LabelText(*w, "C_LBL_Part"), QStringLiteral("건축공사"));
        QVERIFY(Control<QFrame>(*w, "Pnl_DisMon")->isVisible());
        QCOMPARE(panel.XGrid()->PopupMenu(), Control<QMenu>(*w, "C_Mnu_Detail"));

        // Back on the summary the cursor returns to the part's row; the menu items switch tabs
        // without taking a part.
        Control<QAction>(*w, "MenuItem21Click")->trigger();
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Chong"));
        // Back on the summary, the cursor is on row 2, the row of currentPart 2.
        QCOMPARE(panel.XGrid()->Row(), 2);
        QVERIFY(!Control<QFrame>(*w, "Pnl_DisMon")->isVisible());
        panel.XGrid()->SetRow(3);
        Control<QAction>(*w, "MenuItem22Click")->trigger();
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Jib"));
        // Row 3 is selected, but the menu item leaves currentPart at 2.
        QCOMPARE(w->Session().currentPart, std::string("2"));
        QCOMPARE(panel.View(), BillView::Construction);
        QCOMPARE(panel.XGrid()->PopupMenu(), Control<QMenu>(*w, "C_Mnu_Head"));
        // ...and clicking away from the summary takes the row's part again
        Control<QAction>(*w, "MenuItem21Click")->trigger();
        panel.XGrid()->SetRow(3);
        ClickTab(*w, Control<QWidget>(*w, "C_Tsh_Jib"));
        QCOMPARE(w->Session().currentPart, std::string("3"));
        // The construction filter is the detail filter with a further condition on F_REMK joined
        // by .and.
        QCOMPARE(panel.FilterExpression(), std::string("SubStr(F_REMK,12,1)=\"*\" .and. F_PART=\"U3\""));
        QVERIFY(rec.messages.empty());
    }

    void SingleWorksOpenOnTheDetail() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 60);
        auto w = OpenWindow(dir.path());
        QVERIFY(w->BidPanel());
        QCOMPARE(LabelText(*w, "C_LBL_Type"), QStringLiteral("[단일공사]"));
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QCOMPARE(w->BidPanel()->View(), BillView::Detail);
        QCOMPARE(w->BidPanel()->FilterExpression(), std::string("F_PART=\"U\""));
        // The list shows the part as stored, with a trailing space, while the filter names U
        // alone.
        QCOMPARE(w->BidPanel()->List(1).part, std::string("U "));
        QVERIFY(Control<QFrame>(*w, "Pnl_DisMon")->isVisible());
        QVERIFY(rec.messages.empty());

        // No overall summary in single works: the construction summary instead, with a warning.
        ClickTab(*w, Control<QWidget>(*w, "C_Tsh_Chong"));
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Jib"));
        QCOMPARE(w->BidPanel()->View(), BillView::Construction);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Warning);
        QCOMPARE(rec.messages[0].text, std::string("단일공사에서는 총괄집계작업을 할 수 없습니다."));
        Control<QAction>(*w, "MenuItem21Click")->trigger();
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Jib"));
        // The menu item gives the same warning again: each attempt is reported, so the count rises
        // to 2 and the tab stays.
        QCOMPARE(rec.messages.size(), std::size_t(2));
    }

    // A work type other than 1 and 2 decides no view and no total: the start ends with the message
    // naming BID.MEM, as for a missing file, and without the question.
    void OtherWorkTypeEndsTheStart() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 40);
        SetMemVar(dir.path(), "CMN_TYPE", "3", 'C');
        TFm_BidMain w(dir.str());
        // The failure is known right after construction, before any show, and closeConfirmation
        // stays false, so closing asks nothing.
        QVERIFY(w.StartFailed());
        QVERIFY(!w.Session().closeConfirmation);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Confirm);
        QCOMPARE(rec.messages[0].text,
                 dir.str() + "/BID.MEM\n정보 화일(BID.MEM)이 손상되었거나 읽을 수 없어 시작하지 "
                             "않습니다: 공사구분(CMN_TYPE) \"3\"이(가) 1(단일공사)도 "
                             "2(복합공사)도 아닙니다.");
        w.close();
        // The close added no question; the only message is still the start-up one.
        QCOMPARE(rec.messages.size(), std::size_t(1));
    }

    // A total that is missing or not a number is reported, and the bid opens all the same.
    void UnreadableTotalIsReportedAndTheBidOpens() {
        // There are two cases: an empty value written with type 0, and a non-numeric text written
        // as a CP949 character variable.
        for (const char* value : {"", "12억"}) {
            MessageRecorder rec;
            TempDir dir;
            WriteBid(dir.path(), WorkType::Single, 30);
            if (*value)
                SetMemVar(dir.path(), "CMN_IPMT", Utf8ToCp949(value), 'C');
            else
                SetMemVar(dir.path(), "CMN_IPMT", "", 0);
            auto w = OpenWindow(dir.path());
            QVERIFY(w->BidPanel());
            QCOMPARE(rec.messages.size(), std::size_t(1));
            QCOMPARE(rec.messages[0].kind, MsgKind::Error);
            QVERIFY(rec.messages[0].text.find("CMN_IPMT") != std::string::npos);
            // Only the total label stays empty; the path is filled and the detail tab is active as
            // usual.
            QVERIFY(LabelText(*w, "lbl_tot").isEmpty());
            QCOMPARE(LabelText(*w, "C_Lbl_Path"), QString::fromStdString(dir.str()));
            QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        }
    }

    void MissingDataFilesEndTheStartWithoutQuestion() {
        for (const char* missing : {"BID.DBF", "BID.MEM"}) {
            MessageRecorder rec;
            TempDir dir;
            WriteBid(dir.path(), WorkType::Composite, 30);
            // Each data file is removed in turn, and the message names the folder in quotes and
            // the missing file.
            fs::remove(dir.path() / missing);
            TFm_BidMain w(dir.str());
            QVERIFY(w.StartFailed());
            QVERIFY(!w.Session().closeConfirmation);
            QCOMPARE(rec.messages.size(), std::size_t(1));
            QCOMPARE(rec.messages[0].kind, MsgKind::Confirm);
            QCOMPARE(rec.messages[0].text,
                     "\"" + dir.str() + "\"디렉토리에 데이타화일(" + missing + ")이 없습니다.");
            w.close();
            QCOMPARE(rec.messages.size(), std::size_t(1));
        }
    }

    // Another user holds the bill: its message, and the program ends without the question.
    void TableHeldByAnotherEndsTheStart() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 30);
        TZelTable other;
        // The test holds BID.DBF exclusively, so the window's own open fails while this table
        // lives.
        QVERIFY(other.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        TFm_BidMain w(dir.str());
        QVERIFY(w.StartFailed());
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Error);
        QVERIFY(rec.messages[0].text.find("다른 사용자가 사용하고 있습니다.") != std::string::npos);
        w.close();
        // Any Confirm message here would be the close question.
        QVERIFY(!HasMessage(rec, MsgKind::Confirm));
    }

    // A bill that cannot be checked at the first show: its message, then the plain data error,
    // and the window closes without the question.
    void BillRefusedAtShowEndsTheStart() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 30);
        {
            TZelTable t;
            QVERIFY(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
            // Record 7 gets an F_LVL of X. The table closes at the end of this scope, before the
            // window opens it.
            t.Go(7);
            t.SetString("F_LVL", "X");
            t.Close();
        }
        TFm_BidMain w(dir.str());
        // Construction succeeds because the bill is checked only at the first show, so the failure
        // comes later and is waited for with QTRY.
        QVERIFY(!w.StartFailed());
        w.show();
        QTRY_VERIFY(w.StartFailed());
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!w.BidPanel());
        QCOMPARE(rec.messages.size(), std::size_t(2));
        QCOMPARE(rec.messages[0].kind, MsgKind::Error);
        QCOMPARE(rec.messages[1].kind, MsgKind::Plain);
        QCOMPARE(rec.messages[1].text, std::string("데이타 정보 Error "));
        // No bid was shown, so the title stays the program's own.
        QCOMPARE(w.windowTitle(), QStringLiteral("전산내역입찰(BID/4.12)"));
    }

    void CloseAsksWhileStarted() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 30);
        auto w = OpenWindow(dir.path());
        QVERIFY(w->BidPanel());
        // One queued answer serves one question; No keeps the window open.
        rec.QueueAnswer(MsgAnswer::No);
        w->close();
        QVERIFY(w->isVisible());
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Confirm);
        QCOMPARE(rec.messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(rec.messages[0].text, std::string("ZEL-BID 시스템을 종료하겠습니까?"));
        // Escape on the grid closes the window too, after the same question.
        rec.QueueAnswer(MsgAnswer::No);
        QTest::keyClick(w->BidPanel()->XGrid(), Qt::Key_Escape);
        QCOMPARE(rec.messages.size(), std::size_t(2));
        QVERIFY(w->isVisible());
        rec.QueueAnswer(MsgAnswer::Yes);
        // The close tool button asks the same question, and Yes closes the window.
        Control<QToolButton>(*w, "C_Sbt_Close")->click();
        QVERIFY(!w->isVisible());
    }

    void CommandsOfLaterPiecesStartDisabled() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 30);
        auto w = OpenWindow(dir.path());
        using C = TFm_BidMain::Command;
        // Each command maps to an action with this object name, and every one starts disabled
        // until wired.
        const std::pair<C, const char*> commands[] = {
            {C::Calculate, "MenuItem25Click"},      {C::Find, "C_SBT_FindClick"},
            {C::EditPrice, "C_Sbt_ModClick"},       {C::InputModeDialog, "MenuItem30Click"},
            {C::ProjectInfo, "C_Sbt_JungBo2Click"}, {C::Report, "C_Sbt_ReportClick"},
            {C::Diskette, "C_SBT_DiskMakeClick"},   {C::CalculateAll, "CalculateAllClick"},
        };
        for (const auto& [c, name] : commands) {
            QCOMPARE(w->CommandAction(c)->objectName(), QString::fromLatin1(name));
            QVERIFY(!w->CommandAction(c)->isEnabled());
        }
        for (const char* button : {"SpeedButton1", "SpeedButton2", "C_Sbt_Calculate", "C_SBT_Find",
                                   "C_Sbt_Mod", "C_Sbt_JungBo2", "C_Sbt_Report", "C_SBT_DiskMake"})
            QVERIFY(!Control<QToolButton>(*w, button)->isEnabled());
        // The keys are real shortcuts on the actions: F3, F4 and Shift+F3.
        QCOMPARE(w->CommandAction(C::Calculate)->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(w->CommandAction(C::Find)->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(w->CommandAction(C::CalculateAll)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
        // The menu 파일 comes first: another bid, then the spreadsheet exchange.
        QMenu* file = w->menuBar()->actions().at(0)->menu();
        QCOMPARE(file->title(), QStringLiteral("파일"));
        QCOMPARE(file->actions().at(0)->objectName(), QStringLiteral("OpenOtherBidClick"));
        // In 파일, Export stands at index 2 and ImportFromBid at index 5.
        QCOMPARE(file->actions().at(2), w->CommandAction(C::Export));
        QCOMPARE(file->actions().at(4)->text(), QStringLiteral("단가 가져오기…"));
        QCOMPARE(file->actions().at(5), w->CommandAction(C::ImportFromBid));
        // 전체 계산 stands in the menu 작업, between the views and the diskette.
        QMenu* work = w->menuBar()->actions().at(1)->menu(); // after 파일
        QCOMPARE(work->title(), QStringLiteral("작업"));
        // 전체 계산 is the fifth action of 작업, the same action as the command CalculateAll.
        QCOMPARE(work->actions().at(4), w->CommandAction(C::CalculateAll));
        QCOMPARE(work->actions().at(4)->text(), QStringLiteral("전체 계산"));
        QCOMPARE(Control<QToolButton>(*w, "SpeedButton1")->toolTip(), QStringLiteral("내역서계산(F3)"));
        QCOMPARE(Control<QToolButton>(*w, "C_Sbt_Close")->toolTip(), QStringLiteral("닫기(Alt+X)"));
        QCOMPARE(Control<QToolButton>(*w, "C_SBT_DiskMake")->toolTip(), QStringLiteral("배포디스켓 만들기(Ctrl+D)"));

        // Wiring a command enables its button, menu and pop-up items; its errors become messages.
        int runs = 0;
        // An exception thrown by the wired callable is caught and shown as an Error message with
        // its text, so the two runs below give two messages.
        w->WireCommand(C::Calculate, [&] {
            ++runs;
            throw std::runtime_error("계산 실패");
        });
        // Wiring Calculate enables SpeedButton2 as well as C_Sbt_Calculate, so one command drives
        // several tool buttons.
        QVERIFY(Control<QToolButton>(*w, "SpeedButton2")->isEnabled());
        QVERIFY(Control<QMenu>(*w, "C_Mnu_Detail")->actions()[2]->isEnabled());
        // Pop-up items show their key after a tab in the text; the list below shows that these
        // items carry no shortcut of their own.
        QCOMPARE(Control<QMenu>(*w, "C_Mnu_Detail")->actions()[2]->text(), QStringLiteral("내역서 계산\tF3"));
        Control<QToolButton>(*w, "C_Sbt_Calculate")->click();
        Control<QMenu>(*w, "C_Mnu_Detail")->actions()[2]->trigger();
        QCOMPARE(runs, 2);
        QCOMPARE(rec.messages.size(), std::size_t(2));
        QCOMPARE(rec.messages[0].kind, MsgKind::Error);
        QCOMPARE(rec.messages[0].text, std::string("계산 실패"));

        // The detail pop-up as the grid shows it.
        QStringList texts;
        for (QAction* a : Control<QMenu>(*w, "C_Mnu_Detail")->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text() + QLatin1Char('|') + a->shortcut().toString());
        // Each entry reads text|shortcut, or - for a separator. Only 수  정, 공사정보, 보고서작성 and 종료 have
        // real shortcuts.
        QCOMPARE(texts, (QStringList{"수  정|F7", "-", "내역서 계산\tF3|", "-", "공종찾기\tF4|", "-", "공사정보|Ctrl+I",
                                     "보고서작성|Ctrl+P", "-", "종료|Alt+X"}));
    }

    void InputModeSwitchFlipsTheButtons() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 30);
        auto w = OpenWindow(dir.path());
        // A new window starts in unit-price mode, with C_Sbt_Price shown and C_Sbt_LME hidden.
        // Each click swaps the two buttons and the caption of C_Sbt_Mod.
        QVERIFY(w->Session().unitPriceMode);
        QVERIFY(!Control<QToolButton>(*w, "C_Sbt_Price")->isHidden());
        QVERIFY(Control<QToolButton>(*w, "C_Sbt_LME")->isHidden());
        QCOMPARE(Control<QToolButton>(*w, "C_Sbt_Mod")->text(), QStringLiteral("단가입력/수정"));
        Control<QToolButton>(*w, "C_Sbt_Price")->click();
        QVERIFY(!w->Session().unitPriceMode);
        QVERIFY(Control<QToolButton>(*w, "C_Sbt_Price")->isHidden());
        QVERIFY(!Control<QToolButton>(*w, "C_Sbt_LME")->isHidden());
        QCOMPARE(Control<QToolButton>(*w, "C_Sbt_Mod")->text(), QStringLiteral("재노경입력/수정"));
        Control<QToolButton>(*w, "C_Sbt_LME")->click();
        QVERIFY(w->Session().unitPriceMode);
        QCOMPARE(Control<QToolButton>(*w, "C_Sbt_Mod")->text(), QStringLiteral("단가입력/수정"));
    }

    // The pop-up's keys work while the grid has the focus, only those of the view's pop-up.
    void PopupKeysWorkOnTheGrid() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 60, 2);
        auto w = OpenWindow(dir.path());
        w->activateWindow();
        // Key events reach the grid only when the window is active and the grid has the focus, so
        // the test waits for both.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TZelGrid* grid = w->BidPanel()->XGrid();
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        int edits = 0;
        w->WireCommand(TFm_BidMain::Command::EditPrice, [&] { ++edits; });
        QTest::keyClick(grid, Qt::Key_F7); // the summary's pop-up has no price entry
        QCOMPARE(edits, 0);
        // After this menu item, the view's pop-up includes 수  정 on F7, so the same key now reaches
        // EditPrice.
        Control<QAction>(*w, "MenuItem23Click")->trigger();
        QTest::keyClick(grid, Qt::Key_F7);
        QCOMPARE(edits, 1);
        rec.QueueAnswer(MsgAnswer::No);
        // Alt+X is 종료 in the pop-up. It asks the close question, and No keeps the window.
        QTest::keyClick(grid, Qt::Key_X, Qt::AltModifier);
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].text, std::string("ZEL-BID 시스템을 종료하겠습니까?"));
        QVERIFY(w->isVisible());
    }

    // A later show (after the medium was written) builds a new panel in place of the old one.
    void ShowAgainReplacesThePanel() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 60, 2);
        auto w = OpenWindow(dir.path());
        // The QPointer becomes null when the old panel is deleted, which QTRY_VERIFY waits for
        // below.
        QPointer<TBidPanel> old = w->BidPanel();
        Control<QTabWidget>(*w, "C_Pct_Main")->setCurrentWidget(Control<QWidget>(*w, "C_Tsh_Nae"));
        // The table is closed before FormShow, which reopens it exclusively and builds the new
        // panel on the summary whatever tab was active.
        w->Session().table->Close();
        w->FormShow();
        QVERIFY(w->BidPanel() && w->BidPanel() != old.data());
        QTRY_VERIFY(old.isNull());
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Chong"));
        QCOMPARE(w->BidPanel()->View(), BillView::Summary);
        QVERIFY(w->Session().table->Exclusive());
        QVERIFY(rec.messages.empty());
    }

    void TitleNamesTheWorkAndTheFolder() {
        QCOMPARE(TFm_BidMain::WindowTitle(QStringLiteral("도로공사"), "/bids/도로"),
                 QStringLiteral("도로공사 - /bids/도로 - 전산내역입찰(BID)"));
        // An empty description drops the leading part and its separator.
        QCOMPARE(TFm_BidMain::WindowTitle(QString(), "/bids/x"), QStringLiteral("/bids/x - 전산내역입찰(BID)"));
    }

    // 파일 > 다른 입찰 열기…: the bid open is closed and the other shown without a restart; a folder
    // that cannot be opened brings the first bid back.
    void AnotherBidOpensWithoutARestart() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir / "first", WorkType::Composite, 60, 2);
        WriteBid(dir / "second", WorkType::Single, 30);
        SetMemVar(dir / "second", "CMN_DESC", Utf8ToCp949("두번째 공사"), 'C');
        // The folder empty has no data files, so opening it must fail.
        fs::create_directories(dir / "empty");
        auto w = OpenWindow(dir / "first");
        QVERIFY(w->BidPanel());

        QMenu* file = menuBarMenu(*w, 0);
        QCOMPARE(file->title(), QStringLiteral("파일"));
        QCOMPARE(file->actions().value(0)->text(), QStringLiteral("다른 입찰 열기…"));
        QCOMPARE(file->actions().value(0)->shortcut(), QKeySequence(QKeySequence::Open));

        int shown = 0;
        // Counting Shown proves that OpenBid shows the new bid exactly once.
        connect(w.get(), &TFm_BidMain::Shown, this, [&shown] { ++shown; });
        QPointer<TBidPanel> firstPanel = w->BidPanel();
        w->OpenBid((dir / "second").string());
        QVERIFY(rec.messages.empty());
        QCOMPARE(shown, 1);
        QCOMPARE(w->Session().dataDir, (dir / "second").string());
        QCOMPARE(LabelText(*w, "C_Lbl_Path"), QString::fromStdString((dir / "second").string()));
        QCOMPARE(LabelText(*w, "C_LBL_Type"), QStringLiteral("[단일공사]"));
        QCOMPARE(w->windowTitle(), QStringLiteral("두번째 공사 - ") + QString::fromStdString((dir / "second").string()) +
                                       QStringLiteral(" - 전산내역입찰(BID)"));
        QCOMPARE(ActiveTab(*w), QStringLiteral("C_Tsh_Nae"));
        QVERIFY(w->BidPanel() && w->BidPanel() != firstPanel.data());
        QTRY_VERIFY(firstPanel.isNull());
        // The first bill is given back: another program may open it exclusively.
        {
            TZelTable other;
            QVERIFY(other.OpenTableExclusive((dir / "first").string(), "BID.DBF", "CDX"));
        }

        w->OpenBid((dir / "empty").string());
        QVERIFY(!rec.messages.empty()); // why the folder cannot be opened
        // After the failed open, the second bid stays: folder, panel, exclusive table and title
        // are unchanged, and StartFailed stays false.
        QCOMPARE(w->Session().dataDir, (dir / "second").string());
        QVERIFY(w->BidPanel());
        QVERIFY(w->Session().table && w->Session().table->Exclusive());
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("두번째 공사 - ")));
        QVERIFY(!w->StartFailed());
    }

    void PageRowsFollowTheScreenWidth() {
        // Widths up to 1000, 640 among them, give 21 rows; 1001 gives 28.
        QCOMPARE(TFm_BidMain::PageRowsForScreenWidth(1000), 21);
        QCOMPARE(TFm_BidMain::PageRowsForScreenWidth(1001), 28);
        QCOMPARE(TFm_BidMain::PageRowsForScreenWidth(640), 21);
    }

    // F1 shows the help in a window of the program at the main window's topic; nothing is
    // handed to a desktop viewer, so it works without a web browser. Esc closes it.
    void HelpOpensAtTheWindowsTopic() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 30);
        auto w = OpenWindow(dir.path());
        UrlCatcher catcher;
        // Every file URL handed to QDesktopServices reaches catcher.Open. The handler is unset
        // right after the key press, so it does not outlive the catcher.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->BidPanel()->XGrid()->setFocus();
        QTest::keyClick(w->BidPanel()->XGrid(), Qt::Key_F1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(catcher.urls.isEmpty());
        QPointer<THelpWindow> help = w->findChild<THelpWindow*>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        const QUrl source = help->Browser()->source();
        // The topic is a fragment of the local docs/help.html, shown by the program's own browser.
        QCOMPARE(source.fragment(), QStringLiteral("10102"));
        QVERIFY(source.toLocalFile().endsWith(QStringLiteral("docs/help.html")));
        QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("주 화면")));
        // Pressed again, the same window comes up.
        w->ShowHelp();
        QCOMPARE(w->findChildren<THelpWindow*>().size(), 1);
        QTest::keyClick(help, Qt::Key_Escape);
        QTRY_VERIFY(help.isNull() || !help->isVisible());
        QVERIFY(rec.messages.empty());
    }

    // The start-up passes run before the window appears: only the progress display is on the
    // screen meanwhile, and the window comes up with its bill laid out.
    void StartUpShowsTheProgressAloneThenTheWindow() {
        // Watch installs itself as the progress sink for its lifetime and restores the previous
        // sink when destroyed. Each Open and Draw counts a look, and whether the window was
        // visible then.
        class Watch : public ProgressSink {
        public:
            Watch() { previous_ = SetProgressSink(this); }
            ~Watch() override { SetProgressSink(previous_); }
            void Open() override { Look(); }
            void Draw(int, const std::string&) override { Look(); }
            void Close() override {}
            void Look() {
                ++looks;
                if (window && window->isVisible())
                    ++whileVisible;
            }
            TFm_BidMain* window = nullptr;
            int looks = 0, whileVisible = 0;

        private:
            ProgressSink* previous_ = nullptr;
        };
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 300, 3);
        Watch watch;
        TFm_BidMain w(dir.str());
        // The window is set only after construction, so looks during construction count but cannot
        // count as visible.
        watch.window = &w;
        QVERIFY(!w.StartFailed());
        w.resize(1024, 768);
        // show runs the start-up passes. Their progress reports come while the window is still
        // hidden, so whileVisible stays 0.
        w.show();
        QVERIFY(watch.looks > 0);
        QCOMPARE(watch.whileVisible, 0);
        QVERIFY(w.isVisible());
        QVERIFY(w.BidPanel());
        QVERIFY(w.BidPanel()->List(1).HoldsRecord());
        QVERIFY(rec.messages.empty());
        // The pointer is cleared before closing, because the sink lives longer than w.
        watch.window = nullptr;
        rec.QueueAnswer(MsgAnswer::Yes);
        w.close();
    }

    // A second copy on a bid that is open: its message, no window, and the folder exactly as it
    // was; the first window keeps the bill.
    void SecondWindowOnAnOpenBidChangesNothing() {
        MessageRecorder rec;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Composite, 60, 2);
        auto first = OpenWindow(dir.path());
        QVERIFY(first->BidPanel());
        auto snapshot = [&] {
            // The snapshot maps each file's path to its bytes and last write time.
            std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
            for (const auto& e : fs::recursive_directory_iterator(dir.path()))
                if (e.is_regular_file())
                    files[e.path().string()] = {ReadFileBytes(e.path()), e.last_write_time()};
            return files;
        };
        const auto before = snapshot();
        {
            // The scope destroys the second window before the folder is compared.
            TFm_BidMain second(dir.str());
            QVERIFY(second.StartFailed());
            second.show();
            QCoreApplication::processEvents();
            QVERIFY(!second.isVisible());
            second.close();
        }
        QCOMPARE(rec.messages.size(), std::size_t(1));
        QCOMPARE(rec.messages[0].kind, MsgKind::Error);
        QVERIFY(rec.messages[0].text.find("다른 사용자가 사용하고 있습니다.") != std::string::npos);
        // Equal maps mean no file was added, removed, changed or touched.
        QVERIFY(snapshot() == before);
        QVERIFY(first->Session().table->Active());
        QVERIFY(first->Session().table->Exclusive());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
