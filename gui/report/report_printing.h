// Printing a report straight onto a paged device (a printer or a PDF writer): the pages
// PrintFrom .. PrintTo of the report of the module state, or the cover page, in units of 0.1 mm
// with y up, laid out on the device's paper in its orientation (report/printed_pages.h), the
// frame's top-left corner at the entered left and top margins from the paper's corner. A portrait
// page is laid out on the portrait paper, as the preview shows it, not shrunk from a landscape one.
#pragma once

#include <QPointF>
#include <QSize>
#include <QTransform>

class QPagedPaintDevice;
class QPainter;

namespace zel {

struct ReportState;
struct ReportTexts;

// The part of the paper the device cannot paint on, in 0.1 mm: the offset of its painting area
// from the paper's corner, and the strips right of and below it.
struct PrinterMargins {
    double offsetX = 0, offsetY = 0, right = 0, bottom = 0;
};
PrinterMargins GetPrinterMargins(const QPagedPaintDevice& device);

// The device's paper in its orientation, in 0.1 mm (rounded).
QSize PaperInTenthMm(const QPagedPaintDevice& device);

// Maps page units (0.1 mm, y up) to the device so that the point (0, 0) lands at pt (0.1 mm from
// the paper's corner). Returns the previous transform.
QTransform SetPrinterOrigin(QPainter& painter, const QPagedPaintDevice& device, QPointF pt);

// The whole print of the report of state.ReportKind: the painter is active on the device (the job
// is opened and closed by the caller). The first page carries state.ReportPageNo; each further page
// starts with device.newPage() and one more page number. The painter's transform is restored.
// Errors of the report table end the print with an exception.
void DrawBox(QPainter& painter, QPagedPaintDevice& device, ReportState& state, const ReportTexts& texts,
             int printFrom, int printTo);

} // namespace zel
