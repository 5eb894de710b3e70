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
#include "gui/NumberEdit.h"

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
    if (!PriceEntryAllowed(t, panel.View())) {
        panel.CursorDown();
        return 0;
    }
    return rec;
}

// After the dialog: a cancelled entry leaves the row and the cursor where they were. An entry is
// refused with its warning, or booked; either way the page then shows the row as it now stands
// and the cursor moves on.
template <class Book>
void FinishEntry(TBidPanel& panel, long rec, bool accepted, const std::optional<std::string>& refusal, Book book) {
    if (!accepted)
        return;
    if (refusal) {
        ShowMessage(MsgKind::Warning, *refusal);
    } else {
        panel.Bid().Go(rec);
        book(panel.Bid());
        panel.NoteRowPriced(rec);
    }
    panel.RefreshTotals();
    panel.CursorDown();
}

} // namespace

bool BookUnitPrice(TBidPanel& panel, long rec, long double price) {
    TZelTable& t = panel.Bid();
    t.Go(rec);
    if (const std::optional<std::string> refusal = CheckUnitPriceLimit(t.GetDouble("F_QQTY"), price)) {
        ShowMessage(MsgKind::Warning, *refusal);
        return false;
    }
    t.Go(rec);
    ApplyUnitPrice(t, price);
    panel.NoteRowPriced(rec);
    return true;
}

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

void EditCostSplit(TBidPanel& panel, const QString& typedMaterial) {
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
        dialog.StartWithMaterial(typedMaterial);
        dialog.exec();
    }
    const std::optional<std::string> refusal =
        accepted ? CheckCostSplitLimit(qty, material, labour, expense) : std::nullopt;
    FinishEntry(panel, rec, accepted, refusal,
                [&](TZelTable& table) { ApplyCostSplit(table, material, labour, expense); });
}

} // namespace zel
