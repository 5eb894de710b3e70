// zelbid-cli mem, run as the separate program it is.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

struct CliRun {
    int status;
    std::string out;
};

// Runs zelbid-cli with the arguments (shell-quoted by the caller); stderr goes to errFile.
CliRun RunCli(const std::string& args, const std::string& errFile) {
    const std::string cmd = std::string("'") + ZELBID_CLI + "' " + args + " 2>'" + errFile + "'";
    CliRun r{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(CliMem, PrintsTheVariablesInFileOrder) {
    zel::test::TempDir dir;
    const std::string err = (dir / "err").string();
    const CliRun r = RunCli("mem '" + (zel::test::XbaseFixture("composite") / "BID.MEM").string() + "'", err);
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
    EXPECT_EQ(ReadText(err), "");
}

TEST(CliMem, AMissingOrDamagedFileExitsWithOneLine) {
    zel::test::TempDir dir;
    const std::string err = (dir / "err").string();
    CliRun r = RunCli("mem '" + (dir / "NONE.MEM").string() + "'", err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::string text = ReadText(err);
    EXPECT_NE(text.find("NONE.MEM"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;

    // Cut in the middle of the second variable: the first is printed, then the error.
    std::string bytes = ReadText((zel::test::XbaseFixture("single") / "BID.MEM").string());
    std::ofstream((dir / "CUT.MEM").string(), std::ios::binary) << bytes.substr(0, 85);
    r = RunCli("mem '" + (dir / "cut.mem").string() + "'", err); // found regardless of case
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "CMN_AUTH\tC\t한국토지주택공사\n");
    text = ReadText(err);
    EXPECT_NE(text.find("CMN_CDNO"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}
