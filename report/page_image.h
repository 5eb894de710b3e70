// One report page as a list of what to draw: lines, and single-line texts in boxes with a font of
// an exact character cell. The page composers build it without any drawing library; the painting
// code turns it into a recorded picture (screen) or printer output. Coordinates are page units:
// 1/80 inch with y down for the screen, 0.1 mm with y up for the printer (yUp).
#pragma once

#include "report/text_align.h"

#include <string>
#include <vector>

namespace zel {

// Typeface "굴림체" with its point size (as the reports name it) and the exact character cell in
// page units: the height of a line and the width of one half-width character (a Hangul syllable
// takes two cells).
struct PageFont {
    int pointSize = 0;
    double cellHeight = 0;
    double cellWidth = 0;

    bool operator==(const PageFont&) const = default;
};

struct PageLine {
    long x1, y1, x2, y2;
};

// A text drawn on one line, vertically centred in the box between x1..x2 and y1..y2 (either
// order) and aligned horizontally, fitted into the box's width (base/text_fit.h): the text is what
// is drawn, at the horizontal scale given, and no glyph of it reaches past the box's edges.
struct PageText {
    long x1, y1, x2, y2;
    std::string text; // UTF-8
    TextAlign align = TextAlign::Left;
    PageFont font;
    double scale = 1;   // horizontal scale the text is drawn at (1 = its natural width)
    bool whole = false; // a number: condensed as far as it takes, never cut

    // The width of the text at the font's cells and the scale.
    double Width() const;
};

// Fits a text into its box by the width of the font's cells: trailing blanks dropped, condensed
// down to 60 %, then cut after a whole character (a number is never cut).
void FitPageText(PageText& text);

struct PageImage {
    long width = 0, height = 0; // page size (screen pages)
    bool yUp = false;           // printer pages: y grows upwards
    bool whiteFill = false;     // fill the page white first
    std::vector<PageLine> lines;
    std::vector<PageText> texts;

    void Line(long x1, long y1, long x2, long y2) { lines.push_back({x1, y1, x2, y2}); }
    // The outline of a rectangle as four lines.
    void Frame(long x1, long y1, long x2, long y2) {
        Line(x1, y1, x2, y1);
        Line(x2, y1, x2, y2);
        Line(x2, y2, x1, y2);
        Line(x1, y2, x1, y1);
    }
    // A text fitted into its box.
    void Text(long x1, long y1, long x2, long y2, std::string text, TextAlign align, const PageFont& font,
              bool whole = false) {
        PageText t{x1, y1, x2, y2, std::move(text), align, font, 1, whole};
        FitPageText(t);
        texts.push_back(std::move(t));
    }
};

} // namespace zel
