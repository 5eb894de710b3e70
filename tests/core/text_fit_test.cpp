// Fitting a text into its box: cells of the report face, blanks, condensing, cutting after a whole
// character, numbers never cut.
#include "base/text_fit.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(TextFit, CellsOfTheReportFace) {
    const struct {
        const char* text;
        int cells;
    } cases[] = {{"", 0},          {"W1200*H1500", 11}, {"지급자재", 8},
                 {" 항목 2-1", 9}, {"(1,000 ₩)", 10},   {"㎡", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(TextCells(c.text), c.cells) << c.text;
}

// Widths in cells of one unit each.
double Cells(std::string_view t) {
    return TextCells(t);
}

TEST(TextFit, FitsCondensesAndCutsAfterAWholeCharacter) {
    const struct {
        const char* text;
        double width;
        bool whole;
        const char* fitted;
        double scale;
        bool cut;
    } cases[] = {
        {"지급자재 ", 9, false, "지급자재 ", 1, false},          // fits with its blank
        {"지급자재 ", 8, false, "지급자재", 1, false},           // the trailing blank gives way first
        {"지급자재      ", 6, false, "지급자재", 0.75, false},   // then the text is condensed
        {"W1200*H1500 ", 6.6, false, "W1200*H1500", 0.6, false}, // down to 60 %
        {"지급자재", 4, false, "지급자", 4.0 / 6, true},         // beyond that cut after a syllable
        {"지급자재", 1.5, false, "지", 0.75, true},              // never in the middle of one
        {"  가나다", 3.6, false, "가나다", 0.6, false},          // indentation goes before any letter
        {"   가나다", 4.2, false, " 가나다", 0.6, false},        // ... only as far as it must
        {"    가나다라", 4.2, false, "가나다", 0.7, true},
        {"가 나다", 2.2, false, "가", 1, true},                       // a cut does not end on a blank
        {"999,999,999,999 ", 6, true, "999,999,999,999", 0.4, false}, // a number is never cut
        {"가나", 0, false, "", 1, true},
    };
    for (const auto& c : cases) {
        const FittedText f = FitText(c.text, c.width, Cells, c.whole);
        EXPECT_EQ(f.text, c.fitted) << c.text << " in " << c.width;
        EXPECT_NEAR(f.scale, c.scale, 1e-9) << c.text << " in " << c.width;
        EXPECT_EQ(f.cut, c.cut) << c.text << " in " << c.width;
        EXPECT_LE(Cells(f.text) * f.scale, c.width + 1e-9) << c.text;
    }
}

} // namespace
} // namespace zel
