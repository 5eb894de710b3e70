// Draws a composed report page (report/page_image.h) with a QPainter: black lines one page unit
// wide, and texts in the report face at their exact cells. Texts are laid out run by run between
// blanks, and the blanks are advanced over instead of drawn: Qt's PDF output would otherwise
// write the Nanum faces' blank as the character U+0001, and the text read back from the PDF would
// lose its spaces. A text wider than its box is cut at the box's edges.
#pragma once

#include "report/page_image.h"

#include <QFont>
#include <QFontMetricsF>

#include <map>
#include <memory>
#include <tuple>

class QPainter;

namespace zel {

class PagePainter {
public:
    // painter must be active; its current transform maps page units to the device.
    explicit PagePainter(QPainter& painter);

    void Draw(const PageImage& page);
    void DrawText(const PageText& text, bool yUp);

private:
    struct CellFont {
        QFont font;
        QFontMetricsF metrics;
        double blank;
    };
    const CellFont& FontFor(const PageFont& cell);

    QPainter& painter_;
    std::map<std::tuple<int, double, double>, std::unique_ptr<CellFont>> fonts_;
    const CellFont* current_ = nullptr;
};

} // namespace zel
