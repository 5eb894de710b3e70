#include "report/printed_pages.h"

#include "data/ZelTable.h"
#include "report/page_geometry.h"
#include "report/report_cells.h"
#include "report/report_context.h"
#include "report/report_state.h"
#include "report/screen_pages.h"

#include <stdexcept>
#include <string>

namespace zel {

namespace {

// 0.1 mm per page unit of the screen (1/80 inch).
constexpr double kTenthMmPerUnit = 254.0 / 80.0;

long ToTenthMm(long units) {
    return RoundHalfEven(static_cast<double>(units) * kTenthMmPerUnit);
}

// A page composed for the screen (1/80 inch, y down, from the paper's corner) in the units of the
// printed page (0.1 mm, y up, from the point originX, originY of the paper). The texts keep their
// cut and are fitted again into their boxes as rounded.
PageImage OnPaper(const PageImage& screen, long originX, long originY) {
    PageImage page;
    page.yUp = true;
    const auto x = [originX](long v) { return ToTenthMm(v) - originX; };
    const auto y = [originY](long v) { return originY - ToTenthMm(v); };
    for (const PageLine& l : screen.lines)
        page.Line(x(l.x1), y(l.y1), x(l.x2), y(l.y2));
    for (const PageText& t : screen.texts) {
        const PageFont font{t.font.pointSize, t.font.cellHeight * kTenthMmPerUnit,
                            t.font.cellWidth * kTenthMmPerUnit};
        page.Text(x(t.x1), y(t.y1), x(t.x2), y(t.y2), t.text, t.align, font, t.whole);
    }
    return page;
}

// One print run: the page being composed, the font selected on it and the row slot.
class PrintRun {
public:
    PrintRun(ReportState& state, const ReportTexts& texts, const PrintSetup& setup, const PageSink& sink)
        : state_(state), texts_(texts), setup_(setup), sink_(sink), kind_(state.ReportKind),
          layout_(PrintLayoutOf(kind_, state, setup.paperWidth, setup.paperHeight, setup.unprintableBottom)) {
    }

    void Lists(TZelTable& table) {
        DrawIlPrnLine();
        font_ = kind_ == kReportItemisedSplit ? kPrintSplitFirstFont : kPrintListFont; // first-page font
        DrawIlPrnTextLine();
        Data_IlPrnRefresh(table);
        sink_(page_);
    }

    // The cover of the preview on the paper's size in page units, moved onto the printed page.
    void Cover() {
        const long width = PageUnitsFromMillimetres(setup_.paperWidth / 10.0);
        const long height = PageUnitsFromMillimetres(setup_.paperHeight / 10.0);
        page_ =
            OnPaper(ComposeCoverContent(state_, texts_, width, height), state_.MarginLeft, state_.MarginTop);
        sink_(page_);
    }

private:
    // Frame, header and footer texts and the grid of a new page; selects the header font, which
    // the headings and rows of every page after the first keep.
    void DrawIlPrnLine() {
        page_ = PageImage{};
        page_.yUp = true;
        const long c = layout_.width;
        const long bottom = layout_.FrameBottom();
        const long rowH = layout_.rowH;
        const auto& col = layout_.col;
        page_.Frame(0, 0, c, bottom);
        font_ = kind_ == kReportItemisedSplit ? kPrintSplitFont : kPrintListFont;

        page_.Text(0, bottom, c, -layout_.budget, VarToTrimStr(texts_.companyName), TextAlign::Right, font_);
        if (kind_ != kReportLedger && texts_.HasPartLabel())
            page_.Text(0, 100, c, 0, texts_.PartHeaderText(), TextAlign::Left, font_);
        if (kind_ == kReportStatement)
            page_.Text(0, 100, c, 0, "(작성자 직책/성명 : ) ", TextAlign::Right, font_);
        else if (kind_ != kReportLedger && texts_.PageNumbersShown())
            page_.Text(0, 100, c, 0, "Page : " + std::to_string(state_.ReportPageNo), TextAlign::Right,
                       font_);

        if (kind_ == kReportItemisedSplit) {
            for (int i = 1; i <= 12; ++i) {
                const bool underGroup = i == 5 || i == 7 || i == 9 || i == 11;
                page_.Line(col[i], underGroup ? -rowH : 0, col[i], bottom);
            }
            page_.Line(col[4], -rowH, col[12], -rowH);
            for (int i = 2; i <= 19; ++i)
                page_.Line(0, -rowH * i, c, -rowH * i);
        } else {
            for (int i = 1; i <= 6; ++i)
                page_.Line(col[i], 0, col[i], bottom);
            for (int i = 1; i <= 18; ++i)
                page_.Line(0, -rowH * i, c, -rowH * i);
        }
    }

