// TFm_BidMain: the main window over the bid data directory. It holds the state of the open bid
// (BidSession), fills the information panel from BID.MEM, prepares and checks the bill, builds the
// bill panel and switches it between the three views on the tabs 총괄집계, 공사집계 and 공사내역,
// and starts every command from its menus, buttons, pop-up menus and keys.
//
// Each command is one QAction (named after its handler); menu items, pop-up items and buttons of
// the same command all trigger it. Commands built elsewhere start disabled: they reach the window
// through CommandHost, and WireCommand connects a handler and enables the command. Every handler
// runs through RunCommand, which shows an error that ends the command as a message, so no
// exception crosses the event loop. The controls are the window's own: the panel and the commands
// read and change what they show through their host interfaces.
#pragma once

#include "data/bid_session.h"
#include "gui/bill/BidPanel.h"
#include "gui/CommandHost.h"
#include "gui/bill/BidPanelHost.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace zel {

class TFm_BidMain : public QMainWindow, public BidPanelHost, public CommandHost {
    Q_OBJECT
public:
    // The window over the bid in dataDir (the program passes its own directory). Runs the
    // creation steps: when the data cannot be prepared the window is not to be shown
    // (StartFailed()), and nothing asks before it closes.
    explicit TFm_BidMain(const std::string& dataDir, QWidget* parent = nullptr);
    ~TFm_BidMain() override;

    // True when the creation or the show steps failed; the program then ends.
    bool StartFailed() const { return startFailed_; }
    // The show steps: open and check the bill, refresh its levels under the progress display,
    // build a new bill panel and show the first view. Run when the window is shown while the
    // close confirmation is set (the first show, and again after the medium was written).
    void FormShow();
    // 파일 > 다른 입찰 열기…: the folder chooser, then OpenBid with the folder chosen.
    void OpenOtherBidClick();
    // Closes the open bid and opens the one in folder with the creation and show steps, without
    // a restart. When that bid cannot be opened (its messages are shown), the bid that was open
    // is opened again; when that fails too, the program ends. Nothing when folder is open already.
    void OpenBid(const std::string& folder);
    // The window's title over an open bid: the work name, the folder and the program's caption.
    static QString WindowTitle(const QString& workName, const std::string& dataDir);

    QAction* CommandAction(Command command) const { return commands_[static_cast<std::size_t>(command)]; }
    // Runs a command; an error that ends it is shown as an error message.
    static void RunCommand(const std::function<void()>& command);

    // The tab-change rule for the active tab: shows its view.
    void C_Pct_MainChange();
    // Data rows per page for a screen of this width.
    static int PageRowsForScreenWidth(int width);

    // Commands built here.
    void C_Sbt_CloseClick();
    void C_Sbt_LMEClick();
    void MenuItem21Click();
    void MenuItem22Click();
    void MenuItem23Click();
    // Opens the help window at the main window's topic.
    void ShowHelp();
    // The next item row without a price (F8), on the detail of its part.
    void GoToNextUnpricedClick();

    // CommandHost
    void WireCommand(Command command, std::function<void()> handler) override;
    BidSession& Session() override { return session_; }
    TBidPanel* BidPanel() const override { return panel_; }
    QWidget* DialogParent() override { return this; }
    BillView ActiveView() const override;
    // The part of the selected summary row becomes the current part (composite works; empty
    // otherwise): what leaving the overall summary does, and what the calculation does first
    // while the overall summary is shown.
    void TakePartFromSummaryRow() override;
    void ShowActiveView() override { C_Pct_MainChange(); }
    void SetTotal(long double grandTotal) override;
    void SetWorkName(const QString& workName) override;
    ShownProject Project() const override { return project_; }
    void SwitchInputMode() override { C_Sbt_LMEClick(); }
    void Reload() override;

