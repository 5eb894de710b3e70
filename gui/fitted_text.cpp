/*
 * Draws text in a cell's box. FitText shortens the text or gives it a horizontal scale so it fits
 * the box's width, and the result is then placed by the alignment flags.
 */
#include "gui/fitted_text.h"

#include "base/text_fit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QString>

namespace zel {

void DrawFittedText(QPainter& painter, const QRect& rect, Qt::Alignment align, const QString& text,
                    bool whole) {
    if (text.isEmpty() || rect.width() <= 0) return;
    const QFontMetricsF metrics(painter.font(), painter.device());
    const auto widthOf = [&metrics](std::string_view t) {
        return metrics.horizontalAdvance(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
    };
    // Pixels are whole: the box is the cell's width as painted.
    const FittedText fitted = FitText(text.toStdString(), rect.width(), widthOf, whole);
    if (fitted.text.empty()) return;
    const QString shown = QString::fromStdString(fitted.text);
    // The drawn width is the fitted text's natural width times the scale, so right and centre
    // alignment use the width after narrowing.
    const double width = widthOf(fitted.text) * fitted.scale;

    double x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.left() + rect.width() - width;
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    double baseline = rect.top() + metrics.ascent();
    if (align & Qt::AlignVCenter)
        baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();

    painter.save();
    painter.translate(x, baseline);
    // The scale acts on x only, around the translated origin. The glyphs narrow toward the placed
    // left edge and keep their height.
    if (fitted.scale != 1) painter.scale(fitted.scale, 1);
    painter.drawText(QPointF(0, 0), shown);
    painter.restore();
}

} // namespace zel
