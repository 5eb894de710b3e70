// How the bill grid draws one cell: the text to draw, its colour, weight and alignment. The panel
// asks for every cell it paints; the rules live here so they can be checked without a widget.
//
//   - the title row and the remarks column are centred; display column 0 starts 6 pixels in, the
//     quantity is right-aligned 4 pixels from the edge, unit price and amount right-aligned as
//     whole numbers with thousands separators (empty for 0), the unit starts at the middle of the
//     cell, everything else 2 pixels in; text starts 2 pixels below the cell top;
//   - rows of kinds 7, 8 and 9 (flagged in the page buffer) are red;
//   - on the construction summary and the detail, a group row (level lower than the next row's),
//     unless it is the cursor row or the last row of the grid, is navy and bold (the quantity and
//     unit price stay regular), and the remarks cell of a row with a fixed unit price reads
//     "단가고정" in red on a cleared cell.
#pragma once

#include "bill/bill_view.h"

#include <string>
#include <string_view>

namespace zel {

enum class CellColor { Default, Red, Navy };
enum class CellAlign { Left, Center, Right, FromMiddle };

struct CellLook {
    std::string text; // UTF-8, what to draw
    CellColor color = CellColor::Default;
    bool bold = false;
    CellAlign align = CellAlign::Left;
    int margin = 2; // pixels from the left edge (Left), or from the right edge (Right)
    bool fixedPriceMark = false; // the cell is cleared and shows only the fixed-price mark
};

// What the look of a cell depends on. Texts are the grid's (UTF-8).
struct CellContext {
    BillView view = BillView::Summary;
    int logical = -1;       // BillColumn of the cell, -1 when none
    int displayCol = 0;
    int row = 0;            // grid row, 0 = title row
    int cursorRow = 1;
    int lastRow = 0;        // the grid's last row (row count - 1)
    std::string text;       // the cell's text
    std::string qtyText;    // the row's quantity cell
    bool holdsRecord = false;
    bool warning = false;   // flagged "Y" in the page buffer
    bool fixedPrice = false; // F_3SW "*"
    std::string levelText;     // the row's level cell
    std::string nextLevelText; // the next row's level cell
};

inline constexpr const char* kFixedPriceMark = "단가고정";

CellLook BillCellLook(const CellContext& c);

// The level of a level cell: its number without a trailing "*" (blanks ignored); 0 when empty
// or not a number.
int ShownLevel(std::string_view levelText);

} // namespace zel
