#include "data/code_page.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zel;

TEST(CodePage, RoundTripsEveryModernHangulSyllable) {
    // The extended syllables (똠, 햏, 갂, ...) are what the Unified Hangul Code adds to KS X 1001;
    // a converter without them would fail here.
    for (char32_t cp = 0xAC00; cp <= 0xD7A3; ++cp) {
        std::string utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (cp & 0x3F))};
        const std::string cp949 = Utf8ToCp949(utf8);
        ASSERT_EQ(cp949.size(), 2u) << std::hex << static_cast<unsigned>(cp);
        ASSERT_TRUE(IsCp949LeadByte(static_cast<unsigned char>(cp949[0])));
        ASSERT_EQ(Cp949ToUtf8(cp949), utf8) << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(CodePage, KnownCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"가", "\xB0\xA1"},
        {"똠", "\x8C\x63"},
        {"햏", "\xC1\x64"},
        {"갂", "\x81\x41"},
        {"한국토지주택공사(주) 02-715", "\xC7\xD1\xB1\xB9\xC5\xE4\xC1\xF6\xC1\xD6\xC5\xC3\xB0\xF8\xBB\xE7(\xC1\xD6) 02-715"},
        {"", ""},
    };
    for (const auto& [utf8, cp949] : cases) {
        EXPECT_EQ(Utf8ToCp949(utf8), cp949) << utf8;
        EXPECT_EQ(Cp949ToUtf8(cp949), utf8) << utf8;
    }
}

TEST(CodePage, InvalidBytesShowAsReplacementCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"A\x80" "B", "A\uFFFD" "B"},           // not a character
        {"\xFF" "A", "\uFFFD" "A"},             // not a lead byte: the next byte stays itself
        {"AB\xB0", "AB\uFFFD"},                 // lead byte left dangling at the end
        {"\xB0 x", "\uFFFD x"},                 // a lead byte before a blank keeps the blank
        {"\xB0\xA1\x80\xB0\xA1", "가\uFFFD가"}, // good characters around a bad one survive
    };
    for (const auto& [cp949, utf8] : cases)
        EXPECT_EQ(Cp949ToUtf8(cp949), utf8);
}

TEST(CodePage, UnwritableCharactersAreRefused) {
    for (const char* utf8 : {"😀", "a\xC3", "\xFF", "x\xE2\x82"}) {
        EXPECT_THROW(Utf8ToCp949(utf8), std::invalid_argument) << utf8;
        EXPECT_FALSE(FitsCp949(utf8)) << utf8;
    }
    EXPECT_TRUE(FitsCp949("똠 ABC 가"));
    try {
        Utf8ToCp949("ab😀");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("😀"), std::string::npos) << e.what();
    }
}

TEST(CodePage, CutLengthKeepsCharactersWhole) {
    const std::string ganada = Utf8ToCp949("가나다"); // 6 bytes
    struct {
        std::string s;
        std::size_t max, expected;
    } cases[] = {
        {ganada, 6, 6}, {ganada, 5, 4}, {ganada, 4, 4}, {ganada, 1, 0}, {ganada, 0, 0}, {ganada, 100, 6},
        {"A" + ganada, 2, 1}, {"A" + ganada, 3, 3}, {"ABC", 2, 2}, {"", 3, 0},
        {Utf8ToCp949("똠") + "c", 2, 2}, // a trail byte that looks like a letter does not start a character
        {Utf8ToCp949("똠") + "c", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp949CutLength(c.s, c.max), c.expected) << c.s.size() << " / " << c.max;
}
