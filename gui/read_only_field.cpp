/*
 * Measures the contrast of two colours the way WCAG 2 does and uses it to choose the background of
 * a read-only field. The text colour is kept; the requested background is used only when it
 * reaches kReadableContrast against that text, and the palette's window colour otherwise.
 */
#include "gui/read_only_field.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

double Channel(double c) {
    // Turns an sRGB channel from 0–1 into linear light before the channels are weighted.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Adding 0.05 to both keeps the ratio finite: black on white gives (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void PaintReadOnly(QWidget* field, const QColor& background) {
    QPalette palette = field->palette();
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor base = ContrastRatio(text, background) >= kReadableContrast
                            ? background
                            : palette.color(QPalette::Active, QPalette::Window);
    // All three groups get the same pair, so the disabled field reads like an active one.
    for (QPalette::ColorGroup group : {QPalette::Disabled, QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
    }
    field->setPalette(palette);
}

} // namespace zel
