#include "gui/bill/price_entry.h"

#include "base/message.h"
#include "base/num_text.h"
#include "bill/bill_view.h"
#include "bill/price_booking.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "gui/bill/BidPanel.h"
#include "gui/bill/Fm_BidFixPrice.h"
#include "gui/bill/Fm_BidLineInsert.h"

#include <optional>
#include <string>

namespace zel {

namespace {

// Puts the table on the cursor row's record and tells whether the row may be priced. A row that
// may not be moves the cursor on; an empty row gives 0 and nothing happens.
long PriceableCursorRecord(TBidPanel& panel) {
    const long rec = panel.CurrentRecNo();
    if (rec <= 0)
        return 0;
    TZelTable& t = panel.Bid();
    t.Go(rec);
    const bool fixedPrice = (panel.View() == BillView::Construction || panel.View() == BillView::Detail) &&
                            VarToTrimStr(t.GetString("F_3SW")) == "*";
    if (!TakesPrice(RowKind(t)) || fixedPrice) {
        panel.CursorDown();
        return 0;
    }
    return rec;
}

// After the dialog: the entry is refused with its warning, or booked; then the page shows the row
// as it now stands and the cursor moves on.
template <class Book>
void FinishEntry(TBidPanel& panel, long rec, bool accepted, const std::optional<std::string>& refusal, Book book) {
    if (accepted) {
        if (refusal) {
            ShowMessage(MsgKind::Warning, *refusal);
        } else {
            panel.Bid().Go(rec);
            book(panel.Bid());
        }
    }
    panel.RefreshTotals();
    panel.CursorDown();
}

} // namespace

void EditUnitPrice(TBidPanel& panel) {
    const long rec = PriceableCursorRecord(panel);
    if (rec <= 0)
        return;
    TZelTable& t = panel.Bid();
    const double qty = t.GetDouble("F_QQTY");
    double price = t.GetDouble("F_PRIC");
    bool accepted = false;
    {
        Tfm_BidLineInsert dialog(price, accepted, panel.window());
        dialog.exec();
    }
    const std::optional<std::string> refusal = accepted ? CheckUnitPriceLimit(qty, price) : std::nullopt;
    FinishEntry(panel, rec, accepted, refusal, [&](TZelTable& table) { ApplyUnitPrice(table, price); });
}

void EditCostSplit(TBidPanel& panel) {
    const long rec = PriceableCursorRecord(panel);
    if (rec <= 0)
        return;
    TZelTable& t = panel.Bid();
    const double qty = t.GetDouble("F_QQTY");
    double material = t.GetDouble("F_MA0");
    double labour = t.GetDouble("F_LA0");
    double expense = t.GetDouble("F_EQ0");
    bool accepted = false;
    {
        Tfm_BidFixPrice dialog(material, labour, expense, accepted, panel.window());
        dialog.exec();
    }
    const std::optional<std::string> refusal =
        accepted ? CheckCostSplitLimit(qty, material, labour, expense) : std::nullopt;
    FinishEntry(panel, rec, accepted, refusal,
                [&](TZelTable& table) { ApplyCostSplit(table, material, labour, expense); });
}

} // namespace zel
