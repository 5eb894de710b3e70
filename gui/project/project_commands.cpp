/*
 * Runs the window's Find and ProjectInfo commands. The find works on the panel's bid table and
 * then repositions the panel from the result. The project information dialog updates the window's
 * work name and the session's company name after a save.
 */
#include "gui/project/project_commands.h"

#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/code_page.h"
#include "gui/CommandHost.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/project/Fm_BidJungBo.h"
#include "gui/project/find_command.h"
#include "gui/qt_text.h"
#include "project/project_info.h"

#include <QDialog>

#include <optional>

namespace zel {

void RunPanelFindCommand(CommandHost& host) {
    TBidPanel* panel = host.BidPanel();
    BidSession& session = host.Session();
    // The command does nothing without a panel or an open, active table.
    if (!panel || !session.table || !session.table->Active())
        return;
    std::optional<FindChoice> chosen;
    try {
        chosen = RunFindCommand(panel->Bid(), session.dataDir, host.DialogParent());
    } catch (...) {
        try {
            panel->ShowRowPrices(panel->XGrid()->Row());
        } catch (...) {
        }
        throw;
    }
    if (chosen && chosen->scope == FindScope::WholeBid) {
        // A row of any part: shown on the detail of its part, its headings above it.
        panel->ShowInDetail(chosen->recNo);
    } else if (chosen) {
        // Row 1 is set before the move, so the chosen record becomes the first row of the page.
        panel->XGrid()->SetRow(1);
        panel->GoToRecord(chosen->recNo);
    } else {
        // No choice was made, so the table is put back on the row under the panel's cursor.
        panel->ShowRowPrices(panel->XGrid()->Row());
    }
}

void RunProjectInfoCommand(CommandHost& host) {
    BidSession& session = host.Session();
    // The dialog is not opened when ProjectInfoFileUsable rejects the data folder.
    if (!ProjectInfoFileUsable(session.dataDir)) return;
    TFM_BidJungBo dialog(session.dataDir, host.DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    host.SetWorkName(FromCp949(dialog.WorkName()));
    session.companyName = dialog.CompanyName();
}

void WireProjectCommands(CommandHost& host) {
    using C = CommandHost::Command;
    // The lambdas capture host by reference, so host must outlive its wired commands.
    host.WireCommand(C::Find, [&host] { RunPanelFindCommand(host); });
    host.WireCommand(C::ProjectInfo, [&host] { RunProjectInfoCommand(host); });
}

} // namespace zel
