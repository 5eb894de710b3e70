// zelbid-cli dump, run as the separate program it is, against the bids of another xBase tool.
#include "data/code_page.h"
#include "tests/support/bill_rows.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zel {
namespace {

using test::RawDbf;
using test::TempDir;

// zelbid-cli dump with these arguments.
test::CliRun Dump(std::vector<std::string> args) {
    // The arguments are taken by value, so putting the command name in front leaves the caller's
    // vector untouched.
    args.insert(args.begin(), "dump");
    return test::RunCli(args);
}

// The lines dump must print for these records, built from the raw bytes.
std::string Expected(const RawDbf& raw, const std::vector<std::uint32_t>& recs) {
    // Header is RECNO followed by every field name in the table's own order, all tab-separated.
    std::string out = "RECNO";
    for (const auto& f : raw.fields)
        out += "\t" + f.name;
    out += "\n";
    for (std::uint32_t r : recs) {
        out += std::to_string(r);
        for (const auto& f : raw.fields) {
            std::string v = raw.Field(r, f.name);
            // Trailing padding is dropped and the text converted from CP949 to UTF-8, as dump
            // prints it; texts holding tabs or newlines would need escaping this builder does not
            // do.
            v.erase(v.find_last_not_of(' ') + 1);
            out += "\t" + Cp949ToUtf8(v);
        }
        out += "\n";
    }
    return out;
}

TEST(CliDump, PrintsRowsInOrderAndFilterWithoutTouchingTheTable) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    const std::string before = test::ReadFileBytes(dir / "BID.DBF");
    RawDbf raw = RawDbf::Load(dir / "BID.DBF");
    // The lower-case name must still reach BID.DBF, and must not leave an index behind under
    // either spelling.
    const std::string file = dir.str() + "/bid.dbf";

    std::vector<std::uint32_t> all;
    // Every record number from 1 to the header's count, so the first run expects the whole table
    // in physical order.
    for (std::uint32_t r = 1; r <= raw.count; ++r)
        all.push_back(r);
    test::CliRun r = Dump({file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Expected(raw, all));

    // The key is the part followed by the sequence padded to six characters, so rows sort by part
    // and then by number; the filter keeps T parts and U1.
    r = Dump({file, "--order", "F_PART + str(F_Seq,6)", "--filter",
              "SubStr(F_PART,1,1)=\"T\" .or. F_PART=\"U1\""});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::uint32_t> expected = {20, 21, 22, 23, 24, 64};
    // Only the head is compared: output must begin with the header and these six rows, and later
    // rows are not checked.
    std::string head = r.out.substr(0, Expected(raw, expected).size());
    EXPECT_EQ(head, Expected(raw, expected));

    // String = compares exactly here, so "U" matches no U1, U2 or U3 row and only the header is
    // printed.
    r = Dump({file, "--filter", "F_PART=\"U\""}); // the exact rule: no U1, U2, U3 rows
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Expected(raw, {}));

    // Filtering and ordering leave the table byte-identical and create no index file.
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "BID.CDX"));
    EXPECT_FALSE(std::filesystem::exists(dir / "bid.CDX"));
}

