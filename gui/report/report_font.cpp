/*
 * Sizes the report face to a cell given in painter units. Proportions measures, once, the face's
 * line height and digit advance per pixel of em. ReportCellFont divides the cell height by that
 * line height to get the em size, then stretches the font so one digit spans the cell width. For
 * example, with a line height of 1.2 and a digit advance of 0.5, a cell 24 high and 12 wide gives
 * an em of 20, a natural width of 10 and a stretch of 120.
 */
#include "gui/report/report_font.h"

#include "gui/gui_setup.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

struct FaceProportions {
    double lineHeight; // ascent + descent per pixel of em
    double cellWidth;  // advance of a Latin digit per pixel of em
};

const FaceProportions& Proportions() {
    // The face is measured once, at 1000 pixels and unhinted, so the ratios are not distorted by
    // rounding at small sizes.
    static const FaceProportions p = [] {
        QFont f(ReportFontFamily());
        f.setPixelSize(1000);
        f.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF m(f);
        return FaceProportions{(m.ascent() + m.descent()) / 1000.0,
                               m.horizontalAdvance(QLatin1Char('0')) / 1000.0};
    }();
    return p;
}

} // namespace

QString ReportFontFamily() {
    // The static makes the substitution check run only on the first call.
    static const bool mapped = [] {
        if (QFont::substitutes(QStringLiteral("굴림체")).isEmpty()) SubstituteGulimChe();
        return true;
    }();
    (void)mapped;
    return QStringLiteral("굴림체");
}

QFont ReportCellFont(const PageFont& cell, const QPaintDevice* device) {
    const FaceProportions& p = Proportions();
    QFont f(ReportFontFamily());
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    const double em = cell.cellHeight / p.lineHeight;
    // A whole em is set as a pixel size. A fractional em is set in the device's points so the
    // fraction is kept. Without a device the em is rounded, with a minimum of 1.
    if (std::abs(em - std::round(em)) < 1e-6 || !device)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    else
        f.setPointSizeF(em * 72.0 / device->logicalDpiY()); // a fraction of a unit: points of the device
    const double natural = em * p.cellWidth;
    if (natural > 0) {
        const int stretch = static_cast<int>(std::lround(100.0 * cell.cellWidth / natural));
        // The stretch is clamped to the range Qt accepts, 1 to 4000.
        f.setStretch(std::clamp(stretch, 1, 4000));
    }
    return f;
}

} // namespace zel
