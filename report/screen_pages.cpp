#include "report/screen_pages.h"

#include "data/ZelTable.h"
#include "report/cover_values.h"
#include "report/page_geometry.h"
#include "report/report_cells.h"
#include "report/report_context.h"
#include "report/report_state.h"

#include <string>

namespace zel {

namespace {

void HeaderAndFooter(PageImage& page, const ScreenListLayout& l, int kind, long pageNo,
                     const ReportTexts& texts, const PageFont& font) {
    page.Text(l.left, l.tableBottom, l.right, l.footerBottom, VarToTrimStr(texts.companyName),
              TextAlign::Right, font);
    const long bandTop = l.top - 25;
    if (kind != kReportLedger && texts.HasPartLabel())
        page.Text(l.left, bandTop, l.right, l.top, texts.PartHeaderText(), TextAlign::Left, font);
    if (kind == kReportStatement)
        page.Text(l.left, bandTop, l.right, l.top, "(작성자 직책/성명 : ) ", TextAlign::Right, font);
    else if (kind != kReportLedger && texts.PageNumbersShown())
        page.Text(l.left, bandTop, l.right, l.top, "Page : " + std::to_string(pageNo) + " ", TextAlign::Right,
                  font);
}

void PlainGrid(PageImage& page, const ScreenListLayout& l, const ReportState& state, const PageFont& font) {
    page.Line(l.left, l.dataTop, l.right, l.dataTop); // closes the heading band
    for (int k = 1; k <= 17; ++k)
        page.Line(l.left, l.RowBottom(k), l.right, l.RowBottom(k));
    for (int i = 1; i <= 6; ++i)
        page.Line(l.col[i], l.top, l.col[i], l.tableBottom);
    for (int k = 1; k <= 7; ++k)
        page.Text(l.col[k - 1], l.top + l.c - l.rowH, l.col[k], l.top + l.rem + l.c, state.ReportHeadings[k],
                  TextAlign::Center, font);
}

void SplitGrid(PageImage& page, const ScreenListLayout& l, const ReportState& state, const PageFont& font) {
    const long row1 = l.top + l.rem + l.rowH; // between the two heading rows
    const long row2 = l.top + l.rem + 2 * l.rowH;
    for (int i = 2; i <= 19; ++i)
        page.Line(l.left, l.top + l.rem + i * l.rowH, l.right, l.top + l.rem + i * l.rowH);
    page.Line(l.col[4], row1, l.col[12], row1);
    for (int i = 1; i <= 12; ++i) {
        const bool underGroup = i == 5 || i == 7 || i == 9 || i == 11;
        page.Line(l.col[i], underGroup ? row1 : l.top, l.col[i], l.tableBottom);
    }
    const auto& h = state.ReportHeadings;
    for (int k = 1; k <= 4; ++k)
        page.Text(l.col[k - 1], l.top, l.col[k], row2, h[k], TextAlign::Center, font);
    page.Text(l.col[12], l.top, l.col[13], row2, h[9], TextAlign::Center, font);
    for (int g = 0; g < 4; ++g) {
        const int c = 4 + 2 * g;
        page.Text(l.col[c], l.top, l.col[c + 2], row1, h[5 + g], TextAlign::Center, font);
        page.Text(l.col[c], row1, l.col[c + 1], row2, h[10], TextAlign::Center, font);
        page.Text(l.col[c + 1], row1, l.col[c + 2], row2, h[11], TextAlign::Center, font);
    }
}

void Rows(PageImage& page, const ScreenListLayout& l, int kind, long pageNo, TZelTable& table,
          const ReportState& state, const PageFont& font) {
    const int columns = ReportColumnCountOf(kind);
    int k = 0;
    for (long rec = FirstRecordOfPage(table, pageNo); rec <= table.RecCount(); ++rec) {
        table.Go(rec);
        if (table.GetInteger("F_PAGE") != pageNo) break;
        ++k;
        for (int i = 0; i < columns; ++i) {
            const ReportColumn& column = state.ReportColumns[i];
            page.Text(l.col[i] + 3, l.RowTop(k), l.col[i + 1] - 3, l.RowBottom(k),
                      ReportCellText(table, column) + " ", column.align, font,
                      column.kind == ReportColumnKind::Number);
        }
    }
}

} // namespace

PageImage ComposeScreenListPage(int kind, long pageNo, TZelTable* table, const ReportState& state,
                                const ReportTexts& texts, long width, long height) {
    const PageFont font = kind == kReportItemisedSplit ? kScreenSplitFont : kScreenListFont;
    const ScreenListLayout l = ScreenListLayoutOf(kind, width, height, ScreenMarginsOf(state));
    PageImage page;
    page.width = width;
    page.height = height;
    page.whiteFill = true;
    page.Frame(0, 0, width - 1, height - 1);
    page.Frame(l.left, l.top, l.right, l.tableBottom);
    HeaderAndFooter(page, l, kind, pageNo, texts, font);
    if (kind == kReportItemisedSplit)
        SplitGrid(page, l, state, font);
    else
        PlainGrid(page, l, state, font);
    if (table && table->Active()) Rows(page, l, kind, pageNo, *table, state, font);
    return page;
}

PageImage ComposeScreenCoverPage(const ReportState& state, const ReportTexts& texts, long width,
                                 long height) {
    PageImage page;
    page.width = width;
    page.height = height;
    page.whiteFill = true;
    page.Frame(0, 0, width - 1, height - 1);
    PageImage content = ComposeCoverContent(state, texts, width, height);
    page.lines.insert(page.lines.end(), content.lines.begin(), content.lines.end());
    page.texts = std::move(content.texts);
    return page;
}

PageImage ComposeCoverContent(const ReportState& state, const ReportTexts& texts, long width, long height) {
    const ScreenCoverLayout l = ScreenCoverLayoutOf(width, height, ScreenMarginsOf(state));
    const CoverValues v = ReadCoverValues(texts.dataDir);
    PageImage page;
    page.width = width;
    page.height = height;
    page.Frame(l.left, l.top, l.right, l.bottom);
    page.Text(l.left, l.top + 2 * l.g, l.right, l.top + 3 * l.g, v.title, TextAlign::Center,
              kScreenCoverTitleFont);
    for (int i = 0; i < 6; ++i) {
        const long y = l.top + (4 + i) * l.g;
        if (!v.labels[i].empty())
            page.Text(l.cx - 2 * l.g - l.left, y, l.right, y + l.g, v.labels[i], TextAlign::Left,
                      kScreenCoverFont);
        page.Text(l.cx + l.left, y, l.right, y + l.g, v.values[i], TextAlign::Left, kScreenCoverFont);
    }
    return page;
}

} // namespace zel
