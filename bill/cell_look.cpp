/*
 * Works out how one bill grid cell is drawn from its CellContext. BillCellLook starts from the
 * cell's own text and the default look. It returns early for the title row and for the fixed-price
 * mark. Otherwise it picks a colour from the warning flag or the group test, which compares this
 * row's and the next row's levels through ShownLevel. Last, it sets alignment, margin and number
 * formatting by logical column.
 */
#include "bill/cell_look.h"

#include "base/num_text.h"
#include "base/text_trim.h"
#include "bill/page_rows.h"

#include <charconv>
#include <stdexcept>

namespace zel {

namespace {

// Amounts are shown as whole numbers with thousands separators; "0" and "" as nothing.
std::string WholeNumberText(const std::string& text) {
    const std::string_view t = Trim(text, TrimRule::Blanks);
    if (t.empty() || t == "0")
        return {};
    // Only a non-numeric text is caught here; any other exception from the conversion passes to
    // the caller.
    try {
        return FormatThousands(TextToNum(t));
    } catch (const std::invalid_argument&) {
        return text; // not a number: shown as it stands
    }
}

} // namespace

int ShownLevel(std::string_view levelText) {
    std::string_view t = Trim(levelText, TrimRule::Blanks);
    if (!t.empty() && t.back() == '*')
        t = Trim(t.substr(0, t.size() - 1), TrimRule::Blanks);
    int value = 0;
    // For example " 3* " trims to "3" and gives 3, while "3a" stops before its end and gives 0.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        return 0;
    return value;
}

CellLook BillCellLook(const CellContext& c) {
    CellLook look;
    look.text = c.text;

    // The title row keeps its text unchanged and skips every colour and column rule below.
    if (c.row == 0) {
        look.align = CellAlign::Center;
        return look;
    }

    const bool detailOrHead = c.view == BillView::Construction || c.view == BillView::Detail;
    if (detailOrHead && c.logical == kColRemark && c.fixedPrice) {
        look.text = kFixedPriceMark;
        look.color = CellColor::Red;
        look.align = CellAlign::Center;
        look.fixedPriceMark = true;
        return look;
    }
    // This replaces the text before the column formatting below, so a price or amount cell would
    // not be affected.
    if (c.view == BillView::Construction && (c.logical == kColQty || c.logical == kColRemark) &&
        c.holdsRecord && c.qtyText == "0")
        look.text = "1";

    // A warning row stays red even when it is also a group row; for example, a level 2 row
    // followed by a level 3 row is otherwise navy.
    if (c.warning) {
        look.color = CellColor::Red;
    } else if (detailOrHead && c.row != c.cursorRow && c.row != c.lastRow &&
               ShownLevel(c.levelText) < ShownLevel(c.nextLevelText)) {
        look.color = CellColor::Navy;
        look.bold = c.logical != kColQty && c.logical != kColPrice;
    }

    if (c.logical == kColRemark) {
        look.align = CellAlign::Center;
    } else if (c.logical == kColQty) {
        look.align = CellAlign::Right;
        look.margin = 4;
    } else if (c.logical == kColPrice || c.logical == kColAmount) {
        look.align = CellAlign::Right;
        look.text = WholeNumberText(look.text);
    } else if (c.logical == kColUnit) {
        look.align = CellAlign::FromMiddle;
    } else if (c.displayCol == 0) {
        look.margin = 6;
    }
    return look;
}

} // namespace zel
