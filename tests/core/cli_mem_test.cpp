// zelbid-cli mem, run as the separate program it is.
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

using zel::test::RunCli;

TEST(CliMem, PrintsTheVariablesInFileOrder) {
    const zel::test::CliRun r = RunCli({"mem", (zel::test::XbaseFixture("composite") / "BID.MEM").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "CMN_AUTH\tC\t한국토지주택공사\n"
                     "CMN_CDNO\tC\t2020-18997\n"
                     "CMN_COMP\tC\t대한종합건설(주)\n"
                     "CMN_CONA\tC\t\n"
                     "CMN_DESC\tC\t시민공원 조성공사 (1공구)\n"
                     "CMN_IPMT\tN\t0\n"
                     "CMN_MAXD\tN\t5\n"
                     "CMN_MRG\tN\t3\n"
                     "CMN_MTNO\tC\t20945056120-00\n"
                     "CMN_NAME\tC\t이영희\n"
                     "CMN_PRT\tN\t1\n"
                     "CMN_TEL\tC\t02-715-1629\n"
                     "CMN_TOP\tN\t7\n"
                     "CMN_TYPE\tC\t2\n"
                     "CMN_WRIT\tC\tX\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliMem, AMissingOrDamagedFileExitsWithOneLine) {
    zel::test::TempDir dir;
    zel::test::CliRun r = RunCli({"mem", (dir / "NONE.MEM").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::string text = r.err;
    EXPECT_NE(text.find("NONE.MEM"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;

    // Cut in the middle of the second variable: the first is printed, then the error.
    const std::string bytes = zel::test::FixtureBytes("single", "BID.MEM");
    zel::test::WriteFileBytes(dir / "CUT.MEM", bytes.substr(0, 85));
    r = RunCli({"mem", (dir / "cut.mem").string()}); // found regardless of case
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "CMN_AUTH\tC\t한국토지주택공사\n");
    text = r.err;
    EXPECT_NE(text.find("CMN_CDNO"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}
