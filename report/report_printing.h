// Printing a report straight onto a paged device (a printer or a PDF writer): the pages
// PrintFrom .. PrintTo of the report of the module state, or the cover page, in units of 0.1 mm
// with y up on the budget of 2970 by 2100 units, the frame's top-left corner at the entered left
// and top margins from the paper's corner.
//
// The budget is A4 landscape. On smaller paper, and on portrait paper, where it is wider than the
// page, the whole budget page (frame, texts and margins) is reduced evenly until it fits the
// paper's width and height, and stands at the paper's top-left corner: a portrait list is the
// landscape list at about 71 %, with room left below it.
#pragma once

#include <QPointF>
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

// The factor by which the budget page is reduced to fit the device's paper (1 when it fits).
double BudgetScale(const QPagedPaintDevice& device);

// Maps page units (0.1 mm of the budget, y up) to the device so that the point (0, 0) lands at
// pt (budget units from the paper's corner, reduced by scale). Returns the previous transform.
QTransform SetPrinterOrigin(QPainter& painter, const QPagedPaintDevice& device, QPointF pt, double scale);

// The whole print of the report of state.ReportKind: the painter is active on the device (the job
// is opened and closed by the caller). The first page carries state.ReportPageNo; each further page
// starts with device.newPage() and one more page number. The painter's transform is restored.
// Errors of the report table end the print with an exception.
void DrawBox(QPainter& painter, QPagedPaintDevice& device, ReportState& state, const ReportTexts& texts,
             int printFrom, int printTo);

} // namespace zel
