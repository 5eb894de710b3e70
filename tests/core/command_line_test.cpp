// The command-line reader the two programs share, and the field texts dump writes for other programs.
#include "base/command_line.h"
#include "base/record_formats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zel {
namespace {

constexpr OptionSpec kOptions[] = {
    {"--kind", "K", "the kind"},
    {"--all", "", "every part"},
};

TEST(CommandLine, ReadsOptionsValuesAndOperandsAsGnuProgramsDo) {
    const ParsedArgs a =
        ParseArgs({"DIR", "--kind=3", "--all", "--kind", "-1", "--", "--all", "-"}, kOptions);
    EXPECT_FALSE(a.help);
    EXPECT_EQ(a.operands, (std::vector<std::string>{"DIR", "--all", "-"}));
    EXPECT_TRUE(a.Has("--all"));
    EXPECT_EQ(a.Value("--kind"), std::optional<std::string>("-1")); // the last one given wins
    EXPECT_EQ(a.Value("--part"), std::nullopt);
    EXPECT_EQ(ParseArgs({"--kind="}, kOptions).Value("--kind"), std::optional<std::string>(""));

    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"x", "-h", "--nonsense"}, std::vector<std::string>{"--help"}})
        EXPECT_TRUE(ParseArgs(help, kOptions).help);
    EXPECT_FALSE(ParseArgs({"--", "--help"}, kOptions).help);
}

TEST(CommandLine, RefusesWhatItCannotReadNamingTheArgument) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--al"}, "알 수 없는 옵션: --al"},
        {{"--al=1"}, "알 수 없는 옵션: --al"},
        {{"-k"}, "알 수 없는 옵션: -k"},
        {{"DIR", "--kind"}, "--kind 옵션에 값(K)이 없습니다"},
        {{"--all=yes"}, "--all 옵션은 값을 받지 않습니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            ParseArgs(c.args, kOptions);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), c.says);
        }
    }
}

TEST(CommandLine, CountsOperandsAndReadsWholeNumbersInTheirRange) {
    const ParsedArgs two = ParseArgs({"a", "b"}, kOptions);
    EXPECT_NO_THROW(ExpectOperands(two, 1, 2, "DIR"));
    EXPECT_THROW(ExpectOperands(two, 1, 1, "DIR"), UsageError);
    EXPECT_THROW(ExpectOperands(ParseArgs({}, kOptions), 1, 1, "DIR"), UsageError);

    const struct {
        const char* value;
        std::optional<long long> read; // nullopt: refused
    } cases[] = {{"0", 0},
                 {"4", 4},
                 {"-1", std::nullopt},
                 {"5", std::nullopt},
                 {"3x", std::nullopt},
                 {"", std::nullopt},
                 {" 3", std::nullopt},
                 {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const ParsedArgs a = ParseArgs({std::string("--kind=") + c.value}, kOptions);
        if (c.read) {
            EXPECT_EQ(IntegerOption(a, "--kind", 0, 4, 9), *c.read);
        } else {
            try {
                IntegerOption(a, "--kind", 0, 4, 9);
                ADD_FAILURE() << "accepted";
            } catch (const UsageError& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string("--kind 옵션의 값은 0에서 4까지의 정수입니다: \"") + c.value + "\"");
            }
        }
    }
    EXPECT_EQ(IntegerOption(ParseArgs({}, kOptions), "--kind", 0, 4, 9), 9);
}

TEST(CommandLine, OptionsHelpAlignsTheDescriptions) {
    EXPECT_EQ(OptionsHelp(kOptions), "  --kind K  the kind\n"
                                     "  --all     every part\n");
}

TEST(RecordFormats, EscapesEachFormatsSpecialCharacters) {
    const std::string text = "a\tb\nc\rd\\e\"f,g";
    EXPECT_EQ(TsvEscape(text), "a\\tb\\nc\\rd\\\\e\"f,g");
    EXPECT_EQ(CsvField(text), "\"a\tb\nc\rd\\e\"\"f,g\"");
    EXPECT_EQ(JsonString(text + "\x01\x7f"), "\"a\\tb\\nc\\rd\\\\e\\\"f,g\\u0001\\u007f\"");
    for (const char* plain : {"", "도로공사 1", "a b"}) {
        EXPECT_EQ(TsvEscape(plain), plain);
        EXPECT_EQ(CsvField(plain), plain);
    }
    EXPECT_EQ(JsonString("도로"), "\"도로\"");
}

TEST(RecordFormats, WritesNumericFieldsAsJsonNumbers) {
    const struct {
        const char* stored;
        std::optional<std::string> json;
    } cases[] = {
        {"  1234", "1234"},    {"-.50", "-0.50"},      {"007", "7"},
        {"12.", "12"},         {"+3.25", "3.25"},      {"0", "0"},
        {"1.5E+3", "1.5e+3"},  {"  -0.000", "-0.000"}, {"", std::nullopt},
        {"   ", std::nullopt}, {"****", std::nullopt}, {"1.2.3", std::nullopt},
        {"-", std::nullopt},   {".", std::nullopt},    {"1e", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(JsonNumber(c.stored), c.json);
    }
}

} // namespace
} // namespace zel
