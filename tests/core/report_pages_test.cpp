// Report pages without drawing: the amount in Korean words, rounding and column geometry, the
// page on screen (rows of one page, empty pages, header texts) and the printed report (ranges,
// page breaks and numbers, fonts of the first and later pages, the cover page).
#include "data/ZelTable.h"
#include "report/korean_amount.h"
#include "report/page_geometry.h"
#include "report/printed_pages.h"
#include "report/report_context.h"
#include "report/report_state.h"
#include "report/screen_pages.h"
#include "tests/support/report_tables.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace zel {
namespace {

using test::TempDir;

// The cases cover grouping by 만, 억, 조 and 경, a spelled-out 일 before every unit (10 reads 일십), and
// zero or anything that rounds to zero giving an empty string (0.4 rounds to 0). A negative amount
// keeps its sign as a leading "-".
TEST(KoreanAmount, WordsOfAmounts) {
    const struct {
        long double amount;
        const char* words;
    } cases[] = {
        {1234000, "일백이십삼만사천"},
        {10000, "일만"},
        {305, "삼백오"},
        {0, ""},
        {0.4L, ""},
        {1, "일"},
        {11, "일십일"},
        {1234.5L, "일천이백삼십오"}, // rounded half away from zero
        {100010001, "일억일만일"},
        {1000000000000, "일조"},
        {999999999999, "구천구백구십구억구천구백구십구만구천구백구십구"},
        {20000000000000000.0L, "이경"},
        {-305, "-삼백오"},
    };
    // The long double is cast to double only for the failure message.
    for (const auto& c : cases)
        EXPECT_EQ(AmountToKoreanWords(c.amount), c.words) << static_cast<double>(c.amount);
}

// Only exact halves go to the even neighbour: 5/2 = 2.5 gives 2 and 7/2 = 3.5 gives 4, with
// negatives mirrored. Other quotients go to the nearest integer: 160/3 = 53.33 gives 53 and 80/3 =
// 26.67 gives 27.
TEST(PageGeometry, RoundingHalvesToEven) {
    const struct {
        long num, den, expected;
    } cases[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2},  {-7, 2, -4},
                 {1, 3, 0}, {2, 3, 1}, {160, 3, 53}, {80, 3, 27}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEvenDiv(c.num, c.den), c.expected) << c.num << "/" << c.den;
    // 175 x .46 = 80.5 and 825 x .46 = 379.5: exact halves go to the even neighbour.
    EXPECT_EQ(ColumnBoundaries(0, 175, {460}), (std::vector<long>{0, 80, 175}));
    // The fraction 460 is applied to the span between the two ends, and the ends themselves are
    // always kept as the first and last boundary.
    EXPECT_EQ(ColumnBoundaries(0, 825, {460}), (std::vector<long>{0, 380, 825}));
    // The numbers fit 80 units per inch. 210 mm is 210 / 25.4 * 80 = 661.4, so 661, and 297 mm is
    // 935.4, so 935.
    EXPECT_EQ(PageUnitsFromMillimetres(210), 661);
    EXPECT_EQ(PageUnitsFromMillimetres(297), 935);
    EXPECT_EQ(PageUnitsFromMillimetres(279.4), 880); // US letter, 11 in
}

// The split kind is prepared as the itemised report with the split flag set. ReportKind is
// overwritten afterwards so that composing sees the requested kind.
ReportState StateFor(int kind) {
    ReportState s;
    PrepareReportState(s, kind == kReportItemisedSplit ? kReportItemised : kind, kind == kReportItemisedSplit,
                       ReportMargins{});
    s.ReportKind = kind;
    return s;
}

