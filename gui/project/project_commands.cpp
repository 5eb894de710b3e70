#include "gui/project/project_commands.h"

#include "app/Fm_BidMain.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "gui/ZelGrid.h"
#include "gui/project/Fm_BidJungBo.h"
#include "gui/project/find_command.h"
#include "gui/qt_text.h"
#include "project/project_info.h"

#include <QLabel>

#include <optional>

namespace zel {

void RunPanelFindCommand(TFm_BidMain& window) {
    TBidPanel* panel = window.BidPanel();
    BidSession& session = window.Session();
    if (!panel || !session.table || !session.table->Active())
        return;
    std::optional<long> chosen;
    try {
        chosen = RunFindCommand(panel->Bid(), session.dataDir, &window);
    } catch (...) {
        try {
            panel->ShowRowPrices(panel->XGrid()->Row());
        } catch (...) {
        }
        throw;
    }
    if (chosen) {
        panel->XGrid()->SetRow(1);
        panel->GoToRecord(*chosen);
    } else {
        panel->ShowRowPrices(panel->XGrid()->Row());
    }
}

void RunProjectInfoCommand(TFm_BidMain& window) {
    BidSession& session = window.Session();
    if (!ProjectInfoFileUsable(session.dataDir)) return;
    TFM_BidJungBo dialog(session.dataDir, &window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    window.C_Lbl_Des->setText(FromCp949(dialog.WorkName()));
    session.companyName = dialog.CompanyName();
}

void WireProjectCommands(TFm_BidMain& window) {
    using C = TFm_BidMain::Command;
    window.WireCommand(C::Find, [&window] { RunPanelFindCommand(window); });
    window.WireCommand(C::ProjectInfo, [&window] { RunProjectInfoCommand(window); });
}

} // namespace zel
