#include "base/general_float.h"
#include "base/num_text.h"
#include "data/code_page.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

using namespace zel;

namespace {

std::string Cp(const char* utf8) { return Utf8ToCp949(utf8); }

} // namespace

// ---- TruncDigit -------------------------------------------------------------------------------

struct TruncCase {
    int digits;
    long double value;
    long double expected;
};

class TruncDigitTest : public ::testing::TestWithParam<TruncCase> {};

TEST_P(TruncDigitTest, CutsTheWorkingText) {
    const TruncCase& c = GetParam();
    EXPECT_EQ(TruncDigit(c.digits, c.value), c.expected)
        << "TruncDigit(" << c.digits << ", " << static_cast<double>(c.value) << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TruncDigitTest,
    ::testing::Values(
        // More than seven digits: the value itself.
        TruncCase{8, 1.23456789L, 1.23456789L}, TruncCase{100, 0.1L + 0.2L, 0.1L + 0.2L},
        // Seven digits round; the eighth decimal 5 rounds away from zero.
        TruncCase{7, 0.00000005L, 0.0000001L}, TruncCase{7, 0.00000015L, 0.0000002L},
        // Cut toward zero, after the working text has hidden the noise.
        TruncCase{0, -2.5L, -2.0L}, TruncCase{0, 1.99999999L, 2.0L}, TruncCase{2, 2.675L, 2.67L},
        TruncCase{2, static_cast<long double>(2.675), 2.67L}, TruncCase{0, -0.4L, 0.0L},
        // Negative digits cut whole tens, hundreds, thousands.
        TruncCase{-3, 1234567.89L, 1234000.0L}, TruncCase{-3, 999.5L, 0.0L}, TruncCase{-3, -999.0L, 0.0L},
        TruncCase{-2, -12345.6L, -12300.0L}, TruncCase{-7, 5.0L, 0.0L}, TruncCase{-1000, 5.0L, 0.0L},
        // From 10^8 on fewer decimals are formatted, one fewer again for negative values.
        TruncCase{0, 123456789.987654321L, 123456789.0L}, TruncCase{0, -123456789.987654321L, -123456789.0L},
        TruncCase{6, 123456789.9876549L, 123456789.987655L},
        TruncCase{6, -123456789.9876549L, -123456789.98765L},
        // Half away from zero on the decimal digits, not half-even on the binary value
        // (1000000000000.125 is exact in binary and would round down to .12 by printf).
        TruncCase{2, 1000000000000.125L, 1000000000000.13L},
        TruncCase{2, -1000000000000.125L, -1000000000000.1L},
        TruncCase{7, 99999999.99999999L, 100000000.0L},
        // From 10^18 on the working text is an exponent form, returned whole.
        TruncCase{0, 1.5e20L, 1.5e20L}, TruncCase{-3, -1.5e20L, -1.5e20L}));

TEST(TruncDigit, NonFiniteValuesPassThrough) {
    EXPECT_TRUE(std::isnan(TruncDigit(0, std::numeric_limits<long double>::quiet_NaN())));
    EXPECT_EQ(TruncDigit(0, std::numeric_limits<long double>::infinity()),
              std::numeric_limits<long double>::infinity());
}

// ---- NumToText --------------------------------------------------------------------------------

struct NumTextCase {
    int minDecimals;
    int style;
    long double value;
    const char* expected;
};

class NumToTextTest : public ::testing::TestWithParam<NumTextCase> {};