TEST(CliDump, HidesDeletedRowsAndOrdersEqualKeysByRecord) {
    TempDir dir;
    // Records 1 and 3 share the key U1/2, record 4 has U1/1, and record 2 has U1/1 but is deleted.
    test::WriteBill(dir / "T.DBF",
                    {test::Row{"U1", 2, "1"}.Des("b").Qty(1),
                     test::Row{"U1", 1, "1"}.Des("a").Qty(1).Deleted(),
                     test::Row{"U1", 2, "1"}.Des("c").Qty(1), test::Row{"U1", 1, "1"}.Des("d").Qty(1)});
    RawDbf raw = RawDbf::Load(dir / "T.DBF");
    test::CliRun r = Dump({dir.str() + "/T.DBF", "--order", "F_PART + str(F_Seq,6)"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Record 4 sorts first on its smaller sequence, records 1 and 3 follow in record order since
    // their keys are equal, and deleted record 2 is absent.
    EXPECT_EQ(r.out, Expected(raw, {4, 1, 3}));
}

// Texts that hold the separators of a format stay one field of one row in every format, and JSON
// gives numbers as numbers, blank numbers as null.
TEST(CliDump, EscapesTextsForEachFormat) {
    TempDir dir;
    // The first row carries a tab, backslash, quote, comma, CR and LF; the second row has Korean
    // text and no quantity.
    test::WriteBill(dir / "T.DBF", {test::Row{"U1", 1, "1"}.Des("a\tb\\c\"d,e").Size("x\ry\nz").Qty(2.5).Pric(-1200),
                                   test::Row{"U1", 2, "1"}.Des("도로")});
    const std::string table = dir.str() + "/T.DBF";
    const test::CliRun tsv = Dump({table});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    // Header plus two rows: no raw line break from the texts may reach TSV.
    EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), 3) << tsv.out;
    // TSV writes tab, backslash, CR and LF as \t, \\, \r and \n, and leaves quotes and commas as
    // they are.
    EXPECT_NE(tsv.out.find("\ta\\tb\\\\c\"d,e\tx\\ry\\nz\t"), std::string::npos) << tsv.out;

    const test::CliRun csv = Dump({table, "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("RECNO,F_SEQ,F_LVL,", 0), 0u) << csv.out;
    // CSV ends lines with CRLF, and a numeric field keeps the leading padding it has in the table
    // (F_SEQ "     1").
    EXPECT_NE(csv.out.find(",F_PART\r\n1,     1,1,,"), std::string::npos) << csv.out;
    // A CSV text holding separators is quoted whole, inner quotes doubled, and CR and LF are kept
    // inside the quotes.
    EXPECT_NE(csv.out.find(",\"a\tb\\c\"\"d,e\",\"x\ry\nz\","), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find(",도로,"), std::string::npos) << csv.out;

    const test::CliRun json = Dump({table, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // JSON is an array with one object per line; F_SEQ is a number while F_LVL, a character field,
    // stays a string.
    EXPECT_EQ(json.out.rfind("[\n{\"RECNO\":1,\"F_SEQ\":1,\"F_LVL\":\"1\",", 0), 0u) << json.out;
    EXPECT_EQ(json.out.substr(json.out.size() - 4), "}\n]\n");
    // The quantity keeps the field's three decimals, and the second row's blank quantity becomes
    // null.
    for (const char* part : {"\"F_DES\":\"a\\tb\\\\c\\\"d,e\"", "\"F_SIZE\":\"x\\ry\\nz\"",
                             "\"F_QQTY\":2.500,", "\"F_PRIC\":-1200", "},\n{\"RECNO\":2,", "\"F_DES\":\"도로\"",
                             "\"F_QQTY\":null"})
        EXPECT_NE(json.out.find(part), std::string::npos) << part << "\n" << json.out;

    const test::CliRun empty = Dump({table, "--filter", "F_PART=\"X\"", "--format", "json"});
    // With no matching row, JSON still prints a valid empty array.
    EXPECT_EQ(empty.out, "[\n]\n");
}

TEST(CliDump, ErrorsAreOneLineAndExitOne) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    std::string bytes = test::ReadFileBytes(dir / "BID.DBF");
    // The cut copy keeps the header but loses most records, and dump must say so instead of
    // printing what fits.
    test::WriteFileBytes(dir / "CUT.DBF", bytes.substr(0, 2000));
    const std::string bid = dir.str() + "/BID.DBF";
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{dir.str() + "/NONE.DBF"}, dir.str() + "/NONE.DBF: 화일이 없습니다"},
        {{dir.str() + "/CUT.DBF"},
         "CUT.DBF: 머리의 레코드 수는 42개인데 화일에는 레코드가 5개만 들어 있습니다"},
        {{bid, "--filter", "F_PART"},
         "Invalid Query Expression  F_PART " + dir.str() + "/BID.DBF: 조건식의 결과가 참/거짓이 아닙니다"},
        // Nesting deep enough to overflow a recursive parser's stack is refused with a message.
        {{bid, "--filter", std::string(3812, '(') + "F_PART=\"U\"" + std::string(3812, ')')},
         "식이 너무 깊게 중첩되어 있습니다"},
        {{bid, "--order", "F_NONE"}, "Invalid Index Expression"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        test::CliRun r = Dump(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Every error is exactly one line ending in LF, with no CR anywhere.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find('\r'), std::string::npos);
    }
}

} // namespace
} // namespace zel
