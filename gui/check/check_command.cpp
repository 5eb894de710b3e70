/*
 * Provides the check command and the pre-submission question that wrap CheckBeforeSubmission.
 * RunCheckCommand either reports that nothing was found or fills a modeless Browse window. That
 * window is found again by its object name among the main window's direct children, so there is
 * one per main window. GoOnDespiteCheck shows a modal Ask dialog only when errors exist.
 * ShowFindingRow moves the bill panel to a finding's record and serves both paths. Handlers of the
 * window's signals run under Guarded, because they act outside the window's command handling.
 */
#include "gui/check/check_command.h"

#include "base/message.h"
#include "check/submission_check.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "gui/CommandHost.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/check/Fm_BidCheck.h"
#include "gui/wait_cursor.h"

#include <exception>
#include <optional>

namespace zel {

namespace {

// The check window's buttons and rows act outside the window's commands: an error that ends one
// is shown here, as a command's would be, and never reaches the event loop.
template <class F> void Guarded(F&& action) {
    // Only std::exception is caught and shown; anything else still propagates.
    try {
        action();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
    }
}

bool BillOpen(CommandHost& host) {
    const BidSession& session = host.Session();
    return host.BidPanel() && session.table && session.table->Active();
}

std::vector<Finding> CheckNow(CommandHost& host) {
    WaitCursor wait;
    return CheckBeforeSubmission(host.Session());
}

// The check window of this main window, made on first use.
TFm_BidCheck* CheckWindow(CommandHost& host) {
    QWidget* parent = host.DialogParent();
    // This lookup matches the object name the dialog gives itself and searches direct children
    // only, so a check window of another parent is never reused.
    if (auto* open =
            parent->findChild<TFm_BidCheck*>(QStringLiteral("TFm_BidCheck"), Qt::FindDirectChildrenOnly))
        return open;
    auto* window = new TFm_BidCheck(TFm_BidCheck::Mode::Browse, parent);
    // The window is deleted on close, so the next check builds a new one with fresh connections.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window is the context object, so both connections end when it is deleted. host is
    // captured by reference and must outlive the window.
    QObject::connect(window, &TFm_BidCheck::RowChosen, window,
                     [&host](const Finding& f) { Guarded([&] { ShowFindingRow(host, f); }); });
    QObject::connect(window, &TFm_BidCheck::CheckAgain, window, [&host, window] {
        Guarded([&] {
            // With no bill open, "다시 검사" leaves the list as it was.
            if (BillOpen(host)) window->SetFindings(CheckNow(host));
        });
    });
    return window;
}

} // namespace

void RunCheckCommand(CommandHost& host) {
    if (!BillOpen(host)) return;
    std::vector<Finding> findings = CheckNow(host);
    // An empty result also closes any open check window, which deletes it, so no outdated list
    // stays on screen.
    if (findings.empty()) {
        if (auto* open = host.DialogParent()->findChild<TFm_BidCheck*>(QStringLiteral("TFm_BidCheck"),
                                                                       Qt::FindDirectChildrenOnly))
            open->close();
        ShowMessage(MsgKind::Info, "검사 결과 이상이 없습니다.");
        return;
    }
    TFm_BidCheck* window = CheckWindow(host);
    window->SetFindings(std::move(findings));
    window->show();
    window->raise();
    window->activateWindow();
}

bool GoOnDespiteCheck(CommandHost& host) {
    if (!BillOpen(host)) return true;
    std::vector<Finding> findings = CheckNow(host);
    // Warnings alone never stop the copy; only errors bring up the question.
    if (!HasErrors(findings)) return true;
    TFm_BidCheck dialog(TFm_BidCheck::Mode::Ask, host.DialogParent());
    dialog.SetFindings(std::move(findings));
    std::optional<Finding> chosen;
    // In Ask mode Choose rejects before emitting, so the choice is only stored here and acted on
    // after exec.
    QObject::connect(&dialog, &TFm_BidCheck::RowChosen, &dialog, [&chosen](const Finding& f) { chosen = f; });
    dialog.exec();
    // The row is shown after the modal dialog is gone, so focus returns to the main window.
    if (chosen) ShowFindingRow(host, *chosen);
    // Choosing a row means no copy; otherwise the answer is whether "예" was pressed.
    return !chosen && dialog.CopyAnyway();
}

void ShowFindingRow(CommandHost& host, const Finding& finding) {
    if (!BillOpen(host)) return;
    const long rec = RecordOfFinding(*host.Session().table, finding);
    // A finding whose record cannot be located only beeps, and the view stays unchanged.
    if (rec <= 0) {
        Beep();
        return;
    }
    const bool summary = finding.part[0] == 'T';
    // Only the one character after the first is taken as the part: "T3" selects the summary view
    // of part "3".
    const std::string part = finding.part.size() > 1 ? finding.part.substr(1, 1) : std::string();
    host.ShowViewOf(summary ? BillView::Summary : BillView::Detail, part);
    TBidPanel& panel = *host.BidPanel();
    panel.XGrid()->SetRow(1);
    panel.GoToRecord(rec);
    // The main window is activated so that focus leaves the check window after the jump.
    if (QWidget* window = host.DialogParent()) window->activateWindow();
}

void WireCheckCommand(CommandHost& host) {
    host.WireCommand(CommandHost::Command::Check, [&host] { RunCheckCommand(host); });
}

} // namespace zel
