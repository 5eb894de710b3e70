// zelbid-cli calc, run as the separate program it is, on copies of bids written by another tool.
#include "data/mem_file.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

using zel::test::ArgsText;
using zel::test::CliRun;
using zel::test::LastLine;
using zel::test::RunCli;
using Args = std::vector<std::string>;

struct CalcCase {
    const char* fixture;
    Args options;
    int status;
    std::string lastLine; // of standard output, when the run succeeds
    std::string error;    // part of standard error, when it fails
    int messages;         // completion messages printed
};

TEST(CliCalc, CalculatesPartsAndPrintsTheTotal) {
    const CalcCase cases[] = {
        // the part's new total plus the other parts as they were last calculated
        {"composite", {"--part", "3"}, 0, "2195907083", "", 1},
        // parts 1, 2, 3 in one run: every summary row is fresh, one completion message
        {"composite", {"--all"}, 0, "1522718801", "", 1},
        // single works: both mean the one part
        {"single", {"--part", "7"}, 0, "2190225708", "", 1},
        {"single", {"--all"}, 0, "2190225708", "", 1},
        {"composite", {"--part", "9"}, 1, "", "공사 \"9\"이(가) 없습니다", 0},
        // a command line that cannot be read: exit 2 with the reason and the usage line
        {"composite", {}, 2, "", "--part P와 --all 가운데 하나만 지정하십시오\nusage: zelbid-cli calc DIR (--part P | --all)", 0},
        {"composite", {"--part"}, 2, "", "--part 옵션에 값(P)이 없습니다", 0},
        {"composite", {"--part", "1", "--all"}, 2, "", "하나만", 0},
    };
    for (const CalcCase& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + ArgsText(c.options));
        zel::test::TempDir dir;
        zel::test::CopyFixture(c.fixture, dir / "bid");
        Args args = {"calc", (dir / "bid").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(LastLine(r.out), c.lastLine);
            EXPECT_EQ(zel::ReadMemVar((dir / "bid" / "BID.MEM").string(), "CMN_IPMT"), c.lastLine);
        } else {
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        }
        std::size_t messages = 0;
        for (std::size_t at = 0; (at = r.out.find("전체금액계산 완료 ( 총입찰금액: ", at)) != std::string::npos; ++at)
            ++messages;
        EXPECT_EQ(messages, static_cast<std::size_t>(c.messages));
    }
}

// The same prices give the same total on every run, the first after the bid was handed out
// included (start-up shows the quantities group rows hold; they must not change the sums).
TEST(CliCalc, SameTotalOnEveryRun) {
    const Args samples[] = {{"--type", "2", "--parts", "3", "--rows", "400", "--seed", "5"},
                            {"--type", "1", "--rows", "500", "--seed", "2"},
                            {"--type", "2", "--parts", "7", "--rows", "900", "--seed", "11"}};
    for (const Args& sample : samples) {
        SCOPED_TRACE(ArgsText(sample));
        zel::test::TempDir dir;
        const std::string bid = (dir / "bid").string();
        Args args = {"sample", bid};
        args.insert(args.end(), sample.begin(), sample.end());
        ASSERT_EQ(RunCli(args).status, 0);
        std::vector<std::string> totals;
        for (int run = 0; run < 3; ++run) {
            const CliRun r = RunCli({"calc", bid, "--all"});
            ASSERT_EQ(r.status, 0) << r.err;
            totals.push_back(LastLine(r.out));
        }
        EXPECT_EQ(totals[1], totals[0]);
        EXPECT_EQ(totals[2], totals[0]);
        EXPECT_NE(totals[0], "0");
    }
}

// check-amounts reads the bid and writes nothing: exit 1 with the parts a calculation would change
// until every part is calculated, then 0.
TEST(CliCheckAmounts, TellsWhetherTheAmountsAreCalculated) {
    zel::test::TempDir dir;
    zel::test::CopyFixture("composite", dir / "bid");
    const std::string bid = (dir / "bid").string();
    auto files = [&] {
        std::string all;
        for (const char* name : {"BID.DBF", "BID.MEM"})
            all += zel::test::ReadFileBytes(dir / "bid" / name);
        return all;
    };
    const std::string before = files();
    CliRun r = RunCli({"check-amounts", bid});
    EXPECT_EQ(r.status, 1);
    for (const char* part : {"공사 1\n", "공사 2\n", "공사 3\n", "CMN_IPMT"})
        EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "bid" / "BID.CDX"));

    ASSERT_EQ(RunCli({"calc", bid, "--all"}).status, 0);
    r = RunCli({"check-amounts", bid});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1522718801"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    ASSERT_EQ(RunCli({"calc", bid, "--part", "2"}).status, 0);
    EXPECT_EQ(RunCli({"check-amounts", bid}).status, 0);
    EXPECT_EQ(RunCli({"check-amounts"}).status, 2);
    EXPECT_EQ(RunCli({"check-amounts", (dir / "none").string()}).status, 1);
}

TEST(CliCalc, ProjectInformationThatCannotBeSaved) {
    zel::test::TempDir dir;
    zel::test::CopyFixture("single", dir / "bid");
    const std::string mem = (dir / "bid" / "BID.MEM").string();
    const std::string before = zel::ReadMemVar(mem, "CMN_IPMT");
    ASSERT_EQ(::chmod(mem.c_str(), 0444), 0);
    const CliRun r = RunCli({"calc", (dir / "bid").string(), "--all"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("오류: 정보 화일(" + (dir / "bid").string() + "/BID.MEM를 저장할 수 없습니다."), std::string::npos)
        << r.err;
    EXPECT_EQ(zel::ReadMemVar(mem, "CMN_IPMT"), before);
    EXPECT_NE(before, "2190225708");
}

} // namespace
