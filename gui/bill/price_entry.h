// Price entry on the bill panel's cursor row: one total unit price, or the material / labour /
// expense split, asked in the price dialog and booked on the row once its amount lies within one
// trillion won either way.
#pragma once

#include <QString>

namespace zel {

class TBidPanel;

// Only rows that take a price (PriceEntryAllowed) are asked; on another row the cursor only moves
// one row down. Otherwise the dialog opens with the row's unit price; an entry whose product with
// the row's quantity lies above 999999999999 or below -999999999999 won is refused with a warning
// and the row stays as it was; an entry that stands is booked with ApplyUnitPrice. Afterwards the
// page is reloaded and the cursor moves one row down (the page scrolls on its last row), whether
// the entry stood or not. Cancelled (취소, Esc, the close box), nothing changes and the cursor stays
// on the row. Table errors are raised to the caller's command boundary.
void EditUnitPrice(TBidPanel& panel);

// The same with the split dialog, opened with the row's F_MA0, F_LA0 and F_EQ0: the upper limit is
// tested on the three products first, then the lower one; the entry is booked with ApplyCostSplit.
// typedMaterial, when not empty, is what the user typed on the grid to start the entry: it replaces
// the material price in the dialog, as if typed there.
void EditCostSplit(TBidPanel& panel, const QString& typedMaterial = QString());

// Books a unit price typed on the grid on record rec: refused with the amount-limit warning (false,
// the row unchanged), or booked with ApplyUnitPrice and counted on the panel (true).
bool BookUnitPrice(TBidPanel& panel, long rec, long double price);

} // namespace zel