    // The headings of the page in the font selected.
    void DrawIlPrnTextLine() {
        const long rowH = layout_.rowH;
        const auto& col = layout_.col;
        const auto& h = state_.ReportHeadings;
        if (kind_ != kReportItemisedSplit) {
            for (int k = 1; k <= 7; ++k)
                page_.Text(col[k - 1], 0, col[k], -rowH, h[k], TextAlign::Center, font_);
            return;
        }
        for (int k = 1; k <= 4; ++k)
            page_.Text(col[k - 1], 0, col[k], -2 * rowH, h[k], TextAlign::Center, font_);
        page_.Text(col[12], 0, col[13], -2 * rowH, h[9], TextAlign::Center, font_);
        for (int g = 0; g < 4; ++g) {
            const int c = 4 + 2 * g;
            page_.Text(col[c], 0, col[c + 2], -rowH, h[5 + g], TextAlign::Center, font_);
            page_.Text(col[c], -rowH, col[c + 1], -2 * rowH, h[10], TextAlign::Center, font_);
            page_.Text(col[c + 1], -rowH, col[c + 2], -2 * rowH, h[11], TextAlign::Center, font_);
        }
    }

    // The rows of the range, in table order, starting a new page after every 18.
    void Data_IlPrnRefresh(TZelTable& table) {
        const int columns = ReportColumnCountOf(kind_);
        const long rowH = layout_.rowH;
        const auto& col = layout_.col;
        int slot = 2;
        int onPage = 0;
        if (setup_.printFrom > setup_.printTo) return;
        for (long rec = FirstRecordOfPage(table, setup_.printFrom); rec <= table.RecCount(); ++rec) {
            table.Go(rec);
            const long pageOfRow = table.GetInteger("F_PAGE");
            if (pageOfRow > setup_.printTo) break;
            if (pageOfRow < setup_.printFrom) continue;
            if (onPage == kPrintRowsPerPage) {
                sink_(page_);
                ++state_.ReportPageNo;
                DrawIlPrnLine();
                DrawIlPrnTextLine();
                slot = 2;
                onPage = 0;
            }
            const long top = kind_ == kReportItemisedSplit ? -rowH * slot : -rowH * (slot - 1);
            for (int i = 0; i < columns; ++i) {
                const ReportColumn& column = state_.ReportColumns[i];
                page_.Text(col[i] + 10, top, col[i + 1] - 10, top - rowH, ReportCellText(table, column),
                           column.align, font_, column.kind == ReportColumnKind::Number);
            }
            ++slot;
            ++onPage;
        }
    }

    ReportState& state_;
    const ReportTexts& texts_;
    const PrintSetup& setup_;
    const PageSink& sink_;
    const int kind_;
    const PrintLayout layout_;
    PageImage page_;
    PageFont font_;
};

} // namespace

void ComposePrintedReport(ReportState& state, const ReportTexts& texts, const PrintSetup& setup,
                          TZelTable& table, const PageSink& sink) {
    PrintRun(state, texts, setup, sink).Lists(table);
}

void ComposePrintedReport(ReportState& state, const ReportTexts& texts, const PrintSetup& setup,
                          const PageSink& sink) {
    if (state.ReportKind == kReportCover) {
        PrintRun(state, texts, setup, sink).Cover();
        return;
    }
    TZelTable table;
    const std::string name = ReportTableName(state.ReportKind) + ".DBF";
    if (!table.OpenTable(texts.dataDir, name, "CDX"))
        throw std::runtime_error(texts.dataDir + "/" + name + ": " + table.LastError());
    ComposePrintedReport(state, texts, setup, table, sink);
    table.Close();
}

} // namespace zel