TEST(PageGeometry, ScreenAndPrintLayoutsOfTheDefaultMargins) {
    const ReportState s = StateFor(kReportItemised);
    const ScreenMargins m = ScreenMarginsOf(s);
    // The screen margins are the default margins divided by 3 with half-even rounding.
    EXPECT_EQ(m.left, 53);  // 160 / 3
    EXPECT_EQ(m.right, 27); // 80 / 3
    // A4 landscape: 935 x 661 units.
    const ScreenListLayout l = ScreenListLayoutOf(kReportItemised, 935, 661, m);
    EXPECT_EQ(l.right, 903);
    EXPECT_EQ(l.footerBottom, 641);
    EXPECT_EQ(l.tableBottom, 616);
    EXPECT_EQ(l.rem, 16);
    EXPECT_EQ(l.c, 30);
    EXPECT_EQ(l.rowH, 28); // (616 - 53 - 16 - 30) div 18
    // The top of the first row is the top margin plus rem plus c: 53 + 16 + 30 = 99.
    EXPECT_EQ(l.RowTop(1), 99);
    EXPECT_EQ(l.col, (std::vector<long>{53, 253, 415, 506, 560, 695, 831, 903}));
    const ScreenListLayout split = ScreenListLayoutOf(kReportItemisedSplit, 935, 661, m);
    // The split layout has 20 row slots and no separate heading band. Its 563 units give rowH 28
    // with 3 units left over.
    EXPECT_EQ(split.rem, (616 - 53) % 20);
    EXPECT_EQ(split.rowH, (616 - 53) / 20);
    // 14 boundaries make 13 columns.
    EXPECT_EQ(split.col.size(), 14u);
    // Portrait pages are narrower: the frame and the columns follow the page width.
    const ScreenListLayout portrait = ScreenListLayoutOf(kReportItemised, 661, 935, m);
    // Both frames end 32 units short of the page width: 935 - 32 = 903 and 661 - 32 = 629.
    EXPECT_EQ(portrait.right, 629);
    EXPECT_LT(portrait.col[6], l.col[6]);

    const PrintLayout p = PrintLayoutOf(kReportItemised, s, kA4LongSide, kA4ShortSide, 0);
    EXPECT_EQ(p.width, 2730);
    EXPECT_EQ(p.budget, 1940);
    // The itemised budget is divided into 20 slots: 1940 / 20 = 97.
    EXPECT_EQ(p.rowH, 97);
    EXPECT_EQ(p.col, (std::vector<long>{0, 764, 1256, 1529, 1693, 2102, 2512, 2730}));
    // The split report uses 21 slots: 1940 / 21 = 92.38, so 92.
    EXPECT_EQ(PrintLayoutOf(kReportItemisedSplit, s, kA4LongSide, kA4ShortSide, 0).rowH, 92); // 1940 div 21
    // Portrait paper is laid out as itself, less the printer's strip at the bottom.
    const PrintLayout upright = PrintLayoutOf(kReportItemised, s, kA4ShortSide, kA4LongSide, 40);
    // The last argument, the printer's strip at the bottom, is taken from the budget and not from
    // the width.
    EXPECT_EQ(upright.width, 1860);
    EXPECT_EQ(upright.budget, 2770);
    // 2770 / 20 = 138.5 is an exact half and goes to the even 138.
    EXPECT_EQ(upright.rowH, 138);
}

std::vector<std::string> TextsOf(const PageImage& page) {
    std::vector<std::string> texts;
    for (const auto& t : page.texts)
        texts.push_back(t.text);
    return texts;
}

