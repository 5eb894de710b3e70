// One bill row as a page of a view shows it: the texts of its eight cells and its record in the
// page buffer. The panel fills a page with ReadBillRow for each table row (RowLoad::Page) and a
// row scrolled in at the top or bottom with RowLoad::Single; both read the table's current row.
//
// Cell texts are UTF-8, each field decoded from its CP949 bytes on its own; trailing blanks of
// the text fields are dropped. The page-buffer record keeps the CP949 texts.
#pragma once

#include "bill/bill_view.h"

#include <array>
#include <string>
#include <string_view>

namespace zel {

class TZelTable;

// The logical columns of the bill grid, in the order of their captions.
enum BillColumn { kColLvl, kColName, kColSize, kColQty, kColUnit, kColPrice, kColAmount, kColRemark };
inline constexpr int kBillColumnCount = 8;

using BillCells = std::array<std::string, kBillColumnCount>;

// One row of the page buffer.
struct PageRecord {
    std::string key;     // F_PART followed by F_SEQ right-aligned to 6: the row's index key
    std::string level;   // the level as shown in the level column
    std::string seq;     // F_SEQ as stored
    std::string part;    // F_PART as stored
    std::string warning; // "Y" on rows of kinds 7, 8 and 9 on the construction summary and detail
    std::string sw3;     // F_3SW
    double price = 0;    // F_PRIC
    double cost = 0;     // F_COST
    double qty = 0;      // F_QQTY
    double tqty = 0;     // F_TQTY
    std::string source;  // "BID" when the record holds a table row
    long recNo = 0;      // record number of the table row, 0 when empty

    bool HoldsRecord() const { return recNo > 0; }
    bool Warning() const { return warning == "Y"; }
    bool FixedPrice() const;
};

struct BillRow {
    BillCells cells;
    PageRecord record;
};

// Page load and one-row load differ in the unit and quantity columns: the page shows a unit "0"
// empty, the construction summary's quantity "1" and its empty unit as "식"; a row loaded alone
// shows the unit as stored, no quantity on the overall summary, and on the construction summary
// its quantity (or "1" when it has none).
enum class RowLoad { Page, Single };

// The table's current row as the view shows it.
BillRow ReadBillRow(const TZelTable& table, BillView view, RowLoad load);

// Blanks before a name at this level (CP949 F_LVL): level 2: 1, 3: 3, ... 9: 15; others none.
int LevelIndent(std::string_view lvl);

// The eight values of the price panel for the current row, in the order Ma_Unit, La_Unit,
// Eq_Unit, Tot_Unit, Ma_Pric, La_Pric, Eq_Pric, Tot_Pric; thousands separators, zero empty.
std::array<std::string, 8> ReadRowPrices(const TZelTable& table);

} // namespace zel