TEST_P(NumToTextTest, FormatsTheWorkingText) {
    const NumTextCase& c = GetParam();
    EXPECT_EQ(NumToText(c.minDecimals, c.style, c.value), c.expected)
        << "NumToText(" << c.minDecimals << ", " << c.style << ", " << static_cast<double>(c.value) << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumToTextTest,
    ::testing::Values(
        // Zero: "0" for style 0 and 3, empty for 1 and 2.
        NumTextCase{0, 0, 0.0L, "0"}, NumTextCase{0, 3, 0.0L, "0"}, NumTextCase{0, 1, 0.0L, ""},
        NumTextCase{0, 2, 0.0L, ""}, NumTextCase{2, 1, 0.0L, ""},
        // Noise below the seventh decimal counts as zero, without a sign.
        NumTextCase{0, 1, 1e-9L, ""}, NumTextCase{0, 2, -1e-9L, ""}, NumTextCase{0, 0, -1e-9L, "0"},
        // Grouping by style.
        NumTextCase{0, 0, 1234567.5L, "1,234,567.5"}, NumTextCase{0, 1, 1234567.5L, "1,234,567.5"},
        NumTextCase{0, 2, 1234567.5L, "1234567.5"}, NumTextCase{0, 3, 1234567.5L, "1234567.5"},
        NumTextCase{0, 0, -1234567.5L, "-1,234,567.5"}, NumTextCase{0, 1, 123.0L, "123"},
        NumTextCase{0, 0, 123456789012.345L, "123,456,789,012.345"},
        // At least minDecimals decimals stay; 7 and more keep all seven, 0 and less none.
        NumTextCase{2, 3, 1.0L, "1.00"}, NumTextCase{2, 3, 1.5L, "1.50"}, NumTextCase{7, 3, 1.0L, "1.0000000"},
        NumTextCase{9, 3, 1.0L, "1.0000000"}, NumTextCase{-5, 3, 1.5L, "1.5"}, NumTextCase{3, 0, 1234.0L, "1,234.000"},
        NumTextCase{0, 3, 10.0L, "10"}, NumTextCase{0, 3, 100.25L, "100.25"},
        // Binary noise never shows.
        NumTextCase{0, 3, static_cast<long double>(0.1 + 0.2), "0.3"}, NumTextCase{0, 3, 0.00000005L, "0.0000001"},
        NumTextCase{0, 3, 99999999.99999999L, "100000000"}, NumTextCase{0, 3, -0.0000015L, "-0.000002"},
        // Large magnitudes: fewer decimals, then the exponent form.
        NumTextCase{0, 3, 1e15L, "1000000000000000"}, NumTextCase{7, 3, 1e12L, "1000000000000.0000000"},
        NumTextCase{0, 3, 1e20L, "1E+20"}, NumTextCase{0, 0, -1.5e20L, "-1.5E+20"}));

// ---- IsNumText / TextToNum ----------------------------------------------------------------------

struct IsNumCase {
    const char* text;
    bool numeric;
    const char* after; // the text after the call
};

TEST(IsNumText, AcceptsDigitsOnePointAndOneLeadingSign) {
    const IsNumCase cases[] = {
        {"", true, "0"},          {"   ", true, "0"},       {"\t \r\n", true, "0"}, {"-5", true, "-5"},
        {"+.5", true, "+.5"},     {"12.", true, "12."},     {" 12.5 ", true, " 12.5 "}, {"-", true, "-"},
        {".", true, "."},         {"0123", true, "0123"},   {"5-", false, "5-"},    {"+-5", false, "+-5"},
        {"--5", false, "--5"},    {"1.2.3", false, "1.2.3"}, {"1 000", false, "1 000"}, {"1,000", false, "1,000"},
        {"1e5", false, "1e5"},    {"abc", false, "abc"},
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        EXPECT_EQ(IsNumText(s), c.numeric) << '"' << c.text << '"';
        EXPECT_EQ(s, c.after) << '"' << c.text << '"';
    }
}

TEST(TextToNum, ConvertsNumericTextAndGivesZeroOtherwise) {
    const std::pair<const char*, long double> cases[] = {
        {"1,000", 0.0L}, {" 12.5 ", 12.5L}, {"", 0.0L},     {"   ", 0.0L},  {"abc", 0.0L}, {"1 000", 0.0L},
        {"-5", -5.0L},   {"+.5", 0.5L},     {"12.", 12.0L}, {"0.1", 0.1L},  {"-0.3", -0.3L},
        {"123456789012.345", 123456789012.345L},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TextToNum(text), expected) << '"' << text << '"';
}

