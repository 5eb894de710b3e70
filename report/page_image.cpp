#include "report/page_image.h"

#include "base/text_fit.h"

#include <cstdlib>

namespace zel {

double PageText::Width() const {
    return TextCells(text) * font.cellWidth * scale;
}

void FitPageText(PageText& text) {
    const double cell = text.font.cellWidth;
    FittedText fitted = FitText(
        text.text, static_cast<double>(std::labs(text.x2 - text.x1)),
        [cell](std::string_view t) { return TextCells(t) * cell; }, text.whole);
    text.text = std::move(fitted.text);
    text.scale = fitted.scale;
}

} // namespace zel
