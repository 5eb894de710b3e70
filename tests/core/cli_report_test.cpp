// zelbid-cli report, run as the separate program it is, on sample bids.
#include "data/ZelTable.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun RunCli(const std::string& args, const fs::path& errFile) {
    const std::string cmd = std::string("'") + ZELBID_CLI + "' " + args + " 2>'" + errFile.string() + "'";
    CliRun r{-1, {}, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

std::string LastLine(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s.substr(s.rfind('\n') + 1);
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
        ASSERT_EQ(RunCli("sample '" + bid.string() + "' --type 2 --parts 3 --rows 200", dir / "err").status,
                  0);
    }
    zel::test::TempDir dir;
    fs::path bid = dir / "bid";
};

TEST_F(CliReport, BuildsThePartsItemisedStatementAndCountsItsPages) {
    const long rows = ItemisedRows(bid, "U2");
    ASSERT_GT(rows, 18);
    const long pages = rows / 18 + 1;
    struct Case {
        const char* args;
        long firstShown, lastShown;
    } cases[] = {
        {"--kind 2 --part 2", 1, pages},
        {"--part 2 --kind 3 --first-page 0", 1, pages},
        {"--kind 2 --first-page 7 --part 2", 7, 7 + pages - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = RunCli("report '" + bid.string() + "' " + c.args, dir / "err");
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
    CliRun r = RunCli("report '" + bid.string() + "' --kind 3", dir / "err");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "pages: " + std::to_string(ItemisedRows(bid, "U1") / 18 + 1));
    r = RunCli("report '" + bid.string() + "' --kind 0", dir / "err");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "pages: 1");
    EXPECT_TRUE(fs::exists(bid / "BidRpt1.DBF"));
}

TEST_F(CliReport, RefusesWrongArgumentsAndUnknownParts) {
    const char* bad[] = {
        "--kind 4",
        "--kind x",
        "",
        "--kind 2 --first-page 901",
        "--kind 2 --first-page -1",
        "--kind 2 --part 9",
        "--kind 2 --part",
        "--kind 2 --pages 3",
    };
    for (const char* args : bad) {
        SCOPED_TRACE(args);
        const CliRun r = RunCli("report '" + bid.string() + "' " + args, dir / "err");
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(r.err.empty());
        EXPECT_FALSE(fs::exists(bid / "BidRpt3.DBF"));
    }
}

TEST(CliReportLimit, AReportPastPage999IsRefusedWithTheWarning) {
    zel::test::TempDir dir;
    const fs::path bid = dir / "bid";
    ASSERT_EQ(RunCli("sample '" + bid.string() + "' --type 1 --rows 2000", dir / "err").status, 0);
    CliRun r = RunCli("report '" + bid.string() + "' --kind 2 --first-page 900", dir / "err");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("경고: 보고서가 999쪽을 넘어 만들 수 없습니다"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(bid / "BidRpt3.DBF"));
    r = RunCli("report '" + bid.string() + "' --kind 2 --first-page 800", dir / "err");
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
