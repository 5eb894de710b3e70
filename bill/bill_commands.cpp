#include "bill/bill_commands.h"

#include "app/Fm_BidMain.h"
#include "bill/Fm_BidInputType.h"
#include "bill/calculation.h"
#include "bill/price_entry.h"
#include "bill/view_filter.h"
#include "data/ZelTable.h"
#include "ui/message.h"
#include "ui/num_text.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

namespace zel {

namespace {

void CalculateShownPart(TFm_BidMain& window, TBidPanel& panel) {
    BidSession& session = window.Session();
    CalculationResult result;
    {
        WaitCursor wait;
        panel.SetViewFilter(kViewConstruction, session.currentPart);
        result = CalculateBill(session);
    }
    // The calculation leaves the table filtered to the whole part; the panel pages under its view.
    panel.Bid().Query(panel.FilterExpression());
    if (!result.ok)
        return; // BID.MEM could not be replaced: the calculation said so
    window.lbl_tot->setText(QString::fromStdString(FormatThousands(result.grandTotal)));
    ShowMessage(MsgKind::Info, CalculationDoneMessage(result.grandTotal));
    panel.RefreshTotals();
}

} // namespace

void RunCalculateCommand(TFm_BidMain& window) {
    TBidPanel* panel = window.BidPanel();
    const BidSession& session = window.Session();
    if (!panel || !session.table || !session.table->Active())
        return;
    if (window.C_Pct_Main->currentWidget() == window.C_Tsh_Chong)
        window.TakePartFromSummaryRow();
    try {
        CalculateShownPart(window, *panel);
    } catch (...) {
        // The first error is the one reported; the view is given back as well as it can be.
        try {
            window.C_Pct_MainChange();
        } catch (...) {
        }
        throw;
    }
    window.C_Pct_MainChange();
}

void RunEditPriceCommand(TFm_BidMain& window) {
    TBidPanel* panel = window.BidPanel();
    const BidSession& session = window.Session();
    if (!panel || !session.table || !session.table->Active())
        return;
    if (session.unitPriceMode)
        EditUnitPrice(*panel);
    else
        EditCostSplit(*panel);
}

void RunInputModeDialog(TFm_BidMain& window) {
    bool unitPriceMode = window.Session().unitPriceMode;
    Tfm_BidInputType dialog(unitPriceMode, &window);
    if (dialog.exec() == QDialog::Accepted && unitPriceMode != window.Session().unitPriceMode)
        window.C_Sbt_LMEClick();
}

void WireBillCommands(TFm_BidMain& window) {
    using C = TFm_BidMain::Command;
    window.WireCommand(C::Calculate, [&window] { RunCalculateCommand(window); });
    window.WireCommand(C::EditPrice, [&window] { RunEditPriceCommand(window); });
    window.WireCommand(C::InputModeDialog, [&window] { RunInputModeDialog(window); });
}

} // namespace zel