TEST(TextToNum, SignsAndPointsWithoutADigitAreAConversionError) {
    for (const char* text : {"-", "+", ".", "-.", "+.", " - "}) {
        try {
            TextToNum(text);
            ADD_FAILURE() << '"' << text << "\" converted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::strstr(e.what(), "올바른 숫자가 아닙니다"), nullptr) << e.what();
        }
    }
}

// ---- Text helpers -------------------------------------------------------------------------------

TEST(RightAlignText, PadsOrCutsByBytes) {
    const std::string korean = Cp("가나다라"); // 8 bytes
    struct {
        std::optional<std::string> text;
        int width;
        std::string expected;
    } cases[] = {
        {"AB", 6, "    AB"},
        {"ABCDEFGH", 6, "ABCDEF"},
        {"  AB \t", 4, "  AB"},
        {"ABCDEF", 6, "ABCDEF"},
        {std::nullopt, 3, "   "},
        {"AB", 0, ""},
        {"AB", -1, ""},
        {korean, 6, Cp("가나다")},
        {korean, 5, korean.substr(0, 5)}, // a Korean character on the boundary is cut in half
        {korean, 10, "  " + korean},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RightAlignText(c.text, c.width), c.expected) << c.text.value_or("<null>") << " / " << c.width;
}

TEST(VarToTrimStr, TrimsBlanksAndControlCharacters) {
    EXPECT_EQ(VarToTrimStr(" \t a b \r\n"), "a b");
    EXPECT_EQ(VarToTrimStr(std::optional<std::string>()), "");
    EXPECT_EQ(VarToTrimStr(std::string("\x01x\x1f")), "x");
    EXPECT_EQ(VarToTrimStr("  " + Cp("공사 명") + "  "), Cp("공사 명"));
}

