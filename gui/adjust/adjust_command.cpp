/*
 * Runs the adjustment: the dialog runs modally, the accepted plan is applied to the session, and
 * the active view and total label are refreshed.
 */
#include "gui/adjust/adjust_command.h"

#include "adjust/apply_adjustment.h"
#include "base/message.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "gui/CommandHost.h"
#include "gui/adjust/Fm_BidAdjust.h"
#include "gui/bill/BidPanel.h"
#include "gui/wait_cursor.h"

namespace zel {

void RunAdjustCommand(CommandHost& host) {
    BidSession& session = host.Session();
    // The command returns quietly without a bid panel or an active table.
    if (!host.BidPanel() || !session.table || !session.table->Active()) return;
    std::optional<AdjustPlan> plan;
    {
        // The dialog is scoped so it is destroyed before the plan, copied out, is applied.
        TFm_BidAdjust dialog(session, host.DialogParent());
        if (dialog.exec() != QDialog::Accepted || !dialog.AcceptedPlan()) return;
        plan = dialog.AcceptedPlan();
    }
    ApplyOutcome outcome;
    try {
        WaitCursor wait;
        outcome = ApplyAdjustPlan(session, *plan);
    } catch (...) {
        // The panel pages again under its own view, whatever the table was left on.
        try {
            host.ShowActiveView();
        } catch (...) {
        }
        throw;
    }
    // The view is refreshed even when the apply failed.
    host.ShowActiveView();
    if (!outcome.ok) return; // the message has been shown
    host.SetTotal(outcome.grandTotal);
    ShowMessage(MsgKind::Info, AdjustDoneMessage(outcome.grandTotal));
}

void WireAdjustCommand(CommandHost& host) {
    host.WireCommand(CommandHost::Command::Adjust, [&host] { RunAdjustCommand(host); });
}

} // namespace zel
