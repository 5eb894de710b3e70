// Draws a composed report page (report/page_image.h) with a QPainter: black lines one page unit
// wide, and texts in the report face at their exact cells. Texts are laid out run by run between
// blanks, and the blanks are advanced over instead of drawn: Qt's PDF output would otherwise
// write the Nanum faces' blank as the character U+0001, and the text read back from the PDF would
// lose its spaces. A text is fitted into its box (base/text_fit.h) by the face's own advances, so no
// glyph is drawn across the box's edges or clipped by them.
#pragma once

#include "report/page_image.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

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

    struct Run {
        double x; // from the start of the text
        double width;
        QString text;
    };
    // The runs of a text between its blanks.
    static std::vector<Run> Runs(const CellFont& f, std::string_view utf8);

    QPainter& painter_;
    std::map<std::tuple<int, double, double>, std::unique_ptr<CellFont>> fonts_;
    const CellFont* current_ = nullptr;
};

} // namespace zel
