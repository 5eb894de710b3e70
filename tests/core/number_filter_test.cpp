// The numeric edit box without a widget: reading its text, writing a value, and what each typed
// character does (a table of box states and keys), and which pasted texts may stand.
#include "base/number_filter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include <optional>
#include <string>

namespace zel {
namespace {

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// The settings of the money fields of the price dialogs, and the defaults (counts, page numbers).
const NumberEditSettings kMoney{true, 0, -999999999999.0001, 999999999999.0};
const NumberEditSettings kCount{};
const NumberEditSettings kTwoDecimals{true, 2, -1000.0, 1000.0};

struct KeyCase {
    const char* name;
    NumberEditSettings settings;
    std::u16string text;
    int selStart, selLength;
    char32_t key;
    NumberKeyAction action;
    std::u16string result;
    int resultStart, resultLength;
    bool error;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

using A = NumberKeyAction;

const KeyCase kKeyCases[] = {
    {"enter moves on", kMoney, u"12", 2, 0, U'\r', A::NextControl, u"12", 2, 0, false},
    {"backspace passes", kMoney, u"12", 2, 0, 8, A::Pass, u"12", 2, 0, false},
    {"paste shortcut passes", kMoney, u"12", 2, 0, 0x16, A::Pass, u"12", 2, 0, false},
    {"digit appended", kMoney, u"12", 2, 0, U'3', A::Insert, u"123", 3, 0, false},
    {"digit in the middle", kMoney, u"1,234", 1, 0, U'9', A::Insert, u"19,234", 2, 0, false},
    {"letter refused", kMoney, u"12", 2, 0, U'a', A::Refuse, u"12", 2, 0, false},
    {"hangul refused", kMoney, u"12", 2, 0, U'가', A::Refuse, u"12", 2, 0, false},
    {"comma refused", kMoney, u"12", 2, 0, U',', A::Refuse, u"12", 2, 0, false},
    {"plus refused", kMoney, u"", 0, 0, U'+', A::Refuse, u"", 0, 0, false},
    {"blank refused", kMoney, u"1", 1, 0, U' ', A::Refuse, u"1", 1, 0, false},
    {"point refused without decimals", kMoney, u"12", 2, 0, U'.', A::Refuse, u"12", 2, 0, false},
    {"lone point without decimals refused", kMoney, u"", 0, 0, U'.', A::Refuse, u"", 0, 0, false},
    {"second point refused", kTwoDecimals, u"1.5", 3, 0, U'.', A::Refuse, u"1.5", 3, 0, false},
    {"point over the selected point", kTwoDecimals, u"1.5", 1, 1, U'.', A::Insert, u"1.5", 2, 0, false},
    {"second decimal accepted", kTwoDecimals, u"1.2", 3, 0, U'5', A::Insert, u"1.25", 4, 0, false},
    {"third decimal refused", kTwoDecimals, u"1.25", 4, 0, U'3', A::Refuse, u"1.25", 4, 0, false},
    {"point leaving three decimals refused", kTwoDecimals, u"1234", 1, 0, U'.', A::Refuse, u"1234", 1, 0, false},
    {"minus refused when Min is 0", kCount, u"", 0, 0, U'-', A::Refuse, u"", 0, 0, false},
    {"minus alone becomes -0", kMoney, u"", 0, 0, U'-', A::Replace, u"-0", 1, 1, false},
    {"minus in front", kMoney, u"5", 0, 0, U'-', A::Insert, u"-5", 1, 0, false},
    {"minus behind a digit refused", kMoney, u"5", 1, 0, U'-', A::Refuse, u"5", 1, 0, false},
    {"second minus refused", kMoney, u"-5", 0, 0, U'-', A::Refuse, u"-5", 0, 0, false},
    {"minus over the selected minus", kMoney, u"-5", 0, 1, U'-', A::Insert, u"-5", 1, 0, false},
    {"digit replaces the selected 0 of -0", kMoney, u"-0", 1, 1, U'7', A::Insert, u"-7", 2, 0, false},
    {"point alone becomes 0.0", kTwoDecimals, u"", 0, 0, U'.', A::Replace, u"0.0", 2, 1, false},
    {"point over the whole text becomes 0.0", kTwoDecimals, u"12.34", 0, 5, U'.', A::Replace, u"0.0", 2, 1,
     false},
    {"digit over the whole text replaces it", kMoney, u"1,234", 0, 5, U'5', A::Insert, u"5", 1, 0, false},
    // A digit too many is refused and the text kept, whichever the sign; only a number still below a
    // positive Min is turned into Min.
    {"thirteenth digit refused", kMoney, u"999999999999", 12, 0, U'9', A::Refuse, u"999999999999", 12, 0, true},
    {"thirteenth digit refused mid-text", kMoney, u"123,456,789,012", 0, 0, U'1', A::Refuse, u"123,456,789,012", 0,
     0, true},
    {"thirteenth digit of a negative amount refused", kMoney, u"-999999999999", 13, 0, U'9', A::Refuse,
     u"-999999999999", 13, 0, true},
    {"above a small Max refused", kTwoDecimals, u"1000", 4, 0, U'0', A::Refuse, u"1000", 4, 0, true},
    {"twelfth digit accepted", kMoney, u"99999999999", 11, 0, U'9', A::Insert, u"999999999999", 12, 0, false},
    {"0 below Min 1 gives 1", {true, 0, 1, 100}, u"", 0, 0, U'0', A::Replace, u"1", 0, 1, true},
    // The lone sign and point are turned into numbers before the range is checked.
    {"-0 made even when 0 is above Max", {true, 0, -10, -1}, u"", 0, 0, U'-', A::Replace, u"-0", 1, 1, false},
    {"0.0 made even when 0 is below Min", {true, 1, 1, 10}, u"", 0, 0, U'.', A::Replace, u"0.0", 2, 1, false},
    // The decimal limit is checked before the range.
    {"third decimal refused before the range", kTwoDecimals, u"999.99", 6, 0, U'9', A::Refuse, u"999.99", 6, 0,
     false},
};

class NumberKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumberKeyTest, Key) {
    const KeyCase& c = GetParam();
    NumberKeyResult r = FilterNumberKey(c.text, c.selStart, c.selLength, c.key, c.settings);
    EXPECT_EQ(r.action, c.action);
    EXPECT_EQ(Narrow(r.text), Narrow(c.result));
    EXPECT_EQ(r.selStart, c.resultStart);
    EXPECT_EQ(r.selLength, c.resultLength);
    EXPECT_EQ(r.showError, c.error);
    // A refusal for the value beeps; the other refusals (a letter, a second point) pass silently.
    EXPECT_EQ(r.beep, c.action == A::Refuse && c.error);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberKeyTest, ::testing::ValuesIn(kKeyCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(NumberEditText, Parse) {
    const std::pair<std::u16string, double> cases[] = {
        {u"1,234", 1234},   {u"-1,234.5", -1234.5}, {u" 12 ", 12},  {u"5.", 5},      {u".5", 0.5},
        {u"", 0},           {u"-", 0},              {u".", 0},      {u"-.", 0},      {u"1.2.3", 0},
        {u"5-", 0},         {u"--5", 0},            {u"12a", 0},    {u"가1", 0},     {u"+5", 0},
        {u"0.0", 0},        {u"-0", 0},             {u"999,999,999,999", 999999999999.0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseNumberEditText(text), value) << Narrow(text);
    // Beyond a double reads as beyond any bound.
    EXPECT_GT(ParseNumberEditText(u"1" + std::u16string(400, u'0')), 1e308);
    EXPECT_LT(ParseNumberEditText(u"-1" + std::u16string(400, u'0')), -1e308);
}

TEST(NumberEditText, Format) {
    struct Case {
        double value;
        bool isComa;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {1234567, true, 0, "1,234,567"},
        {1234567.891, true, 2, "1,234,567.89"},
        {0, true, 0, "0"},
        {-0.0, true, 2, "0.00"},
        {-0.004, true, 2, "0.00"},
        {0.5, true, 0, "1"},
        {-1234.5, true, 0, "-1,235"},
        {999.995, true, 2, "1,000.00"},
        {100, true, 0, "100"},
        {123456, true, 0, "123,456"},
        {1e-7, true, 3, "0.000"},
        {0.000123, true, 5, "0.00012"},
        {0.1, true, 18, "0.100000000000000000"},
        {1e20, true, 0, "100,000,000,000,000,000,000"},
        {999999999999.0, true, 0, "999,999,999,999"},
        {-999999999999.0001, true, 0, "-999,999,999,999"},
        {123, false, 0, "123"},
        {1.25, false, 0, "1.25"},
        {-0.0, false, 0, "0"},
        {1234567, false, 2, "1234567"},
        {1e20, false, 0, "100000000000000000000"},
        {std::nan(""), true, 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberEditValue(c.value, c.isComa, c.digits), c.text) << c.value << " " << c.digits;
    // Every written text reads back as the value (to its decimals).
    for (double v : {0.0, 7.0, -42.5, 1234567.25, -999999999999.0}) {
        std::string s = FormatNumberEditValue(v, true, 2);
        EXPECT_EQ(ParseNumberEditText(std::u16string(s.begin(), s.end())), v) << s;
    }
}

TEST(NumberEditText, ChangesOtherThanKeys) {
    struct Case {
        NumberEditSettings settings;
        std::u16string before, after;
        bool accepted;
    };
    const Case cases[] = {
        {kMoney, u"1,234", u"1,234", true},
        {kMoney, u"1,234", u"1,34", true},       // one character removed
        {kMoney, u"1,234", u"14", true},         // a run removed
        {kMoney, u"", u"12345", true},           // pasted digits
        {kMoney, u"", u"1,234,567", true},       // a pasted formatted amount
        {kMoney, u"5", u"-5", true},             // a negative amount where allowed
        {kCount, u"", u"-5", false},             // no "-" when Min is 0
        {kMoney, u"", u"5-", false},
        {kMoney, u"", u"abc", false},
        {kMoney, u"", u"가", false},             // Hangul never enters
        {kMoney, u"12", u"12 3", false},
        {kMoney, u"", u"1.5", false},            // no decimals in a money field
        {kTwoDecimals, u"", u"1.25", true},
        {kTwoDecimals, u"", u"1.234", false},
        {kTwoDecimals, u"", u"1.2.3", false},
        {kMoney, u"", u"1,000,000,000,000", false}, // above Max
        {kTwoDecimals, u"", u"-1000.01", false},    // below Min
        {kTwoDecimals, u"1", u"15", true},          // an insertion judged on the whole text
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberEditAccepts(c.before, c.after, c.settings), c.accepted)
            << Narrow(c.before) << " -> " << Narrow(c.after);
}

// A number copied from a spreadsheet cell or a web page, pasted into a box holding `before` with the
// whole text or nothing selected: what stands, and where the cursor goes.
TEST(NumberEditText, PastedNumbersLoseBlanksLineEndsAndWonSign) {
    struct Case {
        NumberEditSettings settings;
        std::u16string before, after; // the text before and right after the paste
        int insertedEnd;              // where the pasted run ends in `after` (-1: at its end)
        std::optional<std::u16string> stands;
        int cursor;
    };
    const Case cases[] = {
        {kMoney, u"", u"1234\n", -1, u"1234", 4},
        {kMoney, u"", u"1234\r\n", -1, u"1234", 4},
        {kMoney, u"", u"1234\t", -1, u"1234", 4},
        {kMoney, u"", u" 1,234 ", -1, u"1,234", 5},
        {kMoney, u"", u"\u20A91,234", -1, u"1,234", 5},
        {kMoney, u"", u"\uFFE61,234", -1, u"1,234", 5},
        {kMoney, u"", u"-\u20A91,234", -1, u"-1,234", 6},
        {kMoney, u"", u"\u00A01\u00A0234\u00A0", -1, u"1234", 4},
        {kMoney, u"7", u"7 12\n", -1, u"712", 3},  // pasted behind a digit
        {kMoney, u"12", u"1\t52", 3, u"152", 2}, // pasted between two digits
        {kMoney, u"1,234", u"1,234", -1, u"1,234", 5},
        {kMoney, u"1,234", u"\u20A91,234", -1, u"1,234", 5}, // the same number over the whole text
        {kMoney, u"", u"12345", -1, u"12345", 5}, // nothing to drop
        // Still no number once cleaned: refused.
        {kMoney, u"", u"1234\u20A9", -1, std::nullopt, 0}, // a won sign behind the number
        {kMoney, u"", u"12abc", -1, std::nullopt, 0},
        {kMoney, u"", u"1,2.5\n", -1, std::nullopt, 0},   // decimals in a money field
        {kMoney, u"", u"\u20A91,000,000,000,000", -1, std::nullopt, 0}, // above Max
        {kCount, u"", u"-5\n", -1, std::nullopt, 0},
        {kMoney, u"", u"\n", -1, u"", 0},
        {kTwoDecimals, u"", u" 12.50\r\n", -1, u"12.50", 5},
    };
    for (const Case& c : cases) {
        const int end = c.insertedEnd < 0 ? static_cast<int>(c.after.size()) : c.insertedEnd;
        const std::optional<PastedNumber> r = PasteIntoNumberEdit(c.before, c.after, end, c.settings);
        ASSERT_EQ(r.has_value(), c.stands.has_value()) << Narrow(c.after);
        if (r) {
            EXPECT_EQ(Narrow(r->text), Narrow(*c.stands)) << Narrow(c.after);
            EXPECT_EQ(r->cursor, c.cursor) << Narrow(c.after);
        }
    }
}

} // namespace
} // namespace zel
