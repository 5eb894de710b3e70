#include "bill/price_batch.h"

#include "bill/price_booking.h"
#include "data/ZelTable.h"

#include <tuple>

namespace zel {

namespace {

// The fields a booking writes: the unit prices and the amounts.
constexpr std::array<const char*, 8> kBookedFields = {"F_PRIC", "F_MA0", "F_LA0", "F_EQ0",
                                                      "F_COST", "F_MA",  "F_LA",  "F_EQ"};
static_assert(kBookedFields.size() == std::tuple_size_v<decltype(SavedRowPrices::values)>);

} // namespace

void PutBackRowPrices(TZelTable& table, const std::vector<SavedRowPrices>& saved) {
    table.Cancel();
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        table.Go(it->recNo);
        for (std::size_t i = 0; i < kBookedFields.size(); ++i)
            table.SetDouble(kBookedFields[i], it->values[i]);
        table.Post();
    }
}

std::vector<SavedRowPrices> PostRowPrices(TZelTable& table, const std::vector<RowPrices>& rows) {
    std::vector<SavedRowPrices> booked;
    booked.reserve(rows.size());
    try {
        for (const RowPrices& row : rows) {
            table.Go(row.recNo);
            SavedRowPrices old{row.recNo, {}};
            for (std::size_t i = 0; i < kBookedFields.size(); ++i)
                old.values[i] = table.GetDouble(kBookedFields[i]);
            if (row.onePrice)
                BookUnitPrice(table, row.material);
            else
                BookCostSplit(table, row.material, row.labour, row.expense);
            booked.push_back(old);
        }
    } catch (...) {
        PutBackRowPrices(table, booked);
        throw;
    }
    return booked;
}

void BookRowPrices(TZelTable& table, const std::vector<RowPrices>& rows) {
    const std::vector<SavedRowPrices> saved = PostRowPrices(table, rows);
    try {
        table.Flush();
    } catch (...) {
        // A failed write: the rows get their prices back in memory, and in the file as far as it
        // still takes writes (the journal keeps each record whole either way).
        try {
            PutBackRowPrices(table, saved);
            table.Flush();
        } catch (...) {
        }
        throw;
    }
}

} // namespace zel
