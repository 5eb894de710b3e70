// zelbid-cli check, history and restore, run as the separate program they are.
#include "data/bid_session.h"
#include "history/bill_history.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

// strtod reads the leading number of a field's text; blank or non-numeric text gives 0, so an
// empty price field counts as no price.
double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}
// Only trailing spaces go; an all-space field becomes empty, because find_last_not_of gives npos
// and npos + 1 wraps to 0.
std::string Trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The rows of a calculated bill that take a price and have none, read from the file's bytes as
// "part<TAB>F_SEQ": item rows (a quantity, and not a group row: level "0" or not lower than the
// next level) of the detail, whose unit price is not fixed and whose four unit prices are 0.
std::set<std::string> UnpricedRows(const fs::path& bill) {
    const RawDbf raw = RawDbf::Load(bill);
    std::set<std::string> rows;
    for (std::uint32_t r = 1; r <= raw.count; ++r) {
        // A record whose first byte is '*' is marked deleted, and check must not report it.
        if (raw.Record(r)[0] == '*') continue;
        const std::string part = Trimmed(raw.Field(r, "F_PART"));
        const std::string lvl = Trimmed(raw.Field(r, "F_LVL")), nlvl = Trimmed(raw.Field(r, "F_NLVL"));
        // Levels compare as text: a level "1" row followed by level "2" is a group row and takes
        // no price, while level "0" is never a group.
        const bool group = lvl != "0" && lvl < nlvl;
        // Only detail parts (F_PART starting with U) are checked; rows with no quantity or a fixed
        // unit price ("*" in F_3SW) need no price.
        if (part.empty() || part[0] != 'U' || group || Number(raw.Field(r, "F_QQTY")) == 0 ||
            Trimmed(raw.Field(r, "F_3SW")) == "*")
            continue;
        if (Number(raw.Field(r, "F_PRIC")) == 0 && Number(raw.Field(r, "F_MA0")) == 0 &&
            Number(raw.Field(r, "F_LA0")) == 0 && Number(raw.Field(r, "F_EQ0")) == 0)
            rows.insert(part + "\t" + std::to_string(std::lround(Number(raw.Field(r, "F_SEQ")))));
    }
    return rows;
}

// The errors are exactly the rows without a price.
TEST(CliCheck, ReportsExactlyTheUnpricedRowsOfTheCalculatedFixtures) {
    // Each fixture is calculated first, so check sees the amounts a calculation gives rather than
    // the amounts as handed out.
    for (const char* fixture : {"composite", "single", "old-layout"}) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        CopyFixture(fixture, dir.path());
        ASSERT_EQ(RunCli({"calc", dir.str(), "--all"}).status, 0);
        const CliRun r = RunCli({"check", dir.str()});
        std::set<std::string> found;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            // LEVEL, PART, F_SEQ, FIELD, MESSAGE
            std::vector<std::string> cells;
            std::istringstream in(line);
            for (std::string cell; std::getline(in, cell, '\t');)
                cells.push_back(cell);
            // Every line check prints must have exactly five tab-separated cells.
            ASSERT_EQ(cells.size(), 5u) << line;
            // Warnings are allowed only for negative amounts and are kept out of the compared set.
            if (cells[0] == "경고") { // negative quantities give negative amounts
                EXPECT_NE(cells[4].find("음수인 단가나 금액이 있습니다"), std::string::npos) << line;
                continue;
            }
            EXPECT_EQ(cells[0], "오류") << line;
            EXPECT_EQ(cells[3], "F_PRIC") << line;
            // insert reports false for a key already present, so a row named twice fails here.
            EXPECT_TRUE(found.insert(cells[1] + "\t" + cells[2]).second) << "twice: " << line;
        }
        const std::set<std::string> unpriced = UnpricedRows(dir / "BID.DBF");
        EXPECT_EQ(found, unpriced);
        // Check exits 1 exactly when some row lacks a price, and 0 when none does.
        EXPECT_EQ(r.status, unpriced.empty() ? 0 : 1) << r.err;
    }
}

TEST(CliCheck, ExitsTwoWhenItCannotCheck) {
    TempDir dir;
    // A directory without bid files and a missing directory argument both exit 2.
    EXPECT_EQ(RunCli({"check", dir.str()}).status, 2);
    EXPECT_EQ(RunCli({"check"}).status, 2);
    CopyFixture("composite", dir.path());
    // A table cut to a few bytes cannot be read; the run exits 2 and prints no partial rows to
    // standard output.
    WriteFileBytes(dir / "BID.DBF", "short");
    const CliRun r = RunCli({"check", dir.str()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
}

TEST(CliHistory, ListsAndRestoresWhatWasSaved) {
    TempDir dir;
    CopyFixture("composite", dir.path());
    ASSERT_EQ(RunCli({"calc", dir.str(), "--all"}).status, 0);
    const std::string dbf = ReadFileBytes(dir / "BID.DBF"), mem = ReadFileBytes(dir / "BID.MEM");
    std::string saved;
    {
        // The block destroys the recorder and the session before the program runs, so only the
        // saved files are left between them.
        MessageRecorder messages;
        BidSession session;
        session.dataDir = dir.str();
        // The returned id names the saved entry; it is empty when nothing was saved.
        saved = SaveBeforeBulkChange(session, {"adjust", "금액 조정"});
        ASSERT_FALSE(saved.empty());
    }
    // Changing CMN_IPMT after the save makes sure restore really puts back the saved bytes; the
    // value 5 also shows up later in history.
    SetMemVar(dir.path(), "CMN_IPMT", "5", 'N');

    CliRun r = RunCli({"history", dir.str()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each history line begins with the entry's id and a tab, and the saved entry comes first.
    EXPECT_EQ(r.out.substr(0, saved.size() + 1), saved + "\t");
    // The entry carries its label and the total at save time, 1522718801 for the calculated
    // composite bid.
    EXPECT_NE(r.out.find("\t금액 조정\t1522718801\t\n"), std::string::npos) << r.out;

    r = RunCli({"restore", dir.str(), saved});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), dbf);
    EXPECT_EQ(ReadFileBytes(dir / "BID.MEM"), mem);
    r = RunCli({"history", dir.str()});
    // Restore adds a second entry of its own, holding the total 5 that was in place before the
    // restore.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_NE(r.out.find("\t되돌리기\t5\t\n"), std::string::npos) << r.out;

    // An id that names no saved entry fails with status 1 and says so.
    r = RunCli({"restore", dir.str(), "20250101T000000.000Z-none"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("없습니다"), std::string::npos) << r.err;
}

} // namespace
