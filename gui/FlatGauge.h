// A flat percentage bar: a one-pixel border, a bar filling a share of the inner width from the
// left, and the percentage written in the middle. The progress window shows the progress of long
// operations with it.
#pragma once

#include <QColor>
#include <QWidget>

namespace zel {

class TFlatGauge : public QWidget {
    Q_OBJECT
public:
    explicit TFlatGauge(QWidget* parent = nullptr);

    int Progress() const { return progress_; }
    // Clamped to 0..100; repaints only when the value changes.
    void SetProgress(int percent);

    void SetColors(const QColor& background, const QColor& border, const QColor& bar);
    QColor BackgroundColor() const { return background_; }
    QColor BorderColor() const { return border_; }
    QColor BarColor() const { return bar_; }

    // The bar inside the border: the inner rectangle (inset 2 pixels) cut to width x percent / 100.
    QRect BarRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
    QColor background_{Qt::white};
    QColor border_{Qt::black};
    QColor bar_{Qt::blue};
};

} // namespace zel