    // BidPanelHost
    void SetBimokLabel(const QString& text) override;
    void SetPositionLabel(const QString& text) override;
    void SetPartLabel(const QString& text) override;
    void SetPricePanelVisible(bool visible) override;
    void ShowRowPrices(const std::array<std::string, 8>& values) override;
    void ShowUnpricedCounts(long inPart, long inBid) override;
    void ShowStatus(const QString& text) override;
    QMenu* PopupMenuOf(BillView view) override;
    void ActivateTab(BillView view) override;
    void CloseMainWindow() override;
    void EditCommand() override;
    void FindCommand() override;

signals:
    // The show steps have built the panel and shown the first view.
    void Shown();

public:
    // Shown for the first time, the window first runs the show steps (only the progress display
    // is on the screen meanwhile) and appears once the bill is laid out; when they fail it never
    // appears and the program ends.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildMenus();
    QToolButton* CommandButton(QWidget* parent, const QString& caption, const QString& hint, QAction* action);
    // The creation steps over the bid in dataDir; false (messages shown) when its data cannot be
    // prepared.
    bool FormCreate(const std::string& dataDir);
    // The show steps; false (messages shown) when they failed.
    bool ShowSteps();
    // Closes the bid: the panel goes, the bill is closed, the labels are emptied.
    void CloseBid();
    void FillInformation();
    void EndStart();
    void TabChangedByUser(int index);
    void SelectTabQuietly(QWidget* tab);
    void ShowInputMode();

    // The window's controls, each with its name as its object name.
    QWidget* C_PNL_Confirm = nullptr;
    QWidget* C_PNL_ToolBar = nullptr;
    QTabWidget* C_Pct_Main = nullptr;
    QWidget* C_Tsh_Chong = nullptr;
    QWidget* C_Tsh_Jib = nullptr;
    QWidget* C_Tsh_Nae = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* C_SBT_Find = nullptr;
    QToolButton* C_Sbt_LME = nullptr;
    QToolButton* C_Sbt_Price = nullptr;
    QToolButton* C_Sbt_Mod = nullptr;
    QToolButton* C_Sbt_Calculate = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* C_Sbt_Close = nullptr;
    QToolButton* C_Sbt_JungBo2 = nullptr;
    QToolButton* C_Sbt_Report = nullptr;
    QToolButton* C_SBT_DiskMake = nullptr;
    QFrame* C_PNL_Info = nullptr;
    QLabel* C_Lbl_MTNo = nullptr;
    QLabel* C_Lbl_CdNo = nullptr;
    QLabel* C_Lbl_Auth = nullptr;
    QLabel* C_Lbl_Name = nullptr;
    QLabel* C_Lbl_Tel = nullptr;
    QLabel* C_Lbl_Des = nullptr;
    QLabel* C_Lbl_Path = nullptr;
    QLabel* C_LBL_Type = nullptr;
    QLabel* C_LBL_Part = nullptr;
    QLabel* lbl_tot = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* C_LBL_Bimok = nullptr;
    QLabel* C_LBL_Position = nullptr;
    QFrame* Pnl_DisMon = nullptr;
    QLabel* Ma_Unit = nullptr;
    QLabel* La_Unit = nullptr;
    QLabel* Eq_Unit = nullptr;
    QLabel* Tot_Unit = nullptr;
    QLabel* Ma_Pric = nullptr;
    QLabel* La_Pric = nullptr;
    QLabel* Eq_Pric = nullptr;
    QLabel* Tot_Pric = nullptr;
    QLabel* C_LBL_Unpriced = nullptr; // the status line's count of item rows without a price
    QMenu* C_Mnu_Chong = nullptr;
    QMenu* C_Mnu_Head = nullptr;
    QMenu* C_Mnu_Detail = nullptr;
    // Actions of the commands built here, each named after its handler.
    QAction* closeAction_ = nullptr;           // C_Sbt_CloseClick
    QAction* openOtherAction_ = nullptr;       // OpenOtherBidClick
    QAction* switchInputModeAction_ = nullptr; // C_Sbt_LMEClick
    QAction* summaryAction_ = nullptr;         // MenuItem21Click
    QAction* constructionAction_ = nullptr;    // MenuItem22Click
    QAction* detailAction_ = nullptr;          // MenuItem23Click
    QAction* nextUnpricedAction_ = nullptr;    // GoToNextUnpricedClick

    BidSession session_;
    QPointer<TBidPanel> panel_;
    ShownProject project_; // what the information panel shows of the project
    QVBoxLayout* confirmLayout_ = nullptr;
    std::array<QAction*, kCommandCount> commands_{};
    bool startFailed_ = false;
    bool firstShowDone_ = false; // the show steps ran before the window first appeared
    bool quietTabs_ = false; // the program switches the tab itself
    int lastTab_ = 0;
};

} // namespace zel
