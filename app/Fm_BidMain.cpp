/*
 * The main window of the bid program. The constructor builds widgets and menus and reads the
 * folder's BID.MEM information. The bill itself is opened, checked and shown only when the window
 * is first made visible (setVisible, FormShow, ShowSteps), so a failed start can end before any
 * window appears. session_ holds the open bid's table and modes, and project_ holds the texts
 * shown about it; CloseBid resets both. Opening another bid closes the current one first and
 * reopens the previous folder if the new one fails. Tab changes, wired menu commands and the first
 * show run through RunCommand, which turns a std::exception into an error message.
 */
#include "app/Fm_BidMain.h"

#include "base/general_float.h"
#include "base/message.h"
#include "base/num_text.h"
#include "bill/bill_view.h"
#include "data/ZelTable.h"
#include "data/bid_startup.h"
#include "data/code_page.h"
#include "data/file_routines.h"
#include "data/mem_file.h"
#include "data/work_type.h"
#include "gui/bill/BidPanel.h"
#include "gui/help_viewer.h"
#include "gui/open/Fm_BidOpen.h"
#include "gui/qt_text.h"
#include "gui/wait_cursor.h"
#include "open/recent_bids.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <stdexcept>

namespace zel {

namespace {

constexpr const char* kDesignCaption = "전산내역입찰(BID/4.12)";
constexpr const char* kCaption = "전산내역입찰(BID)";

} // namespace

TFm_BidMain::TFm_BidMain(const std::string& dataDir, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    BuildWindow();
    BuildMenus();
    // When the bid data cannot be prepared, the start is marked failed, so the first setVisible
    // never shows the window.
    if (!FormCreate(dataDir))
        EndStart();
}

TFm_BidMain::~TFm_BidMain() {
    // The panel reads the table: it goes first.
    delete panel_.data();
}

QString TFm_BidMain::WindowTitle(const QString& workName, const std::string& dataDir) {
    // An empty data folder is shown as "/". With work name "A" and folder "/data" the title reads
    // "A - /data - " followed by the caption; without a work name the folder leads.
    const QString folder = QFile::decodeName(QByteArray::fromStdString(dataDir.empty() ? "/" : dataDir));
    QString title = workName.isEmpty() ? folder : workName + QStringLiteral(" - ") + folder;
    return title + QStringLiteral(" - ") + QString::fromUtf8(kCaption);
}

// Screens wider than 1000 pixels get 28 rows per page; all others get 21, including width 0 when
// no screen is found.
int TFm_BidMain::PageRowsForScreenWidth(int width) { return width > 1000 ? 28 : 21; }

// ---- creation and first show

bool TFm_BidMain::FormCreate(const std::string& dataDir) {
    // closeConfirmation also marks a start still in progress: setVisible runs the show steps only
    // while it is set, and EndStart clears it so the window closes without asking.
    session_.closeConfirmation = true;
    if (!PrepareBidData(session_, dataDir))
        return false;
    // Every bid opened starts in unit-price input mode.
    session_.unitPriceMode = true;
    ShowInputMode();
    const QScreen* screen = QGuiApplication::primaryScreen();
    session_.pageRows = PageRowsForScreenWidth(screen ? screen->geometry().width() : 0);
    FillInformation();
    C_Lbl_Path->setText(QString::fromStdString(session_.dataDir));
    SetPartLabel(QString());
    // Single works have no summary view, so the detail tab is chosen without running the tab
    // handler.
    if (session_.SingleWorks())
        SelectTabQuietly(C_Tsh_Nae);
    return true;
}

void TFm_BidMain::FillInformation() {
    const std::string mem = session_.PathOf("BID.MEM");
    // BID.MEM values are stored in code page 949 and converted for display.
    auto text = [&](const char* name) { return FromCp949(ReadMemVar(mem, name)); };
    SetWorkName(text("CMN_DESC"));
    C_LBL_Type->setText(QString::fromUtf8(std::string("[") + WorkTypeName(session_.workType) + "]"));
    project_.managementNo = text("CMN_MTNO");
    C_Lbl_MTNo->setText(project_.managementNo);
    C_Lbl_CdNo->setText(text("CMN_CDNO"));
    C_Lbl_Auth->setText(text("CMN_AUTH"));
    project_.personName = text("CMN_NAME");
    C_Lbl_Name->setText(project_.personName);
    C_Lbl_Tel->setText(text("CMN_TEL"));
    // A handed-out bid may carry no total yet, or a damaged one: say so and open the bid anyway.
    const std::string total = ReadMemVar(mem, "CMN_IPMT");
    try {
        // Only std::invalid_argument from ParseGeneralFloat is caught here; any other exception
        // leaves FillInformation.
        SetTotal(ParseGeneralFloat(total));
    } catch (const std::invalid_argument&) {
        lbl_tot->clear();
        ShowMessage(MsgKind::Error, "BID.MEM의 총 공사금액(CMN_IPMT) '" + Cp949ToUtf8(total) +
                                        "'이(가) 숫자가 아닙니다. 총 공사금액은 내역서계산 후에 표시됩니다.");
    }
}

void TFm_BidMain::setVisible(bool visible) {
    // Only the first request to show runs the start; later show and hide calls pass straight to
    // QMainWindow.
    if (visible && !firstShowDone_ && !isVisible()) {
        // The bill is opened, checked and laid out before the window appears: meanwhile only the
        // progress display is on the screen, never a black or half-built window.
        firstShowDone_ = true;
        if (!startFailed_ && session_.closeConfirmation) {
            // RunCommand shows any exception from the show steps as a message, and panel_ is then
            // still null; that is how such an error is recognised below.
            RunCommand([this] { FormShow(); });
            if (!startFailed_ && !panel_)
                EndStart(); // an error the show steps did not report themselves
        }
        // A failed start swallows the show request, so the window never appears.
        if (startFailed_)
            return;
    }
    QMainWindow::setVisible(visible);
}

void TFm_BidMain::FormShow() {
    if (!ShowSteps())
        EndStart();
}

bool TFm_BidMain::ShowSteps() {
    // SetInit and RunLevelPasses prepare the session's table; either failing shows the same
    // data-error text and fails the show.
    if (!SetInit(session_)) {
        ShowMessage(MsgKind::Plain, kDataErrorText);
        return false;
    }
    C_PNL_Confirm->show();
    C_PNL_Info->setEnabled(false);
    setWindowTitle(WindowTitle(project_.workName, session_.dataDir));
    if (!RunLevelPasses(session_)) {
        ShowMessage(MsgKind::Plain, kDataErrorText);
        return false;
    }
    // Part numbering restarts at 1 on every show.
    session_.currentPartNo = 1;

    // A new panel replaces the one of an earlier show; the old one goes once its events are done.
    if (panel_) {
        panel_->hide();
        confirmLayout_->removeWidget(panel_);
        panel_->deleteLater();
    }
    panel_ = new TBidPanel(session_, *this, C_PNL_Confirm);
    confirmLayout_->addWidget(panel_, 1);

    // When ShowView throws, its message is shown and the show fails, although the new panel stays
    // in place.
    try {
        if (!session_.SingleWorks()) {
            SelectTabQuietly(C_Tsh_Chong);
            // Composite works open on the summary view of part "1"; single works open on the
            // detail view with no part.
            panel_->ShowView(BillView::Summary, "1");
        } else {
            SelectTabQuietly(C_Tsh_Nae);
            panel_->ShowView(BillView::Detail, "");
        }
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
        return false;
    }
    emit Shown();
    return true;
}

void TFm_BidMain::EndStart() {
    startFailed_ = true;
    session_.closeConfirmation = false;
    // The close and the quit are queued, so they run from the event loop after the current call
    // has returned. When called from the constructor, neither branch applies; only the flags are
    // set, and setVisible then refuses to show the window.
    if (isVisible())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    else if (firstShowDone_)
        // The window was to appear and never will: the program ends once its event loop runs.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---- closing

void TFm_BidMain::closeEvent(QCloseEvent* event) {
    // The user is asked only while closeConfirmation is set, so after a failed start the window
    // closes at once.
    if (session_.closeConfirmation &&
        ShowMessage(MsgKind::Confirm, "ZEL-BID 시스템을 종료하겠습니까?", MsgButtons::YesNo) != MsgAnswer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFm_BidMain::C_Sbt_CloseClick() { close(); }

// ---- another bid

void TFm_BidMain::OpenOtherBidClick() {
    TFm_BidOpen chooser(ReadRecentBids(RecentBidsFile()), this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    OpenBid(chooser.ChosenFolder());
}

void TFm_BidMain::OpenBid(const std::string& folder) {
    // previous is copied here because CloseBid resets session_, and the folder is needed to reopen
    // the old bid.
    const std::string previous = session_.dataDir;
    if (NormalizeDir(folder) == previous)
        return; // that bid is open already
    CloseBid();
    if (FormCreate(folder) && ShowSteps())
        return;
    // The other bid could not be opened (its messages have been shown): the one that was open
    // comes back, as it was left.
    CloseBid();
    // If the previous bid cannot be reopened either, the start is ended and the window goes away.
    if (!FormCreate(previous) || !ShowSteps())
        EndStart();
}

void TFm_BidMain::CloseBid() {
    // The panel reads the table: it goes first, then the bill is closed as at the end of the
    // program (journal removed, index written, lock given back).
    if (panel_) {
        panel_->hide();
        confirmLayout_->removeWidget(panel_);
        delete panel_.data();
    }
    Pnl_DisMon->hide();
    C_PNL_Confirm->hide();
    // The table is moved out before session_ is reset, so it can be closed explicitly after the
    // window has been cleared.
    std::unique_ptr<TZelTable> table = std::move(session_.table);
    session_ = BidSession{};
    project_ = ShownProject{};
    for (QLabel* label : {C_Lbl_MTNo, C_Lbl_CdNo, C_Lbl_Auth, C_Lbl_Name, C_Lbl_Tel, C_Lbl_Des, C_Lbl_Path,
                          C_LBL_Type, C_LBL_Part, lbl_tot, C_LBL_Bimok, C_LBL_Position})
        label->clear();
    setWindowTitle(QString::fromUtf8(kCaption));
    // A table that was never opened is not closed; it is just destroyed with the unique_ptr.
    if (table && table->Active())
        table->Close(); // an error here ends the command with its message; the bid is closed
}

// ---- opening the data again

void TFm_BidMain::Reload() {
    // Confirmation is set again because a failed earlier show may have cleared it; FormShow then
    // builds a fresh panel on the same session.
    session_.closeConfirmation = true;
    FormShow();
}

// ---- tabs

void TFm_BidMain::SelectTabQuietly(QWidget* tab) {
    // quietTabs_ makes TabChangedByUser ignore the signal that setCurrentWidget emits; lastTab_ is
    // then set here for the next real change.
    quietTabs_ = true;
    C_Pct_Main->setCurrentWidget(tab);
    quietTabs_ = false;
    lastTab_ = C_Pct_Main->currentIndex();
}

void TFm_BidMain::TabChangedByUser(int index) {
    const int previous = lastTab_;
    lastTab_ = index;
    if (quietTabs_)
        return;
    RunCommand([&] {
        // Leaving the summary tab for another takes the part of the summary row under the cursor,
        // so the construction and detail views open on that part.
        if (previous == C_Pct_Main->indexOf(C_Tsh_Chong) && index != previous)
            TakePartFromSummaryRow();
        C_Pct_MainChange();
    });
}

void TFm_BidMain::TakePartFromSummaryRow() {
    if (session_.SingleWorks() || !session_.table || !session_.table->Active()) {
        session_.currentPart.clear();
        return;
    }
    TZelTable& table = *session_.table;
    // The table moves to the panel's current record only when there is one; otherwise it stays
    // where it was.
    if (panel_ && panel_->CurrentRecNo() > 0)
        table.Go(panel_->CurrentRecNo());
    const std::string part = table.Eof() ? std::string() : table.GetString("F_PART");
    // The part is the second character of F_PART, so "T1" gives "1"; a blank second character or a
    // shorter value gives no part.
    session_.currentPart = part.size() >= 2 && part[1] != ' ' ? part.substr(1, 1) : std::string();
}

BillView TFm_BidMain::ActiveView() const {
    const QWidget* tab = C_Pct_Main->currentWidget();
    if (tab == C_Tsh_Chong)
        return BillView::Summary;
    if (tab == C_Tsh_Jib)
        return BillView::Construction;
    return BillView::Detail;
}

void TFm_BidMain::C_Pct_MainChange() {
    if (!panel_)
        return;
    QWidget* tab = C_Pct_Main->currentWidget();
    if (tab == C_Tsh_Jib) {
        // The busy cursor is shown only while the construction or detail view is built.
        WaitCursor wait;
        panel_->ShowView(BillView::Construction, session_.currentPart);
    } else if (tab == C_Tsh_Nae) {
        WaitCursor wait;
        panel_->ShowView(BillView::Detail, session_.currentPart);
    } else if (!session_.SingleWorks()) {
        panel_->ShowView(BillView::Summary, session_.currentPart);
    } else {
        // In single works the summary tab is refused: the construction tab is selected instead,
        // and a warning is shown.
        SelectTabQuietly(C_Tsh_Jib);
        panel_->ShowView(BillView::Construction, session_.currentPart);
        ShowMessage(MsgKind::Warning, "단일공사에서는 총괄집계작업을 할 수 없습니다.");
    }
}

void TFm_BidMain::MenuItem21Click() {
    // Menu items select the tab quietly and then show the view themselves, so the view is built
    // once and not again through the tab signal.
    SelectTabQuietly(C_Tsh_Chong);
    C_Pct_MainChange();
}

void TFm_BidMain::MenuItem22Click() {
    SelectTabQuietly(C_Tsh_Jib);
    C_Pct_MainChange();
}

void TFm_BidMain::MenuItem23Click() {
    SelectTabQuietly(C_Tsh_Nae);
    C_Pct_MainChange();
}

// ---- input mode

void TFm_BidMain::C_Sbt_LMEClick() {
    session_.unitPriceMode = !session_.unitPriceMode;
    ShowInputMode();
}

void TFm_BidMain::ShowInputMode() {
    const bool unitPrice = session_.unitPriceMode;
    C_Sbt_Mod->setText(unitPrice ? QStringLiteral("단가입력/수정") : QStringLiteral("재노경입력/수정"));
    // Exactly one of the two price buttons is visible, depending on the mode.
    C_Sbt_Price->setVisible(unitPrice);
    C_Sbt_LME->setVisible(!unitPrice);
}

// ---- commands

void TFm_BidMain::RunCommand(const std::function<void()>& command) {
    try {
        // Only std::exception is caught; its message is shown and the command ends there.
        command();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
    }
}

void TFm_BidMain::WireCommand(Command command, std::function<void()> handler) {
    QAction* action = CommandAction(command);
    // Each trigger runs the moved handler through RunCommand, and the action is enabled only once
    // a handler is wired.
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { RunCommand(handler); });
    action->setEnabled(true);
}

void TFm_BidMain::ShowHelp() { zel::ShowHelp(kHelpMainWindow, this); }

void TFm_BidMain::GoToNextUnpricedClick() {
    // Does nothing while there is no panel or no open table.
    if (panel_ && session_.table && session_.table->Active())
        panel_->GoToNextUnpriced();
}

// ---- what the commands ask of the window

void TFm_BidMain::SetTotal(long double grandTotal) {
    lbl_tot->setText(QString::fromStdString(FormatThousands(grandTotal)));
}

void TFm_BidMain::SetWorkName(const QString& workName) {
    project_.workName = workName;
    C_Lbl_Des->setText(workName);
    // The title changes only while the bill area is shown; before the first show the start caption
    // stays.
    if (C_PNL_Confirm->isVisible())
        setWindowTitle(WindowTitle(workName, session_.dataDir));
}

// ---- what the panel asks of the window

void TFm_BidMain::SetBimokLabel(const QString& text) { C_LBL_Bimok->setText(text); }
void TFm_BidMain::SetPositionLabel(const QString& text) { C_LBL_Position->setText(text); }
void TFm_BidMain::SetPartLabel(const QString& text) {
    project_.partLabel = text;
    C_LBL_Part->setText(text);
}
void TFm_BidMain::SetPricePanelVisible(bool visible) { Pnl_DisMon->setVisible(visible); }

void TFm_BidMain::ShowRowPrices(const std::array<std::string, 8>& values) {
    // values[i] goes to the i-th label of this list: the four Unit labels first, then the four
    // Pric labels.
    QLabel* labels[8] = {Ma_Unit, La_Unit, Eq_Unit, Tot_Unit, Ma_Pric, La_Pric, Eq_Pric, Tot_Pric};
    for (int i = 0; i < 8; ++i)
        labels[i]->setText(QString::fromStdString(values[static_cast<std::size_t>(i)]));
}

void TFm_BidMain::ShowUnpricedCounts(long inPart, long inBid) {
    C_LBL_Unpriced->setText(QStringLiteral("단가 없는 항목: 이 공사 %1건 / 전체 %2건").arg(inPart).arg(inBid));
}

void TFm_BidMain::ShowStatus(const QString& text) {
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

QMenu* TFm_BidMain::PopupMenuOf(BillView view) {
    switch (view) {
    case BillView::Summary:
        return C_Mnu_Chong;
    case BillView::Construction:
        return C_Mnu_Head;
    case BillView::Detail:
        return C_Mnu_Detail;
    }
    // Reached only for a value outside the three views listed.
    return nullptr;
}

void TFm_BidMain::ActivateTab(BillView view) {
    switch (view) {
    case BillView::Summary:
        SelectTabQuietly(C_Tsh_Chong);
        break;
    case BillView::Construction:
        SelectTabQuietly(C_Tsh_Jib);
        break;
    case BillView::Detail:
        SelectTabQuietly(C_Tsh_Nae);
        break;
    }
}

void TFm_BidMain::CloseMainWindow() { close(); }

void TFm_BidMain::EditCommand() {
    // Actions are enabled only after WireCommand gives them a handler, so a command that was never
    // wired is left alone.
    if (QAction* a = CommandAction(Command::EditPrice); a->isEnabled())
        a->trigger();
}

void TFm_BidMain::FindCommand() {
    if (QAction* a = CommandAction(Command::Find); a->isEnabled())
        a->trigger();
}

} // namespace zel
