/*
 * Paints report pages on a paged device in units of 0.1 mm. GetPrinterMargins and PaperInTenthMm
 * read the device's page layout in millimetres and multiply by 10. SetPrinterOrigin builds a
 * transform with y flipped that places the page origin at a point measured from the paper's
 * corner, offsetting for where the painting area starts. DrawBox passes the paper size and bottom
 * strip to ComposePrintedReport and paints each composed page with that transform.
 */
#include "gui/report/report_printing.h"

#include "gui/report/page_painter.h"
#include "report/page_geometry.h"
#include "report/printed_pages.h"
#include "report/report_state.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace zel {

PrinterMargins GetPrinterMargins(const QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    // Example: a painting area starting 4.2 mm from the paper's left edge gives offsetX 42.
    return {paint.left() * 10, paint.top() * 10, (full.right() - paint.right()) * 10,
            (full.bottom() - paint.bottom()) * 10};
}

QSize PaperInTenthMm(const QPagedPaintDevice& device) {
    const QRectF full = device.pageLayout().fullRect(QPageLayout::Millimeter);
    // Rounded half to even: a width of 210.05 mm gives 2100.5, which becomes 2100.
    return QSize(static_cast<int>(RoundHalfEven(full.width() * 10)),
                 static_cast<int>(RoundHalfEven(full.height() * 10)));
}

QTransform SetPrinterOrigin(QPainter& painter, const QPagedPaintDevice& device, QPointF pt) {
    const QTransform previous = painter.transform();
    const PrinterMargins m = GetPrinterMargins(device);
    // Device pixels per 0.1 mm.
    const double px = device.logicalDpiX() / 254.0;
    const double py = device.logicalDpiY() / 254.0;
    // The negative y scale makes page y grow upward. The offset is subtracted because the device's
    // origin is the corner of its painting area, not of the paper: a left margin of 200 with
    // offsetX 42 puts page x = 0 at 158 tenths of a millimetre into the painting area.
    painter.setTransform(QTransform(px, 0, 0, -py, (pt.x() - m.offsetX) * px, (pt.y() - m.offsetY) * py));
    return previous;
}

void DrawBox(QPainter& painter, QPagedPaintDevice& device, ReportState& state, const ReportTexts& texts,
             int printFrom, int printTo) {
    const PrinterMargins m = GetPrinterMargins(device);
    const QSize paper = PaperInTenthMm(device);
    PrintSetup setup;
    setup.printFrom = printFrom;
    setup.printTo = printTo;
    setup.paperWidth = paper.width();
    setup.paperHeight = paper.height();
    // Only the bottom strip the device cannot paint on goes to the layout, rounded to whole tenths
    // of a millimetre.
    setup.unprintableBottom = RoundHalfEven(m.bottom);

    // Puts the caller's transform back on every way out, including an exception from composing or
    // from a refused new page.
    struct Restore {
        QPainter& painter;
        QTransform transform;
        ~Restore() { painter.setTransform(transform); }
    } restore{painter, painter.transform()};

    PagePainter pagePainter(painter);
    bool first = true;
    ComposePrintedReport(state, texts, setup, [&](const PageImage& page) {
        // The first page is drawn on the page the caller's job already opened. Each later page
        // asks the device for a new one, and a refusal throws, which ends the print.
        if (!first && !device.newPage()) throw std::runtime_error("프린터가 새 쪽을 받지 않았습니다");
        first = false;
        // The transform is set for each page before it is drawn, from the margins held in state.
        SetPrinterOrigin(painter, device, QPointF(state.MarginLeft, state.MarginTop));
        pagePainter.Draw(page);
    });
}

} // namespace zel
