// How one bill row's unit prices and amounts are formed when a price is entered on it, and the
// amount limits that decide whether the entry may stand. Every product of a quantity and a price
// is cut toward zero to whole won with TruncDigit; nothing is rounded half-up.
#pragma once

#include "bill/bill_view.h"

#include <optional>
#include <string>

namespace zel {

class TZelTable;

// TruncDigit(0, value): value cut toward zero to whole won, read from the working text, so a
// product within half a unit of the seventh decimal below a whole number counts as that number.
// The text round trip is only taken where the fraction comes that close to 1; elsewhere the whole
// part is the answer, which keeps the calculation of a large bill fast. Never a negative zero.
long double TruncWon(long double value);

// Whether the table's current row takes a price entry in this view: only rows of kinds 3 and 7, and
// on the construction summary and the detail not a row whose unit price is fixed (F_3SW "*").
bool PriceEntryAllowed(const TZelTable& table, BillView view);

// The largest amount (in magnitude) an entered price may give with the row's quantity.
inline constexpr long double kAmountLimit = 999999999999.0L;

// The refusals of an entry whose product with the quantity lies beyond the limit (UTF-8; shown as
// warnings by the panel).
extern const char* const kAmountAboveLimitMessage;
extern const char* const kAmountBelowLimitMessage;

// The message refusing a unit price whose product with qty lies above kAmountLimit or below
// -kAmountLimit; nothing when the entry may stand (a product of exactly the limit may).
std::optional<std::string> CheckUnitPriceLimit(double qty, long double price);

// The same for a split entry: the upper limit is tested on the products of material, labour and
// expense first (one message when any exceeds it), then the lower limit on the same three in that
// order.
std::optional<std::string> CheckCostSplitLimit(double qty, long double material, long double labour,
                                               long double expense);

// Books one total unit price on the current row (entered as one price, so booked as material in
// full): F_MA0 and F_PRIC := price, F_MA and F_COST := F_QQTY x price cut to whole won; F_LA0,
// F_EQ0, F_LA and F_EQ := 0, so no labour or expense of an earlier split stays. Posts the row and flushes the table (it ends the posting of a price
// entry). When a value does not fit its field the table's error is raised and the row is left
// unchanged.
void ApplyUnitPrice(TZelTable& table, long double price);

// Books material, labour and expense unit prices on the current row: F_MA0, F_LA0, F_EQ0 and
// F_PRIC := their sum; F_COST := F_QQTY x (sum of the three products) cut to whole won; F_MA,
// F_LA, F_EQ := the three products cut to whole won, with the won lost by the separate cuts given
// back by SpreadTruncation so that they add up to F_COST. Posts and flushes as ApplyUnitPrice;
// a value that does not fit leaves the row unchanged.
void ApplyCostSplit(TZelTable& table, long double material, long double labour, long double expense);

// The bookings of ApplyUnitPrice and ApplyCostSplit without the flush, for a command that books
// many rows and flushes the table once at its end.
void BookUnitPrice(TZelTable& table, long double price);
void BookCostSplit(TZelTable& table, long double material, long double labour, long double expense);

// Cuts material, labour and expense to `digits` decimals (0 whole units, 1 tenths, 2 hundredths,
// anything else thousandths) and hands the units lost by the three cuts back to the parts that
// lost the most, so that the three add up to the cut total. A total of 0 means "the cut sum of
// the three". At most one unit goes to each part, the largest loss first (labour before material
// only when its loss is strictly larger; expense before either only when its loss is larger by
// more than a millionth, or strictly larger for the second place).
//
// A unit moves its part toward the total, so the three always add up to it: in the ordinary case
// (parts and total of one sign) the part grows away from zero and keeps its sign; a part of
// exactly 0 takes the sign of the missing amount (a total of 2 from parts 0, 0, 0 gives 1, 1, 0,
// not -1, -1, 0), and a part of the other sign shrinks toward zero.
void SpreadTruncation(long double& material, long double& labour, long double& expense, int digits,
                      long double total);

} // namespace zel
