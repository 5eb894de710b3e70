/*
 * Derives the report paper from the chosen printer, otherwise from the installed default printer,
 * otherwise A4, and converts it to page units.
 */
#include "gui/report/report_paper.h"

#include "gui/report/printer_choice.h"
#include "report/page_geometry.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace zel {

bool PrinterInstalled() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QPageLayout ReportPaperLayout(bool landscape) {
    QPageSize size(QPageSize::A4);
    if (const QPrinter* chosen = ChosenReportPrinter()) {
        if (chosen->pageLayout().pageSize().isValid()) size = chosen->pageLayout().pageSize();
    } else if (PrinterInstalled()) {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (!printer.isNull() && printer.defaultPageSize().isValid()) size = printer.defaultPageSize();
    }
    // Zero margins make the full rect the whole sheet, which is what PageUnitsOf measures.
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QSize PageUnitsOf(const QPageLayout& layout) {
    const QRectF mm = layout.fullRect(QPageLayout::Millimeter);
    // The conversion to int truncates, so a partial page unit at the edge is dropped.
    return QSize(static_cast<int>(PageUnitsFromMillimetres(mm.width())),
                 static_cast<int>(PageUnitsFromMillimetres(mm.height())));
}

} // namespace zel
