// The spreadsheet exchange in the core: reading sheets (XLSX parts built here with libzip, CSV in
// its encodings), the matching of offers to bill rows, and applying a plan all or none.
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "exchange/bill_sheet.h"
#include "exchange/price_import.h"
#include "exchange/price_source.h"
#include "exchange/sheet_export.h"
#include "exchange/sheet_reading.h"
#include "tests/support/bill_rows.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

using namespace zel;
using zel::test::Row;

// A workbook made of the given parts (name -> XML), as small as a reader must still accept.
void WriteZip(const std::filesystem::path& path, const std::map<std::string, std::string>& parts) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, xml] : parts) {
        zip_source_t* s = zip_source_buffer(z, xml.data(), xml.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// A workbook with one sheet "가격" of these rows (cells as XML) and these shared strings.
void WriteWorkbook(const std::filesystem::path& path, const std::string& rowsXml,
                   const std::vector<std::string>& shared = {}) {
    std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const std::string& s : shared)
        sst += "<si><t>" + s + "</t></si>";
    sst += "</sst>";
    WriteZip(path,
             {{"xl/workbook.xml",
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
               "<sheet name=\"가격\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels",
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId7\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "worksheet\" Target=\"worksheets/data.xml\"/>"
               "<Relationship Id=\"rId8\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
              {"xl/strings.xml", sst},
              {"xl/worksheets/data.xml",
               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                   rowsXml + "</sheetData></worksheet>"}});
}

// The header row every sheet below starts with: 공종명 규격 단위 단가 in A..D (inline strings).
const std::string kHeader = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>공종명</t></is></c>"
                            "<c r=\"B1\" t=\"inlineStr\"><is><t>규 격</t></is></c>"
                            "<c r=\"C1\" t=\"inlineStr\"><is><t>단위</t></is></c>"
                            "<c r=\"D1\" t=\"inlineStr\"><is><t>단가</t></is></c></row>";

TEST(SheetReading, WorkbookCellsByReferenceSharedAndInlineStringsAndCachedValues) {
    test::TempDir dir;
    // Row 3 skips column B and is written before row 2 is missing: cells land by their references;
    // rich text runs join, the phonetic run is left out; a formula counts by its saved value.
    WriteWorkbook(dir / "a.xlsx",
                  kHeader + "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c><c r=\"C3\" t=\"s\"><v>1</v></c>"
                            "<c r=\"D3\"><f>1000*2</f><v>2000</v></c></row>"
                            "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><r><t>철</t></r><r><t>근</t></r>"
                            "<rPh><t>x</t></rPh></is></c><c r=\"D4\" t=\"str\"><f>A4</f><v>글</v></c></row>",
                  {"콘크리트 타설", "m3"});
    const SheetGrid g = ReadSheetFile((dir / "a.xlsx").string());
    EXPECT_EQ(g.sheetName, "가격");
    EXPECT_EQ(g.Cell(0, 1).text, "규 격");
    EXPECT_EQ(g.Cell(1, 0).kind, SheetCell::Kind::Empty);
    EXPECT_EQ(g.Cell(2, 0).text, "콘크리트 타설");
    EXPECT_EQ(g.Cell(2, 1).kind, SheetCell::Kind::Empty);
    EXPECT_EQ(g.Cell(2, 2).text, "m3");
    EXPECT_EQ(g.Cell(2, 3).kind, SheetCell::Kind::Number);
    EXPECT_EQ(g.Cell(2, 3).number, 2000);
    EXPECT_EQ(g.Cell(3, 0).text, "철근");
    EXPECT_EQ(g.Cell(3, 3).text, "글");
}

TEST(SheetReading, CsvInItsEncodingsAndSeparators) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8 with BOM, CRLF", "\xEF\xBB\xBF공종명,규격\r\n\"철근, 가공\",\"HD \"\"13\"\"\"\r\n"},
        {"UTF-8 without BOM", "공종명,규격\n\"철근, 가공\",\"HD \"\"13\"\"\"\n"},
        {"CP949", "\xB0\xF8\xC1\xBE\xB8\xED,\xB1\xD4\xB0\xDD\n\"\xC3\xB6\xB1\xD9, \xB0\xA1\xB0\xF8\",\"HD "
                  "\"\"13\"\"\"\n"},
        {"tabs", "공종명\t규격\n철근, 가공\tHD \"13\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SheetGrid g = ParseCsvSheet(c.bytes, "a.csv");
        ASSERT_EQ(g.rows.size(), 2u);
        EXPECT_EQ(g.Cell(0, 0).text, "공종명");
        EXPECT_EQ(g.Cell(1, 0).text, "철근, 가공");
        EXPECT_EQ(g.Cell(1, 1).text, "HD \"13\"");
    }
    // A quoted field may hold a line break; an unclosed quote names its line.
    EXPECT_EQ(ParseCsvSheet("a\n\"x\ny\",b\n", "a.csv").Cell(1, 0).text, "x\ny");
    try {
        ParseCsvSheet("a\nb\n\"x,y\n", "a.csv");
        FAIL();
    } catch (const SheetReadError& e) {
        EXPECT_NE(std::string(e.what()).find("3행: 따옴표가 닫히지 않았습니다"), std::string::npos)
            << e.what();
    }
}

