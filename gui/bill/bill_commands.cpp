#include "gui/bill/bill_commands.h"

#include "app/Fm_BidMain.h"
#include "base/message.h"
#include "base/num_text.h"
#include "bill/amount_check.h"
#include "bill/bill_view.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "gui/bill/Fm_BidInputType.h"
#include "gui/bill/price_entry.h"
#include "gui/wait_cursor.h"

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
        panel.SetViewFilter(BillView::Construction, session.currentPart);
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

// The tab-change rule for the active tab, then the panel back on its rows and cursor row.
void ShowAgain(TFm_BidMain& window, TBidPanel& panel, const TBidPanel::Place& place) {
    window.C_Pct_MainChange();
    panel.RestorePlace(place);
}

// Runs a calculation and gives the panel its view and place back after it, also when an error
// ends it (the first error is the one reported).
template <class F>
void KeepingThePlace(TFm_BidMain& window, TBidPanel& panel, F&& calculate) {
    const TBidPanel::Place place = panel.CurrentPlace();
    try {
        calculate();
    } catch (...) {
        try {
            ShowAgain(window, panel, place);
        } catch (...) {
        }
        throw;
    }
    ShowAgain(window, panel, place);
}

bool BillOpen(TFm_BidMain& window) {
    const BidSession& session = window.Session();
    return window.BidPanel() && session.table && session.table->Active();
}

} // namespace

void RunCalculateCommand(TFm_BidMain& window) {
    if (!BillOpen(window))
        return;
    TBidPanel& panel = *window.BidPanel();
    if (window.C_Pct_Main->currentWidget() == window.C_Tsh_Chong)
        window.TakePartFromSummaryRow();
    KeepingThePlace(window, panel, [&] { CalculateShownPart(window, panel); });
}

bool RunCalculateAllCommand(TFm_BidMain& window) {
    if (!BillOpen(window))
        return false;
    TBidPanel& panel = *window.BidPanel();
    CalculationResult result;
    KeepingThePlace(window, panel, [&] {
        WaitCursor wait;
        result = CalculateAllParts(window.Session());
    });
    if (!result.ok)
        return false; // BID.MEM could not be replaced: the calculation said so
    window.lbl_tot->setText(QString::fromStdString(FormatThousands(result.grandTotal)));
    ShowMessage(MsgKind::Info, CalculationDoneMessage(result.grandTotal));
    return true;
}

bool GoOnWithCalculatedAmounts(TFm_BidMain& window) {
    if (!BillOpen(window))
        return true;
    AmountCheck check;
    {
        WaitCursor wait;
        check = CheckAmounts(window.Session());
    }
    if (check.UpToDate())
        return true;
    switch (ShowMessage(MsgKind::Confirm, kAmountsNotCalculatedQuestion, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        return RunCalculateAllCommand(window);
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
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
    window.WireCommand(C::CalculateAll, [&window] { RunCalculateAllCommand(window); });
    window.WireCommand(C::EditPrice, [&window] { RunEditPriceCommand(window); });
    window.WireCommand(C::InputModeDialog, [&window] { RunInputModeDialog(window); });
}

} // namespace zel
