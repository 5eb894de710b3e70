// zelbid-cli report, run as the separate program it is, on sample bids.
#include "data/ZelTable.h"
#include "tests/support/cli_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace fs = std::filesystem;

using zel::test::ArgsText;
using zel::test::CliRun;
using zel::test::LastLine;
using zel::test::RunCli;
using Args = std::vector<std::string>;

// zelbid-cli report on the bid with these arguments.
CliRun Report(const fs::path& bid, const Args& args) {
    Args all = {"report", bid.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunCli(all);
}

// Rows of the bill with this part code and a level other than 0.
long ItemisedRows(const fs::path& dir, const std::string& part) {
    zel::TZelTable t;
    if (!t.OpenTable(dir.string(), "BID.DBF", "CDX")) return -1;
    long n = 0;
    for (t.GoTop(); !t.Eof(); t.Skip())
        if (t.GetString("F_PART") == part && t.GetString("F_LVL") != "0") ++n;
    return n;
}

class CliReport : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_EQ(RunCli({"sample", bid.string(), "--type", "2", "--parts", "3", "--rows", "200"}).status, 0);
    }
    zel::test::TempDir dir;
    fs::path bid = dir / "bid";
};

TEST_F(CliReport, BuildsThePartsItemisedStatementAndCountsItsPages) {
    const long rows = ItemisedRows(bid, "U2");
    ASSERT_GT(rows, 18);
    const long pages = rows / 18 + 1;
    struct Case {
        Args args;
        long firstShown, lastShown;
    } cases[] = {
        {{"--kind", "2", "--part", "2"}, 1, pages},
        {{"--part", "2", "--kind", "3", "--first-page", "0"}, 1, pages},
        {{"--kind", "2", "--first-page", "7", "--part", "2"}, 7, 7 + pages - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ArgsText(c.args));
        const CliRun r = Report(bid, c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(LastLine(r.out), "pages: " + std::to_string(pages));
        EXPECT_NE(
            r.out.find("page numbers: " + std::to_string(c.firstShown) + "-" + std::to_string(c.lastShown)),
            std::string::npos)
            << r.out;
    }
    zel::TZelTable t;
    ASSERT_TRUE(t.OpenTable(bid.string(), "BidRpt3.DBF", "CDX"));
    long data = 0;
    for (t.GoTop(); !t.Eof(); t.Skip())
        data += t.GetString("F_DES").find_first_not_of(' ') != std::string::npos ? 1 : 0;
    EXPECT_EQ(data, rows + 1); // the part's rows and the total line
    EXPECT_EQ(t.RecCount(), pages * 18);
}

TEST_F(CliReport, FirstPartByDefaultAndTheLedgerOfAllParts) {
    CliRun r = Report(bid, {"--kind", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "pages: " + std::to_string(ItemisedRows(bid, "U1") / 18 + 1));
    r = Report(bid, {"--kind", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "pages: 1");
    EXPECT_TRUE(fs::exists(bid / "BidRpt1.DBF"));
}

TEST_F(CliReport, RefusesWrongArgumentsAndUnknownParts) {
    // A command line that cannot be read exits 2, a part the bid does not have 1.
    const struct {
        Args args;
        int status;
        std::string says;
    } bad[] = {
#ifdef ZELBID_CLI_PDF
        {{"--kind", "4"}, 2, "--kind 4(표지)는 --pdf로"},
        {{"--kind", "x"}, 2, "--kind 옵션의 값은 0에서 4까지의 정수입니다: \"x\""},
#else
        {{"--kind", "4"}, 2, "--kind 옵션의 값은 0에서 3까지의 정수입니다: \"4\""},
        {{"--kind", "x"}, 2, "--kind 옵션의 값은 0에서 3까지의 정수입니다: \"x\""},
#endif
        {{}, 2, "--kind 옵션이 필요합니다"},
        {{"--kind", "2", "--first-page", "901"}, 2, "--first-page 옵션의 값은 0에서 900까지"},
        {{"--kind", "2", "--first-page", "-1"}, 2, "--first-page"},
        {{"--kind", "2", "--part", "9"}, 1, "입찰에 공사 \"9\"이(가) 없습니다"},
        {{"--kind", "2", "--part"}, 2, "--part 옵션에 값(P)이 없습니다"},
        {{"--kind", "2", "--pages", "3"}, 2, "알 수 없는 옵션: --pages"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(ArgsText(c.args));
        const CliRun r = Report(bid, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(bid / "BidRpt3.DBF"));
    }
}

TEST(CliReportLimit, AReportPastPage999IsRefusedWithTheWarning) {
    zel::test::TempDir dir;
    const fs::path bid = dir / "bid";
    ASSERT_EQ(RunCli({"sample", bid.string(), "--type", "1", "--rows", "2000"}).status, 0);
    CliRun r = Report(bid, {"--kind", "2", "--first-page", "900"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("경고: 보고서가 999쪽을 넘어 만들 수 없습니다"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(bid / "BidRpt3.DBF"));
    r = Report(bid, {"--kind", "2", "--first-page", "800"});
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
