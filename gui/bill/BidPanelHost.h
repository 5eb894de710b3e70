// What the bill panel needs from the window that holds it: the labels and the price panel it
// fills, the pop-up menu of each view, the tab it switches to on a drill-down, and the commands
// of the window it starts from keys (close, price entry, find). The panel knows the window only
// through this interface.
#pragma once

#include "bill/bill_view.h"

#include <array>
#include <string>

class QMenu;
class QString;

namespace zel {

class BidPanelHost {
public:
    virtual ~BidPanelHost() = default;

    // The second line of the window: the item name and the position of the cursor row.
    virtual void SetBimokLabel(const QString& text) = 0;
    virtual void SetPositionLabel(const QString& text) = 0;
    // The name of the current part in the information panel.
    virtual void SetPartLabel(const QString& text) = 0;

    // The price panel: shown on the detail view only; values in the order Ma_Unit, La_Unit,
    // Eq_Unit, Tot_Unit, Ma_Pric, La_Pric, Eq_Pric, Tot_Pric (UTF-8).
    virtual void SetPricePanelVisible(bool visible) = 0;
    virtual void ShowRowPrices(const std::array<std::string, 8>& values) = 0;

    // The status line: how many item rows of the cursor row's part and of the whole bid still have
    // no price, and a passing note (empty clears it).
    virtual void ShowUnpricedCounts(long inPart, long inBid) = 0;
    virtual void ShowStatus(const QString& text) = 0;

    // The pop-up menu of a view; null for none.
    virtual QMenu* PopupMenuOf(BillView view) = 0;
    // Makes the tab of a view the active one without running the window's tab-change rule (the
    // panel shows the view itself).
    virtual void ActivateTab(BillView view) = 0;

    // Closes the window (which asks for confirmation).
    virtual void CloseMainWindow() = 0;
    // The price entry of the window's input mode on the cursor row; nothing while it is not
    // available.
    virtual void EditCommand() = 0;
    // The find command; nothing while it is not available.
    virtual void FindCommand() = 0;
};

} // namespace zel
