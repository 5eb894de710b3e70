/*
 * Turns the table's current row into what a bill page shows. ReadBillRow fills a PageRecord with
 * the CP949 values, the index key and the record number, plus eight UTF-8 cell texts. The overall
 * summary stops after the common cells. The construction summary and detail add the warning flag,
 * the level indent and the mark taken from F_REMK, then set quantity and unit by view and load.
 * ReadRowPrices formats the eight price fields for the price panel.
 */
#include "bill/page_rows.h"

#include "base/general_float.h"
#include "base/num_text.h"
#include "base/text_trim.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "data/code_page.h"

namespace zel {

namespace {

// Trailing blanks are dropped before decoding; the level cell is decoded without this trimming.
std::string Text(std::string_view cp949) { return Cp949ToUtf8(TrimRight(cp949, TrimRule::Blanks)); }

} // namespace

bool PageRecord::FixedPrice() const { return Trim(sw3, TrimRule::Blanks) == "*"; }

// Only a single character from '2' to '9' indents: '2' gives 1, '5' gives 7, '9' gives 15; '1', an
// empty level or two characters give 0.
int LevelIndent(std::string_view lvl) {
    if (lvl.size() != 1 || lvl[0] < '2' || lvl[0] > '9')
        return 0;
    return 2 * (lvl[0] - '2') + 1;
}

BillRow ReadBillRow(const TZelTable& table, BillView view, RowLoad load) {
    BillRow row;
    PageRecord& rec = row.record;
    BillCells& cells = row.cells;

    const std::string lvl = table.GetString("F_LVL");
    const std::string des = table.GetString("F_DES");
    const std::string unit = table.GetString("F_QUNIT");
    const std::string remk = table.GetString("F_REMK");

    rec.seq = table.GetString("F_SEQ");
    rec.part = table.GetString("F_PART");
    // For example, part "A" with seq "12" gives "A" followed by "12" right-aligned to six
    // characters.
    rec.key = rec.part + RightAlignText(rec.seq, 6);
    rec.level = lvl;
    rec.sw3 = table.GetString("F_3SW");
    rec.price = table.GetDouble("F_PRIC");
    rec.cost = table.GetDouble("F_COST");
    rec.qty = table.GetDouble("F_QQTY");
    rec.tqty = table.GetDouble("F_TQTY");
    rec.source = "BID";
    // A nonzero record number is what makes HoldsRecord true for this page row.
    rec.recNo = table.RecNo();

    cells[kColLvl] = Cp949ToUtf8(lvl);
    cells[kColName] = Text(des);
    cells[kColSize] = Text(table.GetString("F_SIZE"));
    cells[kColPrice] = GeneralFloatText(rec.price);
    cells[kColAmount] = GeneralFloatText(rec.cost);
    if (load == RowLoad::Page)
        cells[kColUnit] = Trim(unit, TrimRule::Blanks) == "0" ? std::string() : Text(unit);
    else
        cells[kColUnit] = Text(unit);
    cells[kColRemark] = Text(table.GetString("F_BIGO"));

    if (view == BillView::Summary) {
        // On the overall summary a page row always shows quantity "1" and a single row shows none;
        // no warning, indent or mark is applied.
        cells[kColQty] = load == RowLoad::Page ? "1" : "";
        return row;
    }

    // Construction summary and detail: flag the rows that take no price, indent by level, and
    // show the construction-summary mark beside the level.
    if (IsWarningKind(RowKind(table)))
        rec.warning = "Y";
    cells[kColName] = std::string(static_cast<std::size_t>(LevelIndent(lvl)), ' ') + cells[kColName];
    // The mark is the twelfth byte of F_REMK, or a blank when it is shorter; it is appended to the
    // level in both the record and the cell.
    const std::string mark = remk.size() >= 12 ? remk.substr(11, 1) : std::string(" ");
    rec.level = lvl + mark;
    cells[kColLvl] = Cp949ToUtf8(lvl) + Cp949ToUtf8(mark);

    if (view == BillView::Construction) {
        if (load == RowLoad::Page) {
            cells[kColQty] = "1";
            const std::string_view u = Trim(unit, TrimRule::Blanks);
            cells[kColUnit] = u.empty() ? std::string("식") : Cp949ToUtf8(u);
        } else {
            // A single row with zero quantity shows "1", as the page load always does.
            cells[kColQty] = rec.qty == 0 ? std::string("1") : NumToText(0, 0, rec.qty);
        }
    } else {
        cells[kColQty] = NumToText(0, 1, rec.qty);
    }
    return row;
}

std::array<std::string, 8> ReadRowPrices(const TZelTable& table) {
    static const char* const kFields[8] = {"F_MA0", "F_LA0", "F_EQ0", "F_PRIC", "F_MA", "F_LA", "F_EQ", "F_COST"};
    std::array<std::string, 8> texts;
    // Each value goes through the same NumToText formatting, in the order of kFields.
    for (int i = 0; i < 8; ++i)
        texts[i] = NumToText(0, 1, table.GetDouble(kFields[i]));
    return texts;
}

} // namespace zel
