/*
 * Binds each report kind to a drawer that composes one page image and records it into the
 * preview's QPicture. The four list kinds go through DrawList, which composes a list page from the
 * report table, the module state, the texts and the paper size in page units. The cover kind
 * composes from the state and texts alone and ignores the page number and table. PageDrawerOf
 * picks the function by index and copies the context into the returned drawer, so only the state
 * it points to has to outlive the drawer.
 */
#include "gui/report/page_drawers.h"

#include "gui/report/page_painter.h"
#include "report/report_state.h"
#include "report/screen_pages.h"

#include <QPainter>
#include <QPicture>

namespace zel {

namespace {

void Record(QPicture& metafile, const PageImage& page) {
    // Resetting the picture first makes each call replace the previous page rather than add to it.
    metafile = QPicture();
    {
        // Leaving this scope ends the painter and so ends the recording; the bounding rect set
        // afterwards gives the picture the whole page size, not just the area that was drawn.
        QPainter painter(&metafile);
        PagePainter(painter).Draw(page);
    }
    metafile.setBoundingRect(QRect(0, 0, static_cast<int>(page.width), static_cast<int>(page.height)));
}

void DrawList(int kind, QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& c) {
    Record(metafile, ComposeScreenListPage(kind, pageNo, table, *c.state, c.texts, c.pageUnits.width(),
                                           c.pageUnits.height()));
}

} // namespace

void DrawMetaFile1(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context) {
    DrawList(kReportLedger, metafile, pageNo, table, context);
}

void DrawMetaFile2(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context) {
    DrawList(kReportStatement, metafile, pageNo, table, context);
}

void DrawMetaFile3(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context) {
    DrawList(kReportItemised, metafile, pageNo, table, context);
}

void DrawMetaFile4(QPicture& metafile, int pageNo, TZelTable* table, const ReportDrawContext& context) {
    DrawList(kReportItemisedSplit, metafile, pageNo, table, context);
}

void DrawMetaFile5(QPicture& metafile, int /*pageNo*/, TZelTable* /*table*/,
                   const ReportDrawContext& context) {
    Record(metafile, ComposeScreenCoverPage(*context.state, context.texts, context.pageUnits.width(),
                                            context.pageUnits.height()));
}

PageDrawer PageDrawerOf(int kind, ReportDrawContext context) {
    using Drawer = void (*)(QPicture&, int, TZelTable*, const ReportDrawContext&);
    // drawers[kind] is indexed directly, so this order must follow the kind numbers: 0 through 3
    // are the list reports and 4 is the cover.
    static constexpr Drawer drawers[] = {DrawMetaFile1, DrawMetaFile2, DrawMetaFile3, DrawMetaFile4,
                                         DrawMetaFile5};
    // An out-of-range kind returns an empty std::function, which throws std::bad_function_call if
    // called, so callers must test it.
    if (kind < 0 || kind > kReportCover) return {};
    return [drawer = drawers[kind], context](QPicture& metafile, int pageNo, TZelTable* table) {
        drawer(metafile, pageNo, table, context);
    };
}

} // namespace zel
