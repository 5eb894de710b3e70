// The numbers of a report page: rounding, page size in page units, margins, column boundaries and
// row heights, for the page on screen (units of 1/80 inch, y down) and for the printed page (units
// of 0.1 mm, y up, on a budget of 2970 by 2100 units). Whole numbers throughout, as the pages are
// laid out on whole units.
#pragma once

#include <vector>

namespace zel {

struct ReportState;

// num / den rounded to the nearest whole number, halves to the even one (den > 0). Exact.
long RoundHalfEvenDiv(long num, long den);
// x rounded to the nearest whole number, halves to the even one.
long RoundHalfEven(double x);

// A paper length in millimetres as page units of 1/80 inch, rounded (A4: 210 -> 661, 297 -> 935).
long PageUnitsFromMillimetres(double mm);

// Inner column boundaries as thousandths of the right edge (screen) or of the frame width (print):
// kinds 0-2 (6 inner boundaries), kind 3 (12). Empty for any other kind.
const std::vector<int>& ScreenColumnFractions(int kind);
const std::vector<int>& PrintColumnFractions(int kind);

// Column boundaries: first, the inner ones (last x fraction, rounded halves to even), last.
std::vector<long> ColumnBoundaries(long first, long last, const std::vector<int>& fractions);

// --- The page on screen (1/80 inch, y down) ------------------------------------------------------

// The margins in page units: each stored margin (entered value x 20) divided by 3, rounded.
struct ScreenMargins {
    long left, top, right, bottom;
};
ScreenMargins ScreenMarginsOf(const ReportState& state);

// Frame, bands and rows of a list page (kinds 0-3) of width W and height H.
struct ScreenListLayout {
    int kind = 0;
    long width = 0, height = 0;
    long left = 0, top = 0; // frame top-left
    long right = 0;         // frame right edge R
    long footerBottom = 0;  // bottom of the footer band
    long tableBottom = 0;   // frame bottom
    long rem = 0;           // remainder that widens the heading band
    long c = 0;             // kinds 0-2: frame bottom div 20
    long rowH = 0;
    std::vector<long> col; // 8 (kinds 0-2) or 14 (kind 3) boundaries
    // Top of the first data row; data row k (1..18) spans dataTop + (k-1) rowH .. + rowH.
    long dataTop = 0;
    long RowTop(int k) const { return dataTop + (k - 1) * rowH; }
    long RowBottom(int k) const { return dataTop + k * rowH; }
};
ScreenListLayout ScreenListLayoutOf(int kind, long width, long height, const ScreenMargins& m);

// The cover page on screen.
struct ScreenCoverLayout {
    long width = 0, height = 0;
    long left = 0, top = 0;
    long right = 0;  // frame right E
    long bottom = 0; // frame bottom B
    long g = 0;      // line height G = B div 20 + 10
    long cx = 0;     // W / 2 rounded
};
ScreenCoverLayout ScreenCoverLayoutOf(long width, long height, const ScreenMargins& m);

// --- The printed page (0.1 mm, y up, origin at the frame's top-left corner) ----------------------

// The page a printed list is laid out on is the paper in the orientation printed, so that the
// paper shows what the preview shows: A4 landscape gives 2970 by 2100 units, A4 portrait 2100 by
// 2970 (the frame, the rows and the columns follow the paper as they do in the preview).
inline constexpr long kA4LongSide = 2970;
inline constexpr long kA4ShortSide = 2100;

// Frame and rows of a printed page. The frame runs from (0, 0) to (width, 100 - height budget):
// the header band is the 10 mm above it, the footer band the 10 mm below its bottom line.
struct PrintLayout {
    int kind = 0;
    long width = 0;  // C
    long budget = 0; // S
    long rowH = 0;
    std::vector<long> col;
    long FrameBottom() const { return 100 - budget; }
};
// The layout of a list (kinds 0-3) on paper of paperWidth by paperHeight units; unprintableBottom
// (U, the strip below the printer's painting area) shortens the height budget.
PrintLayout PrintLayoutOf(int kind, const ReportState& state, long paperWidth, long paperHeight,
                          long unprintableBottom);

} // namespace zel
