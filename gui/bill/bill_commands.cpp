#include "gui/bill/bill_commands.h"

#include "base/message.h"
#include "bill/amount_check.h"
#include "bill/bill_view.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "gui/CommandHost.h"
#include "gui/bill/BidPanel.h"
#include "gui/bill/Fm_BidInputType.h"
#include "gui/bill/price_entry.h"
#include "gui/wait_cursor.h"

#include <QDialog>

namespace zel {

namespace {

void CalculateShownPart(CommandHost& host, TBidPanel& panel) {
    BidSession& session = host.Session();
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
    host.SetTotal(result.grandTotal);
    ShowMessage(MsgKind::Info, CalculationDoneMessage(result.grandTotal));
    panel.RefreshTotals();
}

// The tab-change rule for the active tab, then the panel back on its rows and cursor row.
void ShowAgain(CommandHost& host, TBidPanel& panel, const TBidPanel::Place& place) {
    host.ShowActiveView();
    panel.RestorePlace(place);
}

// Runs a calculation and gives the panel its view and place back after it, also when an error
// ends it (the first error is the one reported).
template <class F>
void KeepingThePlace(CommandHost& host, TBidPanel& panel, F&& calculate) {
    const TBidPanel::Place place = panel.CurrentPlace();
    try {
        calculate();
    } catch (...) {
        try {
            ShowAgain(host, panel, place);
        } catch (...) {
        }
        throw;
    }
    ShowAgain(host, panel, place);
}

bool BillOpen(CommandHost& host) {
    const BidSession& session = host.Session();
    return host.BidPanel() && session.table && session.table->Active();
}

} // namespace

void RunCalculateCommand(CommandHost& host) {
    if (!BillOpen(host))
        return;
    TBidPanel& panel = *host.BidPanel();
    if (host.ActiveView() == BillView::Summary)
        host.TakePartFromSummaryRow();
    KeepingThePlace(host, panel, [&] { CalculateShownPart(host, panel); });
}

bool RunCalculateAllCommand(CommandHost& host) {
    if (!BillOpen(host))
        return false;
    TBidPanel& panel = *host.BidPanel();
    CalculationResult result;
    KeepingThePlace(host, panel, [&] {
        WaitCursor wait;
        result = CalculateAllParts(host.Session());
    });
    if (!result.ok)
        return false; // BID.MEM could not be replaced: the calculation said so
    host.SetTotal(result.grandTotal);
    ShowMessage(MsgKind::Info, CalculationDoneMessage(result.grandTotal));
    return true;
}

bool GoOnWithCalculatedAmounts(CommandHost& host) {
    if (!BillOpen(host))
        return true;
    AmountCheck check;
    {
        WaitCursor wait;
        check = CheckAmounts(host.Session());
    }
    if (check.UpToDate())
        return true;
    switch (ShowMessage(MsgKind::Confirm, kAmountsNotCalculatedQuestion, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        return RunCalculateAllCommand(host);
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

void RunEditPriceCommand(CommandHost& host) {
    TBidPanel* panel = host.BidPanel();
    const BidSession& session = host.Session();
    if (!panel || !session.table || !session.table->Active())
        return;
    if (session.unitPriceMode)
        EditUnitPrice(*panel);
    else
        EditCostSplit(*panel);
}

void RunInputModeDialog(CommandHost& host) {
    bool unitPriceMode = host.Session().unitPriceMode;
    Tfm_BidInputType dialog(unitPriceMode, host.DialogParent());
    if (dialog.exec() == QDialog::Accepted && unitPriceMode != host.Session().unitPriceMode)
        host.SwitchInputMode();
}

void WireBillCommands(CommandHost& host) {
    using C = CommandHost::Command;
    host.WireCommand(C::Calculate, [&host] { RunCalculateCommand(host); });
    host.WireCommand(C::CalculateAll, [&host] { RunCalculateAllCommand(host); });
    host.WireCommand(C::EditPrice, [&host] { RunEditPriceCommand(host); });
    host.WireCommand(C::InputModeDialog, [&host] { RunInputModeDialog(host); });
}

} // namespace zel
