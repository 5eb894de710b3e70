// The look of a field that is shown but not entered (the read-only fields of the project
// information): the palette's normal text colour on a read-only background, so it reads as well
// as an editable field, never grey on grey.
#pragma once

#include <QColor>

class QWidget;

namespace zel {

// The contrast of two colours as WCAG 2 measures it, from 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast a text must have against its background.
inline constexpr double kReadableContrast = 4.5;

// Gives a disabled field the palette's normal text colour on `background`, or on the palette's
// window colour when the normal text would not stand out enough on `background` (a dark theme).
void PaintReadOnly(QWidget* field, const QColor& background);

} // namespace zel
