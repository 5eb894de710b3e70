// New unit prices for many rows of the bill booked as one command: every row as a price entry
// books it (ApplyUnitPrice / ApplyCostSplit rules), one flush at the end, and all or nothing: when
// a row cannot be booked, the rows booked before get their old prices and amounts back before the
// error goes on. Used by the bulk changes of prices (the adjustment to a rate or a target total).
#pragma once

#include <array>
#include <vector>

namespace zel {

class TZelTable;

struct RowPrices {
    long recNo = 0;
    // Booked as one total unit price (material in full, labour and expense 0) or split.
    bool onePrice = false;
    long double material = 0, labour = 0, expense = 0;
};

// What a row held in the fields a booking writes (F_PRIC, F_MA0, F_LA0, F_EQ0, F_COST, F_MA,
// F_LA, F_EQ), to put it back.
struct SavedRowPrices {
    long recNo = 0;
    std::array<double, 8> values{};
};

// Books the prices on their records (physical record numbers; the filter and order do not matter)
// and flushes once. On an error (a value the table refuses, a failed write) every row keeps or
// gets back the prices and amounts it had, and the error is raised. The table's position is left
// on the last row booked.
void BookRowPrices(TZelTable& table, const std::vector<RowPrices>& rows);

// Books without the flush, for a copy of the bill in memory or a caller that holds the command.
// All or nothing as above. Returns what the rows held before, in the order booked.
std::vector<SavedRowPrices> PostRowPrices(TZelTable& table, const std::vector<RowPrices>& rows);

// Puts saved prices and amounts back (in reverse order), posting without the flush. The values
// were in their fields before, so they fit again.
void PutBackRowPrices(TZelTable& table, const std::vector<SavedRowPrices>& saved);

} // namespace zel
