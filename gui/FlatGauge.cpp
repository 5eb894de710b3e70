/*
 * Draws a flat percentage bar. SetProgress clamps and stores the percent, and SetColors stores
 * three colours. Both call update(), so paintEvent repaints the background, the border, the bar
 * taken from BarRect and the centred percent text.
 */
#include "gui/FlatGauge.h"

#include <QPainter>

#include <algorithm>

namespace zel {

TFlatGauge::TFlatGauge(QWidget* parent) : QWidget(parent) {}

void TFlatGauge::SetProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == progress_)
        return;
    progress_ = percent;
    update();
}

void TFlatGauge::SetColors(const QColor& background, const QColor& border, const QColor& bar) {
    background_ = background;
    border_ = border;
    bar_ = bar;
    update();
}

QRect TFlatGauge::BarRect() const {
    QRect inner = rect().adjusted(2, 2, -2, -2);
    // The width is multiplied before it is divided. A 100-pixel widget has 96 inner pixels, so 50
    // percent gives 48 and 1 percent gives 0.
    inner.setWidth(inner.width() * progress_ / 100);
    return inner;
}

void TFlatGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    p.setPen(border_);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QRect bar = BarRect();
    if (bar.width() > 0)
        p.fillRect(bar, bar_);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("%1 %").arg(progress_));
}

} // namespace zel
