#include "report/page_geometry.h"

#include "report/report_state.h"

#include <cmath>
#include <cstdlib>

namespace zel {

long RoundHalfEvenDiv(long num, long den) {
    long q = num / den;
    long r = num % den; // same sign as num
    if (r < 0) {        // floor division
        r += den;
        --q;
    }
    const long twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0))) ++q;
    return q;
}

long RoundHalfEven(double x) {
    return static_cast<long>(std::nearbyint(x)); // the default rounding mode is to nearest-even
}

long PageUnitsFromMillimetres(double mm) {
    return RoundHalfEven(mm * 80.0 / 25.4);
}

const std::vector<int>& ScreenColumnFractions(int kind) {
    static const std::vector<int> plain = {280, 460, 560, 620, 770, 920};
    static const std::vector<int> split = {200, 265, 320, 354, 425, 496, 571, 646, 720, 795, 869, 944};
    static const std::vector<int> none;
    if (kind == kReportItemisedSplit) return split;
    if (kind >= kReportLedger && kind <= kReportItemised) return plain;
    return none;
}

const std::vector<int>& PrintColumnFractions(int kind) {
    static const std::vector<int> plain = {280, 460, 560, 620, 770, 920};
    static const std::vector<int> split = {200, 260, 320, 364, 427, 501, 578, 656, 733, 810, 887, 964};
    static const std::vector<int> none;
    if (kind == kReportItemisedSplit) return split;
    if (kind >= kReportLedger && kind <= kReportItemised) return plain;
    return none;
}

std::vector<long> ColumnBoundaries(long first, long last, const std::vector<int>& fractions) {
    std::vector<long> col;
    col.reserve(fractions.size() + 2);
    col.push_back(first);
    for (int f : fractions)
        col.push_back(RoundHalfEvenDiv(last * f, 1000));
    col.push_back(last);
    return col;
}

ScreenMargins ScreenMarginsOf(const ReportState& state) {
    return {RoundHalfEvenDiv(state.MarginLeft, 3), RoundHalfEvenDiv(state.MarginTop, 3),
            RoundHalfEvenDiv(state.MarginRight, 3), RoundHalfEvenDiv(state.MarginBottom, 3)};
}

ScreenListLayout ScreenListLayoutOf(int kind, long width, long height, const ScreenMargins& m) {
    ScreenListLayout l;
    l.kind = kind;
    l.width = width;
    l.height = height;
    l.left = m.left;
    l.top = m.top;
    l.right = width - m.right - 5;
    l.footerBottom = height - m.bottom - 20;
    l.tableBottom = l.footerBottom - 25;
    l.col = ColumnBoundaries(l.left, l.right, ScreenColumnFractions(kind));
    if (kind == kReportItemisedSplit) {
        // Two heading rows and 18 data rows share the frame height in 20 equal rows.
        const long frame = l.tableBottom - l.top;
        l.rem = frame % 20;
        l.rowH = (frame - l.rem) / 20;
        l.dataTop = l.top + l.rem + 2 * l.rowH;
    } else {
        // The heading band takes a twentieth of the frame's bottom coordinate (and the rest of
        // that division); the 18 data rows share what is left.
        l.rem = l.tableBottom % 20;
        l.c = l.tableBottom / 20;
        l.rowH = (l.tableBottom - l.top - l.rem - l.c) / 18;
        l.dataTop = l.top + l.rem + l.c;
    }
    return l;
}

ScreenCoverLayout ScreenCoverLayoutOf(long width, long height, const ScreenMargins& m) {
    ScreenCoverLayout l;
    l.width = width;
    l.height = height;
    l.left = m.left;
    l.top = m.top;
    l.right = width - m.right - 5;
    l.bottom = height - m.bottom - 45;
    l.g = l.bottom / 20 + 10;
    l.cx = RoundHalfEvenDiv(width, 2);
    return l;
}

PrintLayout PrintLayoutOf(int kind, const ReportState& state, long paperWidth, long paperHeight,
                          long unprintableBottom) {
    PrintLayout l;
    l.kind = kind;
    l.width = paperWidth - state.MarginRight - state.MarginLeft;
    l.budget = paperHeight - state.MarginTop - state.MarginBottom - unprintableBottom;
    // One heading row and 18 data rows (kind 3: two heading rows) plus a row's worth of bands.
    l.rowH = l.budget / (kind == kReportItemisedSplit ? 21 : 20);
    l.col = ColumnBoundaries(0, l.width, PrintColumnFractions(kind));
    return l;
}

} // namespace zel
