// The command line of zelbid-cli as scripts and users meet it: help on standard output, usage errors
// with exit status 2, failures with 1, --opt=value, and output that could not be written.
#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

#include "zelbid_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zel {
namespace {

using test::CliRun;
using test::RunCli;
using Args = std::vector<std::string>;

// The commands the general help must list, each of which must also answer its own --help.
const char* const kCommands[] = {"sample", "open", "mem", "dump", "calc", "check-amounts", "report"};

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CliConventions, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const CliRun r = RunCli({help});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // rfind with position 0 can only match at the start, so this checks that the output begins
        // with the usage line.
        EXPECT_EQ(r.out.rfind("usage: zelbid-cli COMMAND", 0), 0u) << r.out;
        for (const char* command : kCommands)
            EXPECT_TRUE(Holds(r.out, std::string("\n  ") + command + " ")) << command;
        for (const char* option : {"--format tsv|csv|json", "--kind K", "--first-page N", "--part P", "--all",
                                   "--order EXPR", "--filter EXPR", "--type 1|2", "--parts K", "--rows N",
                                   "--seed S", "Exit status: 0 success, 1 failure, 2"})
            EXPECT_TRUE(Holds(r.out, option)) << option;
    }
    const CliRun v = RunCli({"--version"});
    EXPECT_EQ(v.status, 0);
    // The expected text is built from the ZELBID_VERSION macro through literal concatenation, so
    // it follows the built version.
    EXPECT_EQ(v.out, "zelbid-cli " ZELBID_VERSION "\n");

    // Each command's own help, wherever --help stands among its arguments.
    for (const char* command : kCommands)
        for (const Args& tail : {Args{"--help"}, Args{"-h"}, Args{"DIR", "--help", "--nonsense"}}) {
            Args args = tail;
            args.insert(args.begin(), command);
            SCOPED_TRACE(test::ArgsText(args));
            const CliRun r = RunCli(args);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out.rfind(std::string("usage: zelbid-cli ") + command + " ", 0), 0u) << r.out;
        }
}

TEST(CliConventions, UsageErrorsNameTheirCauseAndExitTwo) {
    // The fixture is used in place, not copied; each case below is expected to be refused for its
    // arguments with nothing on standard output.
    const std::string bid = test::XbaseFixture("single").string();
    const struct {
        Args args;
        std::string says; // the first line of standard error
    } cases[] = {
        {{"--al"}, "zelbid-cli: 알 수 없는 옵션: --al"},
        {{"--al=3"}, "zelbid-cli: 알 수 없는 옵션: --al"},
        {{"frob"}, "zelbid-cli: 알 수 없는 명령: frob"},
        {{"dump", bid + "/BID.DBF", "--al"}, "zelbid-cli dump: 알 수 없는 옵션: --al"},
        {{"dump", bid + "/BID.DBF", "--format", "xml"},
         "zelbid-cli dump: --format 옵션의 값은 tsv, csv, json 가운데 하나입니다: \"xml\""},
        {{"mem"}, "zelbid-cli mem: 인수가 모자랍니다: FILE"},
        {{"open", bid, bid}, "zelbid-cli open: 인수가 너무 많습니다: " + bid},
        {{"calc", bid, "--all=yes"}, "zelbid-cli calc: --all 옵션은 값을 받지 않습니다"},
        {{"report", bid, "--kind"}, "zelbid-cli report: --kind 옵션에 값(K)이 없습니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::ArgsText(c.args));
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // If standard error has no newline, substr(0, npos) takes the whole text, so the
        // comparison still runs.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.says);
        // The cause must be followed by the command's usage line and the hint naming --help.
        EXPECT_TRUE(Holds(r.err, "\nusage: zelbid-cli ")) << r.err;
        EXPECT_TRUE(Holds(r.err, " --help' shows the usage.\n")) << r.err;
    }
    // Without a command: the whole usage, on standard error.
    const CliRun none = RunCli({});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_TRUE(Holds(none.err, "usage: zelbid-cli COMMAND")) << none.err;
}

TEST(CliConventions, OptionEqualsValueIsTheOptionWithItsValue) {
    const std::string table = (test::XbaseFixture("composite") / "BID.DBF").string();
    // Reference run with each option and its value as separate arguments.
    const CliRun apart = RunCli({"dump", table, "--filter", "F_PART=\"U1\"", "--format", "csv"});
    ASSERT_EQ(apart.status, 0) << apart.err;
    // CSV rows end in CRLF, so this makes sure rows were printed and the next comparison is not
    // between two empty outputs.
    ASSERT_TRUE(Holds(apart.out, "\r\n")); // csv, with rows
    // Joined values, with options before the operand, must give byte-identical output.
    const CliRun joined = RunCli({"dump", "--filter=F_PART=\"U1\"", "--format=csv", table});
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, apart.out);
    // After "--" an argument is an operand even when it looks like an option.
    const CliRun operand = RunCli({"mem", "--", "--help"});
    // After "--", "--help" is a file name: mem tries to read it and fails with 1 instead of
    // printing help.
    EXPECT_EQ(operand.status, 1);
    EXPECT_FALSE(Holds(operand.out, "usage")) << operand.out;
}

TEST(CliConventions, OutputThatCannotBeWrittenIsAFailure) {
    // Writes to /dev/full always fail with "no space", and systems without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Open writes an index next to the bill, so the bid is a copy rather than the fixture in
    // place.
    test::TempDir dir; // open writes the bill's index: a copy of the fixture
    test::CopyFixture("composite", dir.path());
    const std::string bid = dir.str();
    for (const Args& args :
         {Args{"dump", bid + "/BID.DBF"}, Args{"dump", bid + "/BID.DBF", "--format", "json"},
          Args{"mem", bid + "/BID.MEM"}, Args{"--help"}, Args{"--version"}, Args{"open", bid}}) {
        SCOPED_TRACE(test::ArgsText(args));
        // Standard output goes to /dev/full here, so every write of output fails, help and version
        // included.
        const CliRun r = RunCli(args, "/dev/full");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(Holds(r.err, "zelbid-cli: 표준 출력에 쓸 수 없습니다")) << r.err;
    }
    // dump writes its rows itself and knows why the write failed.
    const CliRun dump = RunCli({"dump", bid + "/BID.DBF"}, "/dev/full");
    // The whole of standard error must be this one line, the failure followed by the system's
    // reason for a full device.
    EXPECT_EQ(dump.err, "zelbid-cli: 표준 출력에 쓸 수 없습니다: 디스크 공간이 부족합니다\n");
}

} // namespace
} // namespace zel
