// The report module state and the report dialog's rules: columns and headings exactly as the
// renderers read them, the report list by work type, the kind of each entry, the
// material/labour/expense option and the margins.
#include "report/report_builders.h"
#include "report/report_state.h"
#include "report/report_titles.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// Reuses one ReportState for every kind, so each FillReportColumns call must overwrite what the
// previous call left. Kind 3 gets the 13-entry split layout and every other kind gets the 7-entry
// plain layout. Any slot past the layout's count must equal a default ReportColumn.
TEST(ReportState, ColumnsOfThePlainAndTheSplitReports) {
    constexpr auto text = ReportColumnKind::Text, number = ReportColumnKind::Number;
    constexpr auto left = TextAlign::Left, right = TextAlign::Right, centre = TextAlign::Center;
    // Seven columns. The split layout below keeps these seven in the same order and inserts six
    // material, labour and expense columns (F_MA0 to F_EQ) after F_QUNIT. That difference of six
    // is the number of slots the plain layout has to clear.
    const std::vector<ReportColumn> plain = {
        {"F_DES", text, left, 0},     {"F_SIZE", text, left, 0},    {"F_QQTY", number, right, 0},
        {"F_QUNIT", text, centre, 0}, {"F_PRIC", number, right, 0}, {"F_COST", number, right, 0},
        {"F_BIGO", text, left, 0},
    };
    const std::vector<ReportColumn> split = {
        {"F_DES", text, left, 0},     {"F_SIZE", text, left, 0},    {"F_QQTY", number, right, 0},
        {"F_QUNIT", text, centre, 0}, {"F_MA0", number, right, 0},  {"F_MA", number, right, 0},
        {"F_LA0", number, right, 0},  {"F_LA", number, right, 0},   {"F_EQ0", number, right, 0},
        {"F_EQ", number, right, 0},   {"F_PRIC", number, right, 0}, {"F_COST", number, right, 0},
        {"F_BIGO", text, left, 0},
    };
    ReportState state;
    // The split layout first, so the plain one must empty its six unused entries.
    for (int kind : {3, 0, 1, 2, 3, 2}) {
        FillReportColumns(state, kind);
        const auto& expected = kind == 3 ? split : plain;
        // ReportColumnCountOf must agree with the layout FillReportColumns writes: 7 for the plain
        // kinds and 13 for kind 3.
        ASSERT_EQ(ReportColumnCountOf(kind), static_cast<int>(expected.size()));
        // The loop runs over the whole ReportColumns array, not just the expected list. A stale
        // split column left after switching to a plain kind therefore fails against
        // ReportColumn{}.
        for (std::size_t i = 0; i < state.ReportColumns.size(); ++i)
            EXPECT_EQ(state.ReportColumns[i], i < expected.size() ? expected[i] : ReportColumn{})
                << "kind " << kind << " entry " << i;
    }
}

// The headings are checked as whole strings, so a changed blank count inside a heading fails the
// test just as a changed word does.
TEST(ReportState, HeadingsKeepTheirInnerBlanks) {
    // Fourteen slots, with slot 0 always empty. The plain kinds fill slots 1 to 7 and the split
    // kind fills slots 1 to 11. The remark heading has two inner blanks in the plain list but one
    // in the split list.
    const std::vector<std::string> plain = {
        "",           "명           칭",
        "규      격", "수   량",
        "단 위",      "단      가",
        "금      액", "비  고",
        "",           "",
        "",           "",
        "",           "",
    };
    const std::vector<std::string> split = {
        "",           "명           칭", "규      격", "수   량", "단 위", "재  료  비", "노  무  비",
        "경      비", "합      계",      "비 고",      "단 가",   "금 액", "",           "",
    };
    ReportState state;
    // A plain kind follows the split kind twice, so slots 8 to 11, which only the split headings
    // fill, must be emptied again.
    for (int kind : {3, 2, 3, 0}) {
        FillReportHeadings(state, kind);
        const auto& expected = kind == 3 ? split : plain;
        for (std::size_t i = 0; i < state.ReportHeadings.size(); ++i)
            EXPECT_EQ(state.ReportHeadings[i], expected[i]) << "kind " << kind << " entry " << i;
    }
    // The blank counts the page layout depends on.
    FillReportHeadings(state, 0);
    // The blank counts are spelled out, so an edit to the blanks in the literal strings above
    // cannot slip past unnoticed: 11 blanks here and 6 in the next heading.
    EXPECT_EQ(state.ReportHeadings[1], "명" + std::string(11, ' ') + "칭");
    EXPECT_EQ(state.ReportHeadings[2], "규" + std::string(6, ' ') + "격");
}

