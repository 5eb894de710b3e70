// The report pages as the preview shows them: one page of a list report (kinds 0-3) or the cover
// page, in page units of 1/80 inch on a page of the printer's paper size, y down.
#pragma once

#include "report/page_image.h"

namespace zel {

class TZelTable;
struct ReportState;
struct ReportTexts;

// Character cells of the screen pages.
inline constexpr PageFont kScreenListFont{7, 12, 5};
inline constexpr PageFont kScreenSplitFont{7, 9, 4};
inline constexpr PageFont kScreenCoverTitleFont{20, 20, 8};
inline constexpr PageFont kScreenCoverFont{15, 15, 5};

// The page pageNo of the report table of kind 0..3 (its rows whose F_PAGE is pageNo, in table
// order), with the frame, bands, headings and the header and footer texts. table may be null or
// closed: the page is then drawn without rows.
PageImage ComposeScreenListPage(int kind, long pageNo, TZelTable* table, const ReportState& state,
                                const ReportTexts& texts, long width, long height);

// The cover page, with the values of BID.MEM in the data directory read now.
PageImage ComposeScreenCoverPage(const ReportState& state, const ReportTexts& texts, long width, long height);
// What of the cover goes on paper: the page without its white fill and its outline (the paper's
// edge on screen), that is the frame and the texts.
PageImage ComposeCoverContent(const ReportState& state, const ReportTexts& texts, long width, long height);

} // namespace zel
