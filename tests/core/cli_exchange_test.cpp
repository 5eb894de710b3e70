// zelbid-cli export and import, run as the separate program it is, on copies of the bids written by
// another xBase tool. The round trip changes prices in the exported workbook with another program
// (Python's openpyxl) and must give exactly the bill that typing those prices gives.
#include "bill/calculation.h"
#include "bill/price_booking.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/mem_file.h"
#include "exchange/bid_reading.h"
#include "exchange/bill_sheet.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include <unistd.h>

namespace {

using namespace zel;
using test::CliRun;
using test::RunCli;

// Sets cells of the sheet "내역" by caption: each change is "row:caption=value".
constexpr const char* kEditScript = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book["내역"]
cols = {c.value: c.column for c in sheet[1]}
for change in sys.argv[3:]:
    row, rest = change.split(":", 1)
    caption, value = rest.split("=", 1)
    sheet.cell(int(row), cols[caption]).value = int(value)
book.save(sys.argv[2])
)";

struct Typed {
    std::size_t row; // index into the bill sheet's rows
    bool split;
    long double m, l, e; // the split, or m alone as the one price
};

TEST(CliExchange, RoundTripThroughAnotherProgramGivesTheTypedBill) {
    test::TempDir dir;
    test::CopyFixture("composite", dir / "imported");
    test::CopyFixture("composite", dir / "typed");
    test::WriteFileBytes(dir / "edit.py", kEditScript);

    const CliRun exported = RunCli({"export", (dir / "imported").string(), (dir / "bill.xlsx").string()});
    ASSERT_EQ(exported.status, 0) << exported.err;

    // Rows that take a price, from parts 1 and 3: some get one price, some a split.
    BillSheet sheet =
        ReadBillSheet(*ReadBidForReading((dir / "imported").string()).bill, WorkType::Composite);
    std::vector<Typed> typed;
    for (std::size_t i = 0; i < sheet.rows.size() && typed.size() < 8; ++i) {
        const BillSheetRow& r = sheet.rows[i];
        if (r.kind != 3 || r.fixedPrice || r.partCode == "U2") continue;
        const long long base = 1000 + 37 * static_cast<long long>(typed.size());
        typed.push_back(typed.size() % 2 ? Typed{i, true, 1.0L * base, base / 2 + 1.0L, 7}
                                         : Typed{i, false, 1.0L * base, 0, 0});
    }
    ASSERT_EQ(typed.size(), 8u);
    std::vector<std::string> args = {(dir / "edit.py").string(), (dir / "bill.xlsx").string(),
                                     (dir / "edited.xlsx").string()};
    auto set = [&](std::size_t row, const char* caption, long double v) {
        args.push_back(std::to_string(row + 2) + ":" + caption + "=" +
                       std::to_string(static_cast<long long>(v)));
    };
    for (const Typed& t : typed) {
        set(t.row, "합계 단가", t.split ? t.m + t.l + t.e : t.m);
        if (t.split) {
            set(t.row, "재료비 단가", t.m);
            set(t.row, "노무비 단가", t.l);
            set(t.row, "경비 단가", t.e);
        }
    }
    const CliRun edited = test::RunProgram("/usr/bin/python3", args);
    ASSERT_EQ(edited.status, 0) << edited.err;

    const CliRun dry =
        RunCli({"import", (dir / "imported").string(), (dir / "edited.xlsx").string(), "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("단가를 넣을 행: 8\n"), std::string::npos) << dry.out;
    EXPECT_EQ(test::ReadFileBytes(dir / "imported" / "BID.DBF"), test::FixtureBytes("composite"));

    const CliRun imported = RunCli({"import", (dir / "imported").string(), (dir / "edited.xlsx").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("8행의 단가를 가져왔습니다."), std::string::npos) << imported.out;

    // The same prices typed into the other copy, then its changed parts calculated.
    {
        test::MessageRecorder quiet;
        BidSession s;
        ASSERT_TRUE(RunStartup(s, (dir / "typed").string()));
        for (const Typed& t : typed) {
            s.table->Go(sheet.rows[t.row].recNo);
            if (t.split)
                ApplyCostSplit(*s.table, t.m, t.l, t.e);
            else
                ApplyUnitPrice(*s.table, t.m);
        }
        std::set<std::string> parts;
        for (const Typed& t : typed)
            parts.insert(sheet.rows[t.row].partCode.substr(1));
        for (const std::string& part : parts) {
            s.currentPart = part;
            ASSERT_TRUE(CalculateCurrentPart(s).ok);
        }
        s.table->Close();
    }
    // Record by record (readable where they differ), then byte for byte.
    const CliRun a = RunCli({"dump", (dir / "imported" / "BID.DBF").string()});
    const CliRun b = RunCli({"dump", (dir / "typed" / "BID.DBF").string()});
    ASSERT_EQ(a.status, 0);
    std::istringstream la(a.out), lb(b.out);
    for (std::string x, y; std::getline(la, x) && std::getline(lb, y);)
        EXPECT_EQ(x, y);
    EXPECT_EQ(test::ReadFileBytes(dir / "imported" / "BID.DBF"),
              test::ReadFileBytes(dir / "typed" / "BID.DBF"));
    EXPECT_EQ(ReadMemVar((dir / "imported" / "BID.MEM").string(), "CMN_IPMT"),
              ReadMemVar((dir / "typed" / "BID.MEM").string(), "CMN_IPMT"));
}

TEST(CliExchange, ExportWritesNumbersKoreanAndTheSummaryWithoutTouchingTheBid) {
    test::TempDir dir;
    test::CopyFixture("composite", dir / "bid");
    ASSERT_EQ(RunCli({"export", (dir / "bid").string(), (dir / "out.xlsx").string()}).status, 0);
    ASSERT_EQ(RunCli({"export", (dir / "bid").string(), (dir / "out.csv").string()}).status, 0);
    EXPECT_EQ(test::ReadFileBytes(dir / "bid" / "BID.DBF"), test::FixtureBytes("composite"));

    // Read by another program: numbers are numbers, texts Korean, the summary holds values.
    test::WriteFileBytes(dir / "read.py", R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
bill, parts = book["내역"], book["총괄"]
print(book.sheetnames == ["내역", "총괄"], bill.freeze_panes)
row = [c.value for c in bill[2]]
print(all(isinstance(v, (int, float)) for v in row[5:14]), bill.cell(2, 6).number_format, bill.cell(2, 14).number_format)
last = parts.max_row
print(parts.cell(last, 2).value, parts.cell(last, 6).value == sum(parts.cell(r, 6).value for r in range(2, last)))
print(bill.cell(2, 17).value, bill.max_row)
)");
    const CliRun read =
        test::RunProgram("/usr/bin/python3", {(dir / "read.py").string(), (dir / "out.xlsx").string()});
    ASSERT_EQ(read.status, 0) << read.err;
    const BillSheet sheet =
        ReadBillSheet(*ReadBidForReading((dir / "bid").string()).bill, WorkType::Composite);
    EXPECT_EQ(read.out,
              "True A2\nTrue #,##0.000 #,##0\n합계 True\nU1 " + std::to_string(sheet.rows.size() + 1) + "\n");

    // The CSV holds the same rows, the first one in the export's columns.
    const std::string csv = test::ReadFileBytes(dir / "out.csv");
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF공종,Lvl,공종명,규격,단위,수량,재료비 단가", 0), 0u);
    EXPECT_NE(csv.find(",U1," + std::to_string(sheet.rows[0].seq) + "\r\n"), std::string::npos);
}

// LibreOffice, where it is installed, opens the workbook with numbers as numbers and Korean intact.
TEST(CliExchange, LibreOfficeReadsTheWorkbook) {
    if (::access("/usr/bin/soffice", X_OK) != 0) GTEST_SKIP() << "soffice is not installed";
    test::TempDir dir;
    test::CopyFixture("composite", dir / "bid");
    ASSERT_EQ(RunCli({"export", (dir / "bid").string(), (dir / "out.xlsx").string()}).status, 0);
    const CliRun office =
        test::RunProgram("soffice", {"--headless", "--convert-to", "csv", "--outdir",
                                     (dir / "office").string(), (dir / "out.xlsx").string()});
    ASSERT_EQ(office.status, 0) << office.err;
    const std::string converted = test::ReadFileBytes(dir / "office" / "out.csv");
    const BillSheet sheet =
        ReadBillSheet(*ReadBidForReading((dir / "bid").string()).bill, WorkType::Composite);
    EXPECT_NE(converted.find(sheet.rows[0].partName), std::string::npos);
    EXPECT_NE(converted.find(",U1," + std::to_string(sheet.rows[0].seq)), std::string::npos);
}

TEST(CliExchange, ImportFromAnEarlierBidAndRefusals) {
    test::TempDir dir;
    test::CopyFixture("composite", dir / "old");
    test::CopyFixture("composite", dir / "new");
    // The new bid without any price: the old one gives every item its price again.
    {
        test::MessageRecorder quiet;
        BidSession s;
        ASSERT_TRUE(RunStartup(s, (dir / "new").string()));
        for (s.table->GoTop(); !s.table->Eof(); s.table->Skip())
            if (s.table->GetString("F_PART")[0] == 'U' && s.table->GetDouble("F_QQTY") != 0 &&
                s.table->GetString("F_3SW")[0] != '*')
                ApplyUnitPrice(*s.table, 0);
        s.table->Close();
    }
    const CliRun dry =
        RunCli({"import", (dir / "new").string(), "--from-bid", (dir / "old").string(), "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err;
    const CliRun run = RunCli({"import", (dir / "new").string(), "--from-bid", (dir / "old").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("행의 단가를 가져왔습니다."), std::string::npos) << run.out;

    struct Case {
        std::vector<std::string> args;
        int status; // 2 a command line that cannot be read, 1 a failure
        std::string err;
    };
    const Case refusals[] = {
        {{"import", (dir / "new").string()}, 2, "usage: zelbid-cli import"},
        {{"import", (dir / "new").string(), (dir / "missing.csv").string()}, 1,
         "missing.csv' 파일을 열 수 없습니다"},
        {{"import", (dir / "new").string(), "--from-bid", (dir / "nowhere").string()}, 1, "BID.MEM"},
        {{"export", (dir / "new").string(), (dir / "out.txt").string()}, 2, "usage: zelbid-cli export"},
        {{"export", (dir / "new").string(), (dir / "no-such-dir" / "out.csv").string()}, 1,
         "파일을 쓸 수 없습니다"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(test::ArgsText(c.args));
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

} // namespace
