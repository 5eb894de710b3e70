// The cells of one sheet as a spreadsheet file holds them, read from an XLSX workbook or a CSV file:
// values only (a formula counts by the value saved with it), texts in UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zel {

struct SheetCell {
    enum class Kind {
        Empty,
        Number,         // a numeric cell: number
        Text,           // text (also every cell of a CSV file)
        Other,          // a logical value, an error value (#N/A ...) or a date: text holds it
        FormulaNoValue, // a formula saved without its value
    };
    Kind kind = Kind::Empty;
    double number = 0;
    std::string text;
};

struct SheetGrid {
    std::string fileName;  // the file as the user named it, for messages
    std::string sheetName; // the sheet read (UTF-8); "" for a CSV file
    // rows[r][c] is the cell of row r + 1, column c + 1; rows may be shorter than others.
    std::vector<std::vector<SheetCell>> rows;

    const SheetCell& Cell(std::size_t row, std::size_t col) const;
};

// "A1" style name of a cell (0-based row and column): column letters, then the row number.
std::string CellName(std::size_t row, std::size_t col);

// How much a sheet may hold before it is refused, so a damaged or hostile file cannot take the
// machine's memory: bytes of the file (CSV) or of one part of the workbook once unpacked.
inline constexpr std::size_t kMaxSheetBytes = std::size_t(256) << 20;

} // namespace zel
