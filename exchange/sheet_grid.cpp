/*
 * Cell lookup that tolerates short rows, and A1-style cell names.
 */
#include "exchange/sheet_grid.h"

namespace zel {

const SheetCell& SheetGrid::Cell(std::size_t row, std::size_t col) const {
    static const SheetCell empty;
    if (row >= rows.size() || col >= rows[row].size()) return empty;
    return rows[row][col];
}

// Bijective base 26: column 0 is "A", 25 is "Z", and 26 gives n 27, so 'A', then n 1, so "AA".
std::string CellName(std::size_t row, std::size_t col) {
    std::string letters;
    std::size_t n = col + 1;
    while (n > 0) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return letters + std::to_string(row + 1);
}

} // namespace zel
