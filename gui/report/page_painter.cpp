#include "gui/report/page_painter.h"

#include "base/text_fit.h"
#include "base/text_trim.h"
#include "gui/report/report_font.h"

#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <vector>

namespace zel {

PagePainter::PagePainter(QPainter& painter) : painter_(painter) {}

const PagePainter::CellFont& PagePainter::FontFor(const PageFont& cell) {
    auto& slot = fonts_[{cell.pointSize, cell.cellHeight, cell.cellWidth}];
    if (!slot) {
        QFont font = ReportCellFont(cell, painter_.device());
        QFontMetricsF metrics(font, painter_.device());
        const double blank = metrics.horizontalAdvance(QLatin1Char(' '));
        slot = std::make_unique<CellFont>(CellFont{font, metrics, blank});
    }
    return *slot;
}

void PagePainter::Draw(const PageImage& page) {
    painter_.save();
    if (page.whiteFill) painter_.fillRect(QRectF(0, 0, page.width, page.height), Qt::white);
    QPen pen(Qt::black);
    pen.setWidthF(1.0); // one page unit, scaled with the page
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    for (const PageLine& l : page.lines)
        painter_.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    current_ = nullptr;
    for (const PageText& t : page.texts)
        DrawText(t, page.yUp);
    painter_.restore();
    current_ = nullptr;
}

void PagePainter::DrawText(const PageText& text, bool yUp) {
    if (text.text.find_first_not_of(' ') == std::string::npos) return;
    const CellFont& f = FontFor(text.font);
    if (current_ != &f) {
        painter_.setFont(f.font);
        current_ = &f;
    }

    // The composer fitted the text by the face's cells; the face itself has the last word, so
    // that a glyph wider than its cell (one from a fallback face) still never crosses the box. The
    // text is measured once when it fits as composed, which is nearly always.
    const double left = std::min(text.x1, text.x2);
    const double right = std::max(text.x1, text.x2);
    const auto widthOf = [&f](std::string_view t, const std::vector<Run>& runs) {
        const double end = runs.empty() ? 0 : runs.back().x + runs.back().width;
        return end + f.blank * static_cast<double>(t.size() - TrimRight(t, TrimRule::Blanks).size());
    };
    std::vector<Run> runs = Runs(f, text.text);
    double natural = widthOf(text.text, runs);
    double scale = std::min(text.scale, 1.0);
    if (natural * scale > (right - left) * (1 + 1e-9)) {
        const FittedText fitted = FitText(
            text.text, right - left, [&](std::string_view t) { return widthOf(t, Runs(f, t)); }, text.whole);
        runs = Runs(f, fitted.text);
        natural = widthOf(fitted.text, runs);
        scale = std::min(fitted.scale, scale);
    }
    if (runs.empty()) return;
    const double width = natural * scale;

    // Printer pages have y upwards: draw in a locally flipped frame so that the text stands upright.
    const double y1 = yUp ? -text.y1 : text.y1;
    const double y2 = yUp ? -text.y2 : text.y2;
    const double top = std::min(y1, y2);
    const double bottom = std::max(y1, y2);
    const double lineHeight = f.metrics.ascent() + f.metrics.descent();
    const double baseline = (top + bottom - lineHeight) / 2 + f.metrics.ascent();
    double x = left;
    if (text.align == TextAlign::Right)
        x = right - width;
    else if (text.align == TextAlign::Center)
        x = (left + right - width) / 2;

    painter_.save();
    if (yUp) painter_.scale(1, -1);
    painter_.translate(x, baseline);
    if (scale != 1) painter_.scale(scale, 1);
    for (const Run& run : runs)
        painter_.drawText(QPointF(run.x, 0), run.text);
    painter_.restore();
}

std::vector<PagePainter::Run> PagePainter::Runs(const CellFont& f, std::string_view utf8) {
    // The runs between blanks and where each starts, from the start of the text; blanks are
    // advanced over.
    const QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::vector<Run> runs;
    double x = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] == QLatin1Char(' ')) {
            x += f.blank;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < s.size() && s[j] != QLatin1Char(' '))
            ++j;
        Run run{x, 0, s.mid(i, j - i)};
        run.width = f.metrics.horizontalAdvance(run.text);
        x += run.width;
        runs.push_back(std::move(run));
        i = j;
    }
    return runs;
}

} // namespace zel
