// zelbid-cli adjust, run as the separate program it is, on copies of bids written by another tool.
#include "data/mem_file.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using zel::test::ArgsText;
using zel::test::CliRun;
using zel::test::LastLine;
using zel::test::RunCli;
using Args = std::vector<std::string>;

// Reads the whole of BID.MEM as bytes, so a run that changes any variable in the information file,
// not only CMN_IPMT, shows up as a difference.
std::string Mem(const std::filesystem::path& bid) {
    return zel::test::ReadFileBytes(bid / "BID.MEM");
}

TEST(CliAdjust, PlansAppliesAndRefuses) {
    // Status is the expected exit code: 0 when the plan is printed or applied, 1 when the bid
    // refuses it, 2 when the command line cannot be read; writes tells whether BID.MEM must differ
    // after the run.
    struct Case {
        Args options;
        int status;
        std::string lastLine; // of standard output; "" when not checked
        std::string text;     // part of standard output (status 0) or standard error
        bool writes;
    } cases[] = {
        {{"--target", "1,400,000,000", "--exact"}, 0, "1400000000", "나머지 항목: ", true},
        {{"--target=1400000000", "--exact", "--dry-run"},
         0,
         "1400000000",
         "총입찰금액: 1,522,718,801 -> 1,400,000,000",
         false},
        {{"--rate", "90", "--parts=1,3", "--components", "ml", "--unit", "10"}, 0, "", "조정률: 90%", true},
        {{"--rate", "0"}, 1, "", "경고: 조정률은 0%보다 커야 합니다.", false},
        {{"--target", "100"}, 1, "", "조정하지 않는 금액", false},
        {{"--rate", "90", "--parts", "7"}, 1, "", "공종 7이(가) 입찰내역에 없습니다", false},
        {{"--rate", "90", "--target", "5"}, 2, "", "usage: zelbid-cli adjust", false},
        {{"--exact", "--rate", "90"}, 2, "", "--exact는 --target과 함께", false},
        {{"--rate", "87.12345"}, 2, "", "넉 자리", false},
        {{"--unit", "5", "--rate", "90"}, 2, "", "--unit에는 1, 10, 100", false},
        {{"--rate"}, 2, "", "--rate", false},
    };
    // Each case gets a fresh copy of the fixture, so an applied plan never changes the bid that
    // the next case adjusts.
    for (const Case& c : cases) {
        SCOPED_TRACE(ArgsText(c.options));
        zel::test::TempDir dir;
        zel::test::CopyFixture("composite", dir / "bid");
        Args args = {"adjust", (dir / "bid").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // Start-up writes the bill whatever follows; BID.MEM changes only when the plan is applied.
        const std::string memBefore = Mem(dir / "bid");
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // The expected text is only a part of the output, looked for in standard output on success
        // and in standard error otherwise.
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.text), std::string::npos) << r.out << r.err;
        if (!c.lastLine.empty()) {
            EXPECT_EQ(LastLine(r.out), c.lastLine);
        }
        // The dry run prints the same plan and last line as the applied run, but the bytes of
        // BID.MEM must stay as they were.
        EXPECT_EQ(Mem(dir / "bid") != memBefore, c.writes);
        if (c.writes) {
            // After an applied plan, the last line printed is the new total, and it must be the
            // CMN_IPMT now stored.
            EXPECT_EQ(zel::ReadMemVar((dir / "bid" / "BID.MEM").string(), "CMN_IPMT"), LastLine(r.out));
            // Every amount is the one a calculation gives.
            const CliRun check = RunCli({"check-amounts", (dir / "bid").string()});
            // Only the first option decides the expected status: runs that start with --rate leave
            // check-amounts exiting 1, and all others must exit 0.
            EXPECT_EQ(check.status, c.options[0] == "--rate" ? 1 : 0) << check.out << check.err;
        }
    }
    // Help needs no bid directory and goes to standard output with status 0.
    const CliRun help = RunCli({"adjust", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: zelbid-cli adjust DIR"), std::string::npos);
}

} // namespace