TEST(ReplaceAllText, ReplacesLeftToRightWithoutRescanning) {
    const std::string ddom = Cp("똠"); // second byte is 'c'
    struct {
        std::string s, oldText, newText, expected;
    } cases[] = {
        {"\\\\\\", "\\\\", "\\", "\\\\"}, // three backslashes, two replaced by one: two remain
        {"abc", "b", "b", "abc"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"aXbXc", "X", "YY", "aYYbYYc"},
        {"aaaa", "aa", "a", "aa"},
        {"XaX", "X", "", "a"},
        // Never inside a Korean character: the 'c' of the second byte of 똠 is not a 'c'.
        {ddom + "c", "c", "X", ddom + "X"},
        {Cp("가나가"), Cp("가"), Cp("다"), Cp("다나다")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAllText(c.s, c.oldText, c.newText), c.expected) << c.s;
}

TEST(InCharSet, ComparesWholeCharacters) {
    EXPECT_TRUE(InCharSet("a", "abc"));
    EXPECT_FALSE(InCharSet("d", "abc"));
    EXPECT_FALSE(InCharSet("", "abc"));
    EXPECT_TRUE(InCharSet(Cp("가"), Cp("나가다")));
    EXPECT_FALSE(InCharSet("c", Cp("똠"))); // 똠 is 0x8C 0x63
    EXPECT_FALSE(InCharSet("A", Cp("갂"))); // 갂 is 0x81 0x41
    EXPECT_TRUE(InCharSet("A", Cp("갂") + "A"));
}

TEST(RemoveSpaces, DropsEveryBlank) {
    EXPECT_EQ(RemoveSpaces(" 1 2  3 "), "123");
    EXPECT_EQ(RemoveSpaces(Cp("공 사 명")), Cp("공사명"));
    EXPECT_EQ(RemoveSpaces("\t"), "\t");
}

// ---- "#,###" ------------------------------------------------------------------------------------

TEST(FormatThousands, RoundsGroupsAndShowsZeroAsEmpty) {
    const std::pair<long double, const char*> cases[] = {
        {0.0L, ""},
        {0.4L, ""},
        {-0.4L, ""},
        {1.0L, "1"},
        {100.0L, "100"},
        {1234.49L, "1,234"},
        {999.5L, "1,000"},
        {2.5L, "3"}, // half away from zero, not half-even
        {-0.5L, "-1"},
        {1234567.0L, "1,234,567"},
        {-1234567.0L, "-1,234,567"},
        {999999999999.0L, "999,999,999,999"},
        {1000000000000.5L, "1,000,000,000,001"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FormatThousands(value), expected) << static_cast<double>(value);
}

// ---- General float text -------------------------------------------------------------------------

TEST(GeneralFloatText, ShortestTextWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1234567.0, "1234567"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {1e6, "1000000"},
        {123456789012.0, "123456789012"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "100000000000000000000"},
        {1e21, "1E+21"},
        {0.000001, "0.000001"},
        {1e-7, "1E-7"},
        {-1.5e-7, "-1.5E-7"},
        {5e-324, "5E-324"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(GeneralFloatText(value), expected);
}

TEST(GeneralFloatText, ReadsBackToTheSameDouble) {
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            continue;
        const std::string text = GeneralFloatText(v);
        const double back = ParseGeneralFloat(text);
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
    // Whole amounts of money read back as the same whole numbers.
    for (double amount = 1; amount < 1e15; amount = amount * 7 + 3)
        ASSERT_EQ(ParseGeneralFloat(GeneralFloatText(amount)), amount);
}

TEST(ParseGeneralFloat, AcceptsNumbersAndRefusesTheRest) {
    const std::pair<const char*, double> good[] = {
        {"0", 0.0}, {" 12.5 ", 12.5}, {"+3", 3.0}, {"-.5", -0.5}, {"5.", 5.0}, {"1E+21", 1e21}, {"1e-7", 1e-7},
    };
    for (const auto& [text, expected] : good)
        EXPECT_EQ(ParseGeneralFloat(text), expected) << text;
    for (const char* text : {"", "  ", "abc", "1,000", "inf", "nan", "1e", "--1", ".", "-", "1e999", "0x10",
                             "1.2.3", "1 000", "12a"})
        EXPECT_THROW(ParseGeneralFloat(text), std::invalid_argument) << '"' << text << '"';
}

// ---- Locale ---------------------------------------------------------------------------------------

// A German number locale writes "1234,5"; nothing here may follow it. When the system has no German
// locale, one is generated into the test's scratch directory.
TEST(NumberText, IgnoresTheNumberLocale) {
    test::TempDir dir;
    const char* const name = "de_DE.UTF-8";
    if (!std::setlocale(LC_NUMERIC, name)) {
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / name).string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) {
            setenv("LOCPATH", dir.str().c_str(), 1);
            std::setlocale(LC_NUMERIC, name);
        }
    }
    const char* active = std::setlocale(LC_NUMERIC, nullptr);
    const bool german = active && std::strcmp(active, name) == 0;
    if (!german) {
        unsetenv("LOCPATH");
        GTEST_SKIP() << "no German locale available";
    }
    EXPECT_EQ(NumToText(0, 0, 1234567.5L), "1,234,567.5");
    EXPECT_EQ(NumToText(2, 3, 1.5L), "1.50");
    EXPECT_EQ(TruncDigit(2, 2.675L), 2.67L);
    EXPECT_EQ(TextToNum("12.5"), 12.5L);
    EXPECT_EQ(FormatThousands(1234567.0L), "1,234,567");
    EXPECT_EQ(GeneralFloatText(2.5), "2.5");
    EXPECT_EQ(ParseGeneralFloat("2.5"), 2.5);
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}
