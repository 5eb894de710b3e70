// The page drawers of the report preview: each draws one page of its report into the preview's
// recorded picture (QPicture), in page units of 1/80 inch on the report paper, replacing what the
// picture held. DrawMetaFile1 .. DrawMetaFile4 draw the list reports of kinds 0..3 from their
// report table, DrawMetaFile5 the cover page from BID.MEM.
#pragma once

#include "report/report_context.h"

#include <QSize>

#include <functional>

class QPicture;

namespace zel {

class TZelTable;
struct ReportState;

// What a drawer needs besides the page: the module state, the texts of the main window and the
// first page number, and the paper size in page units.
struct ReportDrawContext {
    const ReportState* state = nullptr;
    ReportTexts texts;
    QSize pageUnits;
};

// The drawer the preview calls: the picture to draw into, the page number and the report table
// handed to the preview (null for the cover).
using PageDrawer = std::function<void(QPicture& metafile, int pageNo, TZelTable* table)>;

void DrawMetaFile1(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context);
void DrawMetaFile2(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context);
void DrawMetaFile3(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context);
void DrawMetaFile4(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context);
void DrawMetaFile5(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context);

// The drawer of a report kind (0..4) bound to its context; an empty drawer for any other kind.
PageDrawer PageDrawerOf(int kind, ReportDrawContext context);

} // namespace zel
