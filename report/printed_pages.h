// The printed report: the pages PrintFrom .. PrintTo of a list report (kinds 0-3), or the cover
// page, composed in 0.1 mm with y up on the paper in the orientation printed (A4 landscape: 2970 by
// 2100 units), origin at the frame's top-left corner, the entered left and top margins from the
// paper's corner. Each finished page is handed to a sink, which puts it on paper; the number of
// the page being printed is kept in the state's ReportPageNo, counting up from PrintFrom.
//
// The lists have their own geometry and character cells on paper; the cover on paper is the
// cover of the preview, laid out on the same paper and moved into 0.1 mm, so that it prints in the
// size and place the preview shows.
#pragma once

#include "report/page_geometry.h"
#include "report/page_image.h"

#include <functional>

namespace zel {

class TZelTable;
struct ReportState;
struct ReportTexts;

// Character cells of the printed pages.
inline constexpr PageFont kPrintListFont{5, 40, 16};       // kinds 0-2, every page
inline constexpr PageFont kPrintSplitFirstFont{5, 32, 12}; // kind 3: headings and rows of the first page
inline constexpr PageFont kPrintSplitFont{4, 35, 14};      // kind 3: header, footer, later pages

inline constexpr int kPrintRowsPerPage = 18;

struct PrintSetup {
    int printFrom = 1;
    int printTo = 1;
    // The paper in the orientation printed, in 0.1 mm.
    long paperWidth = kA4LongSide;
    long paperHeight = kA4ShortSide;
    // The strip below the printer's painting area, in 0.1 mm: it shortens the lists' height budget.
    long unprintableBottom = 0;
};

using PageSink = std::function<void(const PageImage&)>;

// Prints the report of state.ReportKind: the cover from BID.MEM, or the rows of the report table
// (dataDir/BidRptN.DBF, opened here) whose F_PAGE lies in printFrom..printTo, 18 to a page. The
// first page carries state.ReportPageNo as it stands (the caller sets it to printFrom), each
// further page one more. A start above the end prints one page with frame, texts and headings and
// no rows. A report table that cannot be opened raises std::runtime_error with the reason.
void ComposePrintedReport(ReportState& state, const ReportTexts& texts, const PrintSetup& setup,
                          const PageSink& sink);

// The same over a table the caller opened (kinds 0-3).
void ComposePrintedReport(ReportState& state, const ReportTexts& texts, const PrintSetup& setup,
                          TZelTable& table, const PageSink& sink);

} // namespace zel
