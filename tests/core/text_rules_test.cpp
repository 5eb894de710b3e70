// The trimming rules and ASCII case folding of the core: each rule removes its own bytes and no
// other, and neither touches a byte of a Korean character.
#include "base/ascii_case.h"
#include "base/text_trim.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

using namespace std::string_literals;

TEST(TextTrim, EachRuleRemovesItsOwnBytesAtTheEndsOnly) {
    // "\xB0\xA1" is "가" in CP949, "\x81\x41" a syllable whose second byte reads as "A".
    const struct {
        std::string text;
        TrimRule rule;
        std::string left, right, both;
    } cases[] = {
        {"", TrimRule::Blanks, "", "", ""},
        {"   ", TrimRule::Blanks, "", "", ""},
        {"  a b  ", TrimRule::Blanks, "a b  ", "  a b", "a b"},
        {"\t a \0"s, TrimRule::Blanks, "\t a \0"s, "\t a \0"s, "\t a \0"s},
        {" \0a\0 "s, TrimRule::BlanksAndNuls, "a\0 "s, " \0a"s, "a"},
        {"\t a \t", TrimRule::BlanksAndNuls, "\t a \t", "\t a \t", "\t a \t"},
        {"\x01\x1F a\x7F \r\n\0"s, TrimRule::Controls, "a\x7F \r\n\0"s, "\x01\x1F a\x7F", "a\x7F"},
        {" \t\n\v\f\rkey = v\r", TrimRule::Whitespace, "key = v\r", " \t\n\v\f\rkey = v", "key = v"},
        {"\0a\x1F"s, TrimRule::Whitespace, "\0a\x1F"s, "\0a\x1F"s, "\0a\x1F"s},
        {"  \xB0\xA1 \xB0\xA1  ", TrimRule::Blanks, "\xB0\xA1 \xB0\xA1  ", "  \xB0\xA1 \xB0\xA1",
         "\xB0\xA1 \xB0\xA1"},
        {"\xA1\xA1\x81\x41 ", TrimRule::Controls, "\xA1\xA1\x81\x41 ", "\xA1\xA1\x81\x41",
         "\xA1\xA1\x81\x41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " rule " + std::to_string(static_cast<int>(c.rule)));
        EXPECT_EQ(TrimLeft(c.text, c.rule), c.left);
        EXPECT_EQ(TrimRight(c.text, c.rule), c.right);
        EXPECT_EQ(Trim(c.text, c.rule), c.both);
    }
}

TEST(AsciiCase, FoldsAsciiLettersAndNoOtherByte) {
    EXPECT_EQ(AsciiUpper("f_part+str(f_seq,6) az@[`{"s), "F_PART+STR(F_SEQ,6) AZ@[`{");
    // Bytes above 0x7F stay as they are, whatever the locale would make of them ("á" in Latin-1,
    // the syllables of CP949).
    EXPECT_EQ(AsciiUpper("\xE1\xB0\xA1z"s), "\xE1\xB0\xA1Z");

    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"F_Des", "f_dES", true},
        {"", "", true},
        {"BID.DBF", "bid.dbf", true},
        {"F_DES", "F_DE", false},
        {"F_DES", "F_DES ", false},
        {"\xE1", "\xC1", false},
        {"@", "`", false},
        {"[", "{", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

} // namespace
} // namespace zel