// Texts are matched whole, not as substrings, so expected leading and trailing blanks must be
// exact.
bool Has(const PageImage& page, const std::string& text) {
    const auto texts = TextsOf(page);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Texts drawn at the row font that hold an item name: one per data row.
int RowsOn(const PageImage& page) {
    // Any text holding the item word counts, so headings must not contain it for the count to
    // equal the rows.
    return static_cast<int>(std::count_if(page.texts.begin(), page.texts.end(), [](const PageText& t) {
        return t.text.find("항목") != std::string::npos;
    }));
}

// Each test gets its own temporary directory, which is where the report tables and the cover data
// are written.
class ReportPages : public ::testing::Test {
public:
    ReportTexts Texts(const std::string& firstPage = "1", const std::string& label = "") {
        // The company name is padded with blanks so the tests can check that pages draw it
        // trimmed. The directory is passed as the place where the report reads its data.
        return {"  대한건설(주) ", label, firstPage, dir.str(), "한강교 보수공사"};
    }
    TempDir dir;
};

TEST_F(ReportPages, ScreenPageShowsTheRowsOfItsPageOnly) {
    // The fixture writes a non-split table covering pages 1 to 3.
    test::WriteReportTable(dir.path(), false, 1, 3);
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BidRpt3.DBF", "CDX"));
    const ReportState s = StateFor(kReportItemised);
    // Only page 2 is composed, on an A4 landscape screen of 935 by 661 units.
    const PageImage page = ComposeScreenListPage(kReportItemised, 2, &t, s, Texts("1", "[토목]"), 935, 661);
    // A full page holds 18 data rows.
    EXPECT_EQ(RowsOn(page), 18);
    // Text fields as stored with one blank after them; the padding of a field too wide for its cell
    // is not drawn.
    EXPECT_TRUE(Has(page, " 항목 2-1"));
    EXPECT_FALSE(std::any_of(page.texts.begin(), page.texts.end(),
                             [](const PageText& x) { return x.text.find("항목 1-") != std::string::npos; }));
    // Numbers with separators and one blank after them; the first row's cells lie in row 1.
    auto pric = std::find_if(page.texts.begin(), page.texts.end(),
                             [](const PageText& x) { return x.text == "18,000 "; });
    ASSERT_NE(pric, page.texts.end());
    EXPECT_EQ(pric->align, TextAlign::Right);
    EXPECT_EQ(pric->font, kScreenListFont);
    EXPECT_TRUE(Has(page, "Page : 2 "));
    EXPECT_TRUE(Has(page, " [토목] "));
    // The company name is drawn without its surrounding blanks.
    EXPECT_TRUE(Has(page, "대한건설(주)"));
}

TEST_F(ReportPages, ScreenPageWithoutRowsHasFrameHeadingsAndTexts) {
    // The table covers page 1 only, so page 5 has no rows but must still draw its frame, headings
    // and header texts.
    test::WriteReportTable(dir.path(), false, 1, 1);
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BidRpt3.DBF", "CDX"));
    const ReportState s = StateFor(kReportItemised);
    const PageImage page = ComposeScreenListPage(kReportItemised, 5, &t, s, Texts(), 935, 661);
    EXPECT_EQ(RowsOn(page), 0);
    for (int k = 1; k <= 7; ++k)
        EXPECT_TRUE(Has(page, s.ReportHeadings[k])) << k;
    EXPECT_TRUE(Has(page, "Page : 5 "));
    EXPECT_TRUE(Has(page, "대한건설(주)"));
    EXPECT_FALSE(std::any_of(page.texts.begin(), page.texts.end(), [](const PageText& x) {
        return x.text.find('<') != std::string::npos;
    })) << "no part label, no left header text";
    // Page outline, frame and the 18 row lines and 6 column lines.
    EXPECT_EQ(page.lines.size(), 4u + 4u + 18u + 6u);
}

// A first page of "0", with or without blanks around it, suppresses the page number. Otherwise the
// screen shows the page being composed (4), not the first page. The statement shows its author
// line instead of a number, and the ledger shows no page number.
TEST_F(ReportPages, HeaderTextsPerKindAndPageNumberZero) {
    const struct {
        int kind;
        std::string firstPage;
        const char* present;
        const char* absent;
    } cases[] = {
        {kReportItemised, "0", nullptr, "Page"},
        {kReportItemisedSplit, " 0 ", nullptr, "Page"},
        {kReportItemisedSplit, "3", "Page : 4 ", nullptr},
        {kReportStatement, "3", "(작성자 직책/성명 : ) ", "Page"},
        {kReportLedger, "3", nullptr, "Page"},
    };
    for (const auto& c : cases) {
        const ReportState s = StateFor(c.kind);
        const PageImage page =
            ComposeScreenListPage(c.kind, 4, nullptr, s, Texts(c.firstPage, "[가]"), 935, 661);
        const auto texts = TextsOf(page);
        if (c.present) {
            EXPECT_TRUE(Has(page, c.present)) << c.kind;
        }
        if (c.absent) {
            EXPECT_FALSE(
                std::any_of(texts.begin(), texts.end(),
                            [&](const std::string& x) { return x.find(c.absent) != std::string::npos; }))
                << c.kind << " " << c.firstPage;
        }
        // The part label as the window shows it, with its own brackets only.
        EXPECT_EQ(Has(page, " [가] "), c.kind != kReportLedger) << c.kind;
    }
}

// Collects the printed pages.
struct Printed {
    // The lambda captures this, so the Printed object must outlive every call of the sink and must
    // not be moved while the sink is in use. Each page is copied into the vector.
    std::vector<PageImage> pages;
    PageSink Sink() {
        return [this](const PageImage& p) { pages.push_back(p); };
    }
};

// Lines as long as their fields hold, in Hangul and in Latin letters, with the largest amounts,
// on two pages (the split report prints its later pages in other cells); the last line of page 2
// is the ledger's total line.
std::vector<test::ReportLine> LongLines() {
    // 36 lines fill pages 1 and 2 with 18 each. Even rows carry Hangul text and odd rows Latin
    // text, so both kinds of width are tried.
    std::vector<test::ReportLine> lines;
    for (int page = 1; page <= 2; ++page)
        for (int r = 0; r < 18; ++r) {
            test::ReportLine l;
            l.page = page;
            if (r % 2 == 0) {
                l.des = "   철근콘크리트구조물공사제일공구가나다"; // 39 bytes
                l.size = "W1200*H1500";
                l.unit = "개소당";
                l.bigo = "지급자재";
            } else {
                l.des = " REINFORCED CONCRETE STRUCTURE WORK 1-2";
                l.size = "알루미늄창호 이중유리 단열바 포함 규격품";
                l.unit = "M2/EA";
                l.bigo = "지급자재지급";
            }
            l.qty = 123456.789;
            l.price = 999999999;
            l.cost = 999999999999;
            lines.push_back(l);
        }
    // The last line of page 2 is replaced by the total line, whose inner spacing must survive
    // drawing.
    lines.back().des = "        입  찰   금  액   총  계";
    return lines;
}

// Every text of a page lies within its box at the width it is drawn: no glyph reaches a border.
// Only numbers are drawn narrower than 60 %, and they are never cut.
void ExpectEveryTextFits(const PageImage& page, const std::string& where) {
    for (const PageText& t : page.texts) {
        // Width is the drawn width after any condensing. The tolerance absorbs floating-point
        // error only.
        EXPECT_LE(t.Width(), static_cast<double>(std::labs(t.x2 - t.x1)) + 1e-6) << where << ": " << t.text;
        // Texts that are not whole may be condensed, but never below 60 % of their natural width.
        if (!t.whole) {
            EXPECT_GE(t.scale, 0.6 - 1e-9) << where << ": " << t.text;
        }
        // This byte sequence is the UTF-8 replacement character, which appears when a multibyte
        // character is cut in half.
        EXPECT_EQ(t.text.find("\xEF\xBF\xBD"), std::string::npos) << where << ": a broken character";
        if (t.whole) {
            // Only the three numbers that LongLines writes may be drawn whole. Everything else
            // must fit by condensing.
            const std::string number = VarToTrimStr(t.text);
            EXPECT_TRUE(number == "999,999,999,999" || number == "999,999,999" || number == "123,456.789")
                << where << ": " << t.text;
        }
    }
}

TEST_F(ReportPages, EveryTextFitsItsCellOnScreenAndOnPaper) {
    for (const bool split : {false, true}) {
        // Each pass rewrites the table in the same directory, which is why the table is closed at
        // the end of the pass.
        test::WriteReportLines(dir.path(), split, LongLines());
        TZelTable t;
        // The split report reads BidRpt4.DBF and the other kinds read BidRpt3.DBF.
        ASSERT_TRUE(t.OpenTable(dir.str(), split ? "BidRpt4.DBF" : "BidRpt3.DBF", "CDX"));
        const std::vector<int> kinds =
            split ? std::vector<int>{kReportItemisedSplit}
                  : std::vector<int>{kReportLedger, kReportStatement, kReportItemised};
        for (const int kind : kinds)
            for (const bool landscape : {true, false}) {
                const std::string where =
                    "kind " + std::to_string(kind) + (landscape ? " landscape" : " portrait");
                ReportState s = StateFor(kind);
                for (long pageNo = 1; pageNo <= 2; ++pageNo)
                    ExpectEveryTextFits(ComposeScreenListPage(kind, pageNo, &t, s, Texts("1", "[토목공사]"),
                                                              landscape ? 935 : 661, landscape ? 661 : 935),
                                        "screen " + where);
                // The range is pages 1 to 2. A portrait print swaps the paper sides rather than
                // using other paper.
                PrintSetup setup{1, 2};
                if (!landscape) std::swap(setup.paperWidth, setup.paperHeight);
                s.ReportPageNo = 1;
                Printed out;
                ComposePrintedReport(s, Texts("1", "[토목공사]"), setup, t, out.Sink());
                ASSERT_EQ(out.pages.size(), 2u);
                for (const PageImage& page : out.pages)
                    ExpectEveryTextFits(page, "paper " + where);
            }
        // The table must be closed before the next pass overwrites its file.
        t.Close();
    }
    // The largest amount is checked on a portrait cover, the narrowest page.
    test::WriteCoverMem(dir.path(), "999999999999");
    ReportState s = StateFor(kReportItemised);
    s.ReportKind = kReportCover;
    ExpectEveryTextFits(ComposeScreenCoverPage(s, Texts(), 661, 935), "cover");
}

// The 규격 and 비고 of the split report's narrow columns are drawn whole, condensed, on the first
// page and on the later ones (whose cells are wider); the ledger's total line is whole on a
// portrait page.
TEST_F(ReportPages, LongTextsAreCondensedNotCut) {
    test::WriteReportLines(dir.path(), true, LongLines());
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BidRpt4.DBF", "CDX"));
    ReportState s = StateFor(kReportItemisedSplit);
    s.ReportPageNo = 1;
    Printed out;
    ComposePrintedReport(s, Texts(), PrintSetup{1, 2}, t, out.Sink());
    ASSERT_EQ(out.pages.size(), 2u);
    for (const PageImage& page : out.pages)
        for (const char* whole : {"W1200*H1500", "지급자재"}) {
            auto it = std::find_if(page.texts.begin(), page.texts.end(),
                                   [&](const PageText& x) { return x.text == whole; });
            ASSERT_NE(it, page.texts.end()) << whole;
            EXPECT_LE(it->Width(), static_cast<double>(std::labs(it->x2 - it->x1))) << whole;
        }
    t.Close();

    test::WriteReportLines(dir.path(), false, LongLines());
    ASSERT_TRUE(t.OpenTable(dir.str(), "BidRpt3.DBF", "CDX"));
    // Page 2 of the ledger ends with the total line, composed here on a portrait page (661 by 935
    // units).
    const PageImage portrait =
        ComposeScreenListPage(kReportLedger, 2, &t, StateFor(kReportLedger), Texts(), 661, 935);
    auto total = std::find_if(portrait.texts.begin(), portrait.texts.end(),
                              [](const PageText& x) { return x.text.find("입  찰") != std::string::npos; });
    ASSERT_NE(total, portrait.texts.end());
    // The inner blanks of the total line are kept as stored.
    EXPECT_NE(total->text.find("입  찰   금  액   총  계"), std::string::npos) << total->text;
}

TEST_F(ReportPages, PrintingARangeNumbersItsPagesFromTheStart) {
    test::WriteReportTable(dir.path(), false, 1, 5);
    ReportState s = StateFor(kReportItemised);
    s.ReportPageNo = 3;
    Printed out;
    // This overload opens the report table itself from the directory given in the texts.
    ComposePrintedReport(s, Texts(), PrintSetup{3, 4}, out.Sink());
    ASSERT_EQ(out.pages.size(), 2u);
    EXPECT_TRUE(Has(out.pages[0], "Page : 3"));
    EXPECT_TRUE(Has(out.pages[1], "Page : 4"));
    EXPECT_EQ(RowsOn(out.pages[0]), 18);
    EXPECT_EQ(RowsOn(out.pages[1]), 18);
    EXPECT_TRUE(Has(out.pages[0], " 항목 3-1" + std::string(40 - 9, ' ')));
    EXPECT_TRUE(Has(out.pages[1], " 항목 4-18" + std::string(40 - 10, ' ')));
    // Printed pages have y growing upward, which is why the cover test measures from MarginTop.
    EXPECT_TRUE(out.pages[0].yUp);
    // After printing, ReportPageNo is left at the last page printed.
    EXPECT_EQ(s.ReportPageNo, 4);
}

TEST_F(ReportPages, PrintingStartAboveEndGivesOnePageWithoutRows) {
    test::WriteReportTable(dir.path(), false, 1, 5);
    ReportState s = StateFor(kReportItemised);
    s.ReportPageNo = 4;
    Printed out;
    // A start above the end does not fail: it prints the start page alone, with frame and headings
    // but no rows.
    ComposePrintedReport(s, Texts(), PrintSetup{4, 2}, out.Sink());
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(RowsOn(out.pages[0]), 0);
    EXPECT_TRUE(Has(out.pages[0], "Page : 4"));
    for (int k = 1; k <= 7; ++k)
        EXPECT_TRUE(Has(out.pages[0], s.ReportHeadings[k]));
}

TEST_F(ReportPages, PrintingWithFirstPageZeroPrintsNoPageNumber) {
    test::WriteReportTable(dir.path(), false, 1, 2);
    ReportState s = StateFor(kReportItemised);
    s.ReportPageNo = 1;
    Printed out;
    // The end of 9999 is capped at the table's pages, so only two pages come out, none with a
    // number.
    ComposePrintedReport(s, Texts("0"), PrintSetup{1, 9999}, out.Sink());
    ASSERT_EQ(out.pages.size(), 2u);
    for (const auto& page : out.pages)
        for (const auto& t : page.texts)
            EXPECT_EQ(t.text.find("Page"), std::string::npos);
}

TEST_F(ReportPages, SplitReportPrintsTheFirstPageInSmallerCells) {
    test::WriteReportTable(dir.path(), true, 2, 3);
    ReportState s = StateFor(kReportItemisedSplit);
    s.ReportPageNo = 2;
    Printed out;
    ComposePrintedReport(s, Texts(), PrintSetup{2, 4}, out.Sink());
    ASSERT_EQ(out.pages.size(), 3u);
    for (std::size_t p = 0; p < out.pages.size(); ++p) {
        // Headers keep the later pages' font on every page. Only the body of the first page uses
        // the smaller first-page font.
        const PageFont body = p == 0 ? kPrintSplitFirstFont : kPrintSplitFont;
        for (const auto& t : out.pages[p].texts) {
            const bool header = t.text.rfind("Page : ", 0) == 0 || t.text == "대한건설(주)";
            EXPECT_EQ(t.font, header ? kPrintSplitFont : body) << "page " << p << ": " << t.text;
        }
        EXPECT_EQ(RowsOn(out.pages[p]), 18);
    }
    // The first page carries its own column heading, and the later pages carry a different one.
    EXPECT_TRUE(Has(out.pages[0], "재  료  비"));
    EXPECT_TRUE(Has(out.pages[2], "금 액"));
    EXPECT_TRUE(Has(out.pages[2], "Page : 4"));
    EXPECT_TRUE(Has(out.pages[0], "300")); // F_EQ of row 10
}

TEST_F(ReportPages, PrintingAMissingReportTableFails) {
    ReportState s = StateFor(kReportItemised);
    Printed out;
    // When the table is missing the report throws before any page reaches the sink.
    EXPECT_THROW(ComposePrintedReport(s, Texts(), PrintSetup{1, 1}, out.Sink()), std::runtime_error);
    EXPECT_TRUE(out.pages.empty());
}

TEST_F(ReportPages, CoverPageTextsOnScreenAndOnPaper) {
    test::WriteCoverMem(dir.path(), "1234000");
    ReportState s = StateFor(kReportItemised);
    s.ReportKind = kReportCover;
    const PageImage screen = ComposeScreenCoverPage(s, Texts(), 935, 661);
    Printed out;
    ComposePrintedReport(s, Texts(), PrintSetup{1, 1}, out.Sink());
    ASSERT_EQ(out.pages.size(), 1u);
    // The cover is composed from the written cover data and the texts, giving exactly 12 texts on
    // screen and on paper.
    for (const PageImage* page : std::vector<const PageImage*>{&screen, &out.pages[0]}) {
        for (const char* text : {"한강교 보수공사", "관  리    번  호 :", "2024-0117", "시설공사코드번호 :",
                                 "A-55", "입  찰    금  액 :", "일백이십삼만사천 원정", "(1,234,000 ₩)",
                                 "회     사     명 :", "대한건설(주)", "대     표     자 :", "홍길동"})
            EXPECT_TRUE(Has(*page, text)) << text;
        EXPECT_EQ(page->texts.size(), 12u);
    }
    // Only the first text, the project title, uses the title font.
    EXPECT_EQ(screen.texts[0].font, kScreenCoverTitleFont);
    EXPECT_EQ(screen.texts[1].font, kScreenCoverFont);
    // On paper the cover is the preview's, in 0.1 mm: same places, same cells.
    for (std::size_t i = 0; i < screen.texts.size(); ++i) {
        const PageText& a = screen.texts[i];
        const PageText& b = out.pages[0].texts[i];
        EXPECT_EQ(a.text, b.text);
        EXPECT_NEAR(b.font.cellHeight, a.font.cellHeight * 254 / 80, 1e-9);
        EXPECT_NEAR(b.x1 + s.MarginLeft, a.x1 * 254.0 / 80, 0.5) << a.text;
        EXPECT_NEAR(s.MarginTop - b.y1, a.y1 * 254.0 / 80, 0.5) << a.text;
        EXPECT_NEAR(s.MarginTop - b.y2, a.y2 * 254.0 / 80, 0.5) << a.text;
    }

    // An amount of zero gives empty words, so the amount line keeps only its blank and suffix, and
    // the numeric part is empty inside the parentheses.
    test::WriteCoverMem(dir.path(), "0");
    const PageImage zero = ComposeScreenCoverPage(s, Texts(), 935, 661);
    EXPECT_TRUE(Has(zero, " 원정"));
    EXPECT_TRUE(Has(zero, "( ₩)"));
}

} // namespace
} // namespace zel
