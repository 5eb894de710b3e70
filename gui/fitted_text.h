// Drawing a one-line text in a cell of a grid so that no glyph crosses the cell's edges or is cut
// by them: the text is fitted by the font's own advances (base/text_fit.h): trailing blanks give way,
// then it is drawn condensed down to 60 %, then cut after a whole character. A number (whole) is
// condensed as far as it takes and never cut.
#pragma once

#include <Qt>

class QPainter;
class QRect;
class QString;

namespace zel {

// Draws text in rect with the painter's font and pen, aligned horizontally by align (left, right or
// centred) and at the top of rect, or vertically centred when align holds Qt::AlignVCenter.
void DrawFittedText(QPainter& painter, const QRect& rect, Qt::Alignment align, const QString& text,
                    bool whole = false);

} // namespace zel