// The composite list has one more entry than the single list, at its front. ReportKindOfEntry maps
// a list index to a kind. Composite indices 0 to 3 give kinds 0, 1, 2 and 4, and single indices 0
// to 2 give 1, 2 and 4. No entry maps to kind 3. An index outside the list, such as 3 on the
// single list or -1, gives -1.
TEST(ReportState, ListEntriesAndTheirKinds) {
    const auto composite = ReportList(WorkType::Composite);
    ASSERT_EQ(composite,
              (std::vector<std::string>{"총괄 집계장", "총괄 내역서", "입찰 내역서", "입찰 표  지"}));
    const auto single = ReportList(WorkType::Single);
    ASSERT_EQ(single, (std::vector<std::string>{"총괄 내역서", "입찰 내역서", "입찰 표  지"}));

    // Each case holds a pointer to the list, so one table can check entries of both work types.
    struct Case {
        const std::vector<std::string>* list;
        int index;
        int kind;
    } cases[] = {
        {&composite, 0, 0}, {&composite, 1, 1}, {&composite, 2, 2}, {&composite, 3, 4},   {&single, 0, 1},
        {&single, 1, 2},    {&single, 2, 4},    {&single, 3, -1},   {&composite, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportKindOfEntry(*c.list, c.index), c.kind)
            << c.list->size() << " entries, index " << c.index;
}

// The option is offered only for kinds 2 and 3.
TEST(ReportState, MaterialLabourExpenseOption) {
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_EQ(SplitOptionEnabled(kind), kind == 2 || kind == 3) << kind;

    // SplitOptionClicked turns kind 2 with the tick set into kind 3, forcing landscape and
    // disabling portrait. Every other listed combination, including kind 3 with the tick still
    // set, returns kind 2 with portrait enabled and no forced landscape.
    struct Case {
        int kind;
        bool ticked;
        int newKind;
        bool forceLandscape;
        bool portraitEnabled;
    } cases[] = {
        {2, true, 3, true, false},  // ticking forces landscape
        {3, false, 2, false, true}, // unticking allows portrait again
        {3, true, 2, false, true},  // any other click gives the plain statement
        {2, false, 2, false, true},
    };
    for (const Case& c : cases) {
        SplitOptionEffect e = SplitOptionClicked(c.kind, c.ticked);
        EXPECT_EQ(e.kind, c.newKind) << c.kind << c.ticked;
        EXPECT_EQ(e.forceLandscape, c.forceLandscape) << c.kind << c.ticked;
        EXPECT_EQ(e.portraitEnabled, c.portraitEnabled) << c.kind << c.ticked;
    }
}

// PrepareReportState returns the kind it stores, then fills columns and headings for that kind.
// Each margin is stored as 20 times the dialog value: a top of 8 becomes 160, a right of 4 becomes
// 80, and a bottom of 0 stays 0.
TEST(ReportState, ConfirmationFillsKindMarginsColumnsAndHeadings) {
    ReportState state;
    // The dialog's defaults: top 8, right 4, left 8, bottom 0.
    EXPECT_EQ(PrepareReportState(state, 2, true, ReportMargins{}), 3);
    EXPECT_EQ(state.ReportKind, 3);
    EXPECT_EQ(state.MarginTop, 160);
    EXPECT_EQ(state.MarginRight, 80);
    EXPECT_EQ(state.MarginLeft, 160);
    EXPECT_EQ(state.MarginBottom, 0);
    EXPECT_EQ(state.ReportColumns[12].field, "F_BIGO");
    EXPECT_EQ(state.ReportHeadings[11], "금 액");

    // The tick only matters for the itemised statement.
    EXPECT_EQ(PrepareReportState(state, 1, true, ReportMargins{20, 0, 1, 20}), 1);
    EXPECT_EQ(state.MarginTop, 400);
    EXPECT_EQ(state.MarginLeft, 20);
    EXPECT_EQ(state.MarginBottom, 400);
    EXPECT_EQ(state.ReportColumns[4].field, "F_PRIC");
    EXPECT_EQ(state.ReportColumns[7], ReportColumn{});
    EXPECT_EQ(state.ReportHeadings[8], "");
}

TEST(ReportState, TableNamesAndIndentation) {
    // The table name is "BidRpt" followed by the kind plus one, for kinds 0 to 3. Kind 4 has no
    // table and gets an empty name.
    EXPECT_EQ(ReportTableName(0), "BidRpt1");
    EXPECT_EQ(ReportTableName(3), "BidRpt4");
    EXPECT_EQ(ReportTableName(4), "");

    // An indent of 0 or 1 both give one leading blank. Larger indents give that many blanks, so
    // IndentText always adds at least one.
    EXPECT_EQ(IndentText("A", 0), " A");
    EXPECT_EQ(IndentText("A", 1), " A");
    EXPECT_EQ(IndentText("A", 3), "   A");
    EXPECT_EQ(IndentText("", 9), std::string(9, ' '));
}

// The names a report goes by outside the program: its Korean title and the work name.
TEST(ReportState, DocumentTitlesAndPdfFileNames) {
    const struct {
        int kind;
        std::string work, title, file;
    } cases[] = {
        {2, "  한강교 보수공사 ", "입찰 내역서 - 한강교 보수공사", "입찰내역서_한강교 보수공사.pdf"},
        {3, "한강교", "입찰 내역서 - 한강교", "입찰내역서_한강교.pdf"},
        {0, "", "총괄 집계장", "총괄집계장.pdf"},
        {1, "A/B\\C:D*E?\"F<G>H|I\tJ", "총괄 내역서 - A/B\\C:D*E?\"F<G>H|I\tJ",
         "총괄내역서_A_B_C_D_E__F_G_H_I_J.pdf"},
        {4, "제1공구", "입찰 표지 - 제1공구", "입찰표지_제1공구.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportDocumentTitle(c.kind, c.work), c.title);
        EXPECT_EQ(ReportPdfFileName(c.kind, c.work), c.file);
    }
    // A long work name is cut after a whole character.
    std::string longWork;
    // 100 syllables of three UTF-8 bytes each make a 300-byte work name, which is longer than the
    // 200-byte limit checked below.
    for (int i = 0; i < 100; ++i)
        longWork += "공";
    const std::string name = ReportPdfFileName(2, longWork);
    EXPECT_LE(name.size(), 200u);
    EXPECT_TRUE(name.ends_with("공.pdf")) << name;
    // The fixed part of the name is five three-byte syllables, "_" and ".pdf", which is 20 bytes.
    // The rest must be a multiple of 3 bytes, so no syllable is split.
    EXPECT_EQ((name.size() - std::string("입찰내역서_.pdf").size()) % 3, 0u);
}

// Choosing a report in the list: the kept tick turns the itemised statement to landscape again;
// every other report may be printed upright.
TEST(ReportState, OrientationOfAChosenReport) {
    // ReportEntryChosen always returns the kind it was given. Only kind 2 with the tick kept
    // forces landscape and disables portrait. A tick kept while kind 4 or 1 is chosen changes
    // nothing.
    const struct {
        int kind;
        bool ticked, forceLandscape, portraitEnabled;
    } cases[] = {
        {2, true, true, false}, {2, false, false, true}, {4, true, false, true}, {1, true, false, true}};
    for (const auto& c : cases) {
        const SplitOptionEffect e = ReportEntryChosen(c.kind, c.ticked);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.forceLandscape, c.forceLandscape) << c.kind << c.ticked;
        EXPECT_EQ(e.portraitEnabled, c.portraitEnabled) << c.kind << c.ticked;
    }
}

} // namespace
} // namespace zel