// Files that are no sheet of prices, and cells that cannot be taken: each named in the message.
TEST(SheetReading, BadFilesAndCellsAreNamed) {
    test::TempDir dir;
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        std::string message; // of the error thrown, or of the first error of the offers
    };
    const Case cases[] = {
        {"a binary file", [](auto& p) { test::WriteFileBytes(p, std::string("\x00\x01\x02 abc", 7)); },
         "XLSX 또는 CSV 파일이 아닙니다"},
        {"a damaged archive",
         [](auto& p) {
             WriteWorkbook(p, kHeader);
             std::string bytes = test::ReadFileBytes(p);
             test::WriteFileBytes(p, bytes.substr(0, bytes.size() / 2));
         },
         "손상된 ZIP 파일"},
        {"no header",
         [](auto& p) {
             WriteWorkbook(p, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>이름</t></is></c></row>");
         },
         "시트 '가격'에서 제목 행을 찾을 수 없습니다"},
        {"text in a price cell",
         [](auto& p) { test::WriteFileBytes(p, "공종명,규격,단위,단가\n철근,HD13,ton,많이\n"); },
         "셀 D2: 합계 단가가 숫자가 아닙니다 ('많이')"},
        {"a negative price",
         [](auto& p) { test::WriteFileBytes(p, "공종명,규격,단위,단가\n철근,HD13,ton,-5\n"); },
         "셀 D2: 음수 단가는 가져올 수 없습니다"},
        {"a price beyond the limit",
         [](auto& p) { test::WriteFileBytes(p, "공종명,규격,단위,단가\n철근,HD13,ton,1000000000000\n"); },
         "셀 D2: 단가가 999,999,999,999원을 넘습니다"},
        {"a fraction of a won",
         [](auto& p) { test::WriteFileBytes(p, "공종명,규격,단위,단가\n철근,HD13,ton,10.5\n"); },
         "셀 D2: 단가는 원 단위의 정수여야 합니다"},
        {"a formula without its value",
         [](auto& p) {
             WriteWorkbook(p, kHeader + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>철근</t></is></c>"
                                        "<c r=\"D2\"><f>B2*3</f></c></row>");
         },
         "시트 '가격' 셀 D2: 수식의 값이 저장되어 있지 않습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path =
            dir / (std::string(c.what) + (std::string(c.message).find("셀 D2: ") == 0 ? ".csv" : ".xlsx"));
        c.make(path);
        std::string message;
        try {
            const PriceSource source = PriceSourceFromSheet(ReadSheetFile(path.string()));
            ASSERT_FALSE(source.errors.empty());
            message = source.errors[0];
        } catch (const SheetReadError& e) {
            message = e.what();
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // A part of the workbook larger than allowed is refused before it is unpacked whole.
    WriteWorkbook(dir / "big.xlsx", kHeader + std::string(5000, ' '));
    try {
        ReadSheetFile((dir / "big.xlsx").string(), 4000);
        FAIL();
    } catch (const SheetReadError& e) {
        EXPECT_NE(std::string(e.what()).find("너무 큽니다"), std::string::npos) << e.what();
    }
}

// A bill row for the plans below.
BillSheetRow Item(const char* part, long seq, std::string name, std::string size, std::string unit,
                  double qty, double price = 0) {
    BillSheetRow r;
    r.recNo = seq;
    r.partCode = part;
    r.seq = seq;
    r.level = "2";
    r.name = std::move(name), r.size = std::move(size), r.unit = std::move(unit);
    r.qty = qty;
    r.unitPrice = r.materialPrice = price;
    r.kind = 3;
    return r;
}

PriceOffer Offer(std::string where, std::string name, std::string size, std::string unit, long double price) {
    PriceOffer o;
    o.where = std::move(where);
    o.name = std::move(name), o.size = std::move(size), o.unit = std::move(unit);
    o.unitPrice = price;
    return o;
}

TEST(ImportPlan, MatchesByKeyOrByTextsAndListsWhatItCannotTake) {
    BillSheet bill;
    bill.rows = {
        Item("U1", 1, "철근 가공", "HD13", "ton", 2),
        Item("U1", 2, "레미콘", "25-24-15", "m3", 10, 500),
        Item("U2", 1, "철근 가공", "HD13", "ton", 3), // the same item in another part
        Item("U2", 2, "거푸집", "합판", "M2", 4, 700),
        Item("U2", 3, "비계", "강관", "M2", 5, 900), // fixed price
        Item("U2", 4, "토공", "", "", 0),            // a group row
        Item("U2", 5, "잔토처리", "5km", "m3", 1e9), // a large quantity
        Item("U2", 6, "도장", "2회", "M2", 1),       // left unpriced
    };
    bill.rows[4].fixedPrice = true;
    bill.rows[5].kind = 1;
    PriceSource source;
    source.label = "가격.xlsx";
    source.offers = {
        Offer("2행", "  철근   가공 ", "HD13", "ton", 1200), // blanks collapsed: both parts
        Offer("3행", "레미콘", "25-24-15", "m3", 500),       // as it is
        Offer("4행", "거푸집", "합판", "M2", 800),
        Offer("5행", "거푸집", "합판", "M2", 810), // the same texts, another price
        Offer("6행", "비계", "강관", "M2", 950),
        Offer("7행", "토공", "", "", 100),
        Offer("8행", "없는 공종", "", "식", 5),
        Offer("9행", "잔토처리", "5km", "m3", 1000), // 10^12 won: beyond the limit
    };
    PriceOffer keyed = Offer("10행", "레미콘", "25-24-15", "m3", 510);
    keyed.keyed = true, keyed.partCode = "U1", keyed.seq = 2;
    PriceOffer wrongTexts = Offer("11행", "레미콘", "25-21-15", "m3", 520);
    wrongTexts.keyed = true, wrongTexts.partCode = "U1", wrongTexts.seq = 2;
    PriceOffer noRow = Offer("12행", "레미콘", "25-24-15", "m3", 530);
    noRow.keyed = true, noRow.partCode = "U9", noRow.seq = 1;
    source.offers.push_back(keyed);
    source.offers.push_back(wrongTexts);
    source.offers.push_back(noRow);

    const ImportPlan plan = PlanImport(bill, source);
    std::vector<std::string> changes;
    for (const PriceChange& c : plan.changes)
        changes.push_back(c.partCode + " " + std::to_string(c.seq) + " " + PriceText(c.oldPrice) + ">" +
                          PriceText(c.newPrice));
    EXPECT_EQ(changes, (std::vector<std::string>{"U1 1 0>1,200", "U2 1 0>1,200", "U2 2 700>800"}));
    EXPECT_EQ(plan.unchanged, 1); // 레미콘 by its texts; the keyed 510 for it comes second
    std::vector<std::string> conflicts, unmatched, unpriced;
    for (const ImportConflict& c : plan.conflicts)
        conflicts.push_back(c.where);
    for (const UnmatchedOffer& u : plan.unmatched)
        unmatched.push_back(u.where);
    for (const UnpricedRow& u : plan.unpriced)
        unpriced.push_back(u.partCode + " " + std::to_string(u.seq));
    EXPECT_EQ(conflicts, (std::vector<std::string>{"5행", "6행", "10행", "11행"}));
    EXPECT_EQ(unmatched, (std::vector<std::string>{"8행", "12행"}));
    EXPECT_EQ(unpriced, (std::vector<std::string>{"U2 5", "U2 6"}));
    ASSERT_EQ(plan.errors.size(), 1u);
    EXPECT_NE(plan.errors[0].find("9행: U2 5 잔토처리"), std::string::npos) << plan.errors[0];
    EXPECT_NE(plan.errors[0].find("금액이 1조원을 초과했습니다."), std::string::npos) << plan.errors[0];
    EXPECT_FALSE(plan.CanApply());
}

// 30,000 bill rows and 30,000 lines of one and the same item: the first line prices every row, each
// other line with another price is one conflict (and the plan is made in linear time).
TEST(ImportPlan, ThirtyThousandIdenticalNames) {
    constexpr int n = 30000;
    BillSheet bill;
    PriceSource source;
    for (int i = 0; i < n; ++i) {
        bill.rows.push_back(Item("U1", i + 1, "거푸집", "합판", "M2", 1));
        source.offers.push_back(Offer(std::to_string(i + 2) + "행", "거푸집", "합판", "M2", 100 + i % 2));
    }
    const ImportPlan plan = PlanImport(bill, source);
    EXPECT_EQ(plan.changes.size(), std::size_t(n));
    EXPECT_EQ(plan.changes.back().newPrice, 100);
    EXPECT_EQ(plan.conflicts.size(), std::size_t(n / 2));
    EXPECT_TRUE(plan.unpriced.empty());
}

TEST(ImportPlan, TotalAndSplitOfOneRow) {
    struct Case {
        const char* what;
        std::array<long double, 3> split;
        long double total;
        bool conflict;
        bool split_taken;
        long double price;
    };
    // The row holds the split 600 / 300 / 100 (total 1,000).
    const Case cases[] = {
        {"split and total agree", {700, 300, 100}, 1100, false, true, 1100},
        {"the total changed, the row's split beside it", {600, 300, 100}, 1200, false, false, 1200},
        {"the total changed, no split in the sheet", {0, 0, 0}, 1300, false, false, 1300},
        {"both changed and disagreeing", {650, 300, 100}, 1200, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BillSheet bill;
        bill.rows = {Item("U", 1, "방수", "", "M2", 2, 1000)};
        bill.rows[0].materialPrice = 600, bill.rows[0].labourPrice = 300, bill.rows[0].expensePrice = 100;
        PriceSource source;
        PriceOffer o = Offer("2행", "방수", "", "M2", c.total);
        o.split = c.split;
        source.offers = {o};
        const ImportPlan plan = PlanImport(bill, source);
        ASSERT_EQ(plan.conflicts.size(), c.conflict ? 1u : 0u);
        if (c.conflict) continue;
        ASSERT_EQ(plan.changes.size(), 1u);
        EXPECT_EQ(plan.changes[0].split, c.split_taken);
        EXPECT_EQ(plan.changes[0].newPrice, c.price);
    }
}

// A bid of one part written through the engine, started as the program starts it.
struct SmallBid {
    test::TempDir dir;
    BidSession session;
    SmallBid() {
        test::WriteBill(
            dir / "BID.DBF",
            {Row{"U", 1, "1"}.Nlvl("2").Des("토공").MissingNumbersAsZero(),
             Row{"U", 2, "2"}.Nlvl("2").Des("터파기").Size("보통").Unit("m3").Qty(2.5).MissingNumbersAsZero(),
             Row{"U", 3, "2"}
                 .Nlvl("2")
                 .Des("되메우기")
                 .Unit("m3")
                 .Qty(3)
                 .Pric(100)
                 .Ma0(100)
                 .MissingNumbersAsZero(),
             Row{"U", 4, "2"}.Nlvl("2").Des("잔토처리").Unit("m3").Qty(1.5).MissingNumbersAsZero()});
        test::WriteBidMem(dir.path(), "1");
        test::MessageRecorder quiet;
        if (!RunStartup(session, dir.str())) throw std::runtime_error("start-up failed");
    }
    ImportPlan Plan(const std::string& csv) {
        test::WriteFileBytes(dir / "prices.csv", csv);
        return PlanImport(ReadBillSheet(*session.table, session.workType),
                          PriceSourceFromSheet(ReadSheetFile((dir / "prices.csv").string())));
    }
    std::vector<double> Prices() {
        std::vector<double> v;
        TZelTable& t = *session.table;
        for (long r = 1; r <= t.RecCount(); ++r) {
            t.Go(r);
            v.push_back(t.GetDouble("F_PRIC"));
            v.push_back(t.GetDouble("F_COST"));
        }
        return v;
    }
};

TEST(ImportApply, BooksEveryRowAndCalculatesOrPutsEveryPriceBack) {
    const std::string csv = "공종명,규격,단위,단가\n터파기,보통,m3,1001\n되메우기,,m3,200\n잔토처리,,m3,3\n";
    {
        SmallBid bid;
        const ImportPlan plan = bid.Plan(csv);
        ASSERT_TRUE(plan.CanApply());
        test::MessageRecorder quiet;
        const ImportResult r = ApplyImport(bid.session, plan);
        EXPECT_EQ(r.changedRows, 3);
        EXPECT_TRUE(r.calculation.ok);
        // 2.5 x 1001 = 2502.5 cut to 2502; the group row sums its children: 2502 + 600 + 4.
        EXPECT_EQ(bid.Prices(), (std::vector<double>{0, 3106, 1001, 2502, 200, 600, 3, 4}));
        EXPECT_EQ(r.calculation.grandTotal, 3106);
    }
    {
        // The third row is no longer what the plan saw: the two rows booked before it get their
        // prices back, in the table and in the file.
        SmallBid bid;
        ImportPlan plan = bid.Plan(csv);
        const std::vector<double> before = bid.Prices();
        plan.changes[2].seq = 99;
        EXPECT_THROW(ApplyImport(bid.session, plan), std::runtime_error);
        EXPECT_EQ(bid.Prices(), before);
        bid.session.table->Close();
        BidSession again;
        test::MessageRecorder quiet;
        ASSERT_TRUE(RunStartup(again, bid.dir.str()));
        bid.session.table = std::move(again.table);
        EXPECT_EQ(bid.Prices(), before);
    }
    {
        // A full disk: the bill cannot be saved for undo, so no row is booked (a full disk while
        // the rows are written is the batch booking's own case).
        SmallBid bid;
        const ImportPlan plan = bid.Plan(csv);
        const std::string bytes = test::ReadFileBytes(bid.dir / "BID.DBF");
        {
            const test::DiskFullAfter full(0);
            test::MessageRecorder told;
            EXPECT_EQ(ApplyImport(bid.session, plan).undoEntry, "");
            EXPECT_FALSE(told.messages.empty());
        }
        bid.session.table->Close();
        EXPECT_EQ(test::ReadFileBytes(bid.dir / "BID.DBF"), bytes);
    }
}

TEST(SheetExport, CsvQuotesAndNumbers) {
    BillSheet sheet;
    BillSheetRow r = Item("U1", 7, "철근, \"가공\"", "HD13", "ton", 2.5, 1001);
    r.level = "3";
    r.amount = 2502;
    r.fixedPrice = true;
    sheet.rows = {r};
    const std::string csv = BillSheetCsv(sheet);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    const std::size_t line2 = csv.find("\r\n") + 2;
    EXPECT_EQ(csv.substr(line2),
              ",3,\"   철근, \"\"가공\"\"\",HD13,ton,2.5,1001,0,0,1001,0,0,0,2502,,*,U1,7\r\n");
    // And it reads back as the import reads it.
    const SheetGrid g = ParseCsvSheet(csv, "x.csv");
    EXPECT_EQ(g.Cell(1, 2).text, "   철근, \"가공\"");
    EXPECT_EQ(g.Cell(0, 17).text, "F_SEQ");
}

// The window program runs under the user's locale; one with a decimal comma must not reach the
// numbers of the workbook (2.5 written as "2,5" is no number to any reader).
TEST(SheetExport, WorkbookNumbersWhateverTheLocale) {
    test::TempDir dir;
    const test::CliRun made =
        test::RunProgram("localedef", {"-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()});
    if (made.status != 0)
        GTEST_SKIP() << "no German locale can be made here: " << made.err;
    ::setenv("LOCPATH", dir.str().c_str(), 1);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    BillSheet sheet;
    sheet.rows = {Item("U", 1, "터파기", "", "m3", 2.5, 1001)};
    if (german)
        WriteBillSheet(sheet, (dir / "out.xlsx").string(), SheetFormat::Xlsx);
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    if (!german)
        GTEST_SKIP() << "the German locale made here cannot be used";
    const SheetGrid g = ReadSheetFile((dir / "out.xlsx").string());
    EXPECT_EQ(g.Cell(1, 5).number, 2.5);
    EXPECT_EQ(g.Cell(1, 9).number, 1001);
}

} // namespace
