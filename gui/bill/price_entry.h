// Price entry on the bill panel's cursor row: one total unit price, or the material / labour /
// expense split, asked in the price dialog and booked on the row once its amount lies within one
// trillion won either way.
#pragma once

namespace zel {

class TBidPanel;

// Only rows that take a price (kinds 3 and 7) are asked; on another row, or on a row whose unit
// price is fixed (F_3SW "*") in the construction summary or the detail, the cursor only moves one
// row down. Otherwise the dialog opens with the row's unit price; an entry whose product with the
// row's quantity lies above 999999999999 or below -999999999999 won is refused with a warning and
// the row stays as it was; an entry that stands is booked with ApplyUnitPrice. Afterwards the page
// is reloaded and the cursor moves one row down (the page scrolls on its last row), whether the
// entry stood or not. Table errors are raised to the caller's command boundary.
void EditUnitPrice(TBidPanel& panel);

// The same with the split dialog, opened with the row's F_MA0, F_LA0 and F_EQ0: the upper limit is
// tested on the three products first, then the lower one; the entry is booked with ApplyCostSplit.
void EditCostSplit(TBidPanel& panel);

} // namespace zel
