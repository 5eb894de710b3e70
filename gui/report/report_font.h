// The report face "굴림체" at an exact character cell: the line height and the width of one
// half-width character in the painter's units, whatever the device. The face's own proportions
// are measured once (its Latin letters are half a Hangul syllable wide), then the font is sized
// so that its line is the cell height and horizontally stretched so that one Latin letter is the
// cell width.
#pragma once

#include "report/page_image.h"

#include <QFont>

class QPaintDevice;

namespace zel {

// The font for a cell on a device: units are the painter's logical units (a world transform
// scales it with everything else).
QFont ReportCellFont(const PageFont& cell, const QPaintDevice* device);

// The report face as the programs name it; mapped to the installed coding face when the
// application set-up has not done so yet (zelbid-cli draws without the window program's set-up).
QString ReportFontFamily();

} // namespace zel
