// The report tables: fields of each table, the rows each kind takes and the values it writes,
// paging into 18 lines with the total as the last line, the page limit of F_PAGE, the part key of
// both work types, and the bill left as it was on every path.
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/code_page.h"
#include "report/report_builders.h"
#include "report/report_state.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace zel {
namespace {

using test::Row;
using test::TempDir;

// A bill table in dir, opened as the program holds it: exclusively, ordered by part and sequence.
// A row's level is 1 and its numbers 0 unless given.
std::unique_ptr<TZelTable> MakeBill(const fs::path& dir, const std::vector<Row>& rows) {
    const fs::path path = dir / "BID.DBF";
    test::CreateBill(path);
    auto t = std::make_unique<TZelTable>();
    if (!t->OpenTableExclusive(dir.string(), "BID.DBF", "CDX"))
        throw std::runtime_error("cannot open " + path.string());
    std::vector<Row> given;
    for (const Row& r : rows) {
        // Unset numbers are stored as zero and a blank level as "1" before the rows are appended.
        given.push_back(r.MissingNumbersAsZero());
        if (given.back().lvl.empty()) given.back().lvl = "1";
    }
    {
        // The rows are appended while a TableCommand on the table is alive; the braces end it
        // before the index tag is built.
        TableCommand command(*t);
        test::AppendRows(*t, given);
    }
    // str(F_Seq,6) pads the sequence to six characters, so within a part sequence 10 sorts after 9
    // and not between 1 and 2.
    t->IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    // Order 1 is selected so the builders see the rows by part, then by sequence.
    t->SetOrder(1);
    t->GoTop();
    return t;
}

// One line of a report table: texts trimmed at the right and in UTF-8; numbers empty when blank.
struct Line {
    std::string des, size, unit, bigo;
    // An empty optional means the field is blank or absent, so a written 0 can be told apart from
    // nothing written.
    std::optional<double> qqty, pric, cost, ma0, ma, la0, la, eq0, eq;
    long page = 0;
};

std::optional<double> Number(TZelTable& t, const char* field) {
    // A field the table lacks (FieldNum 0), or one holding only blanks, gives no value; anything
    // else is parsed by GetDouble.
    if (t.FieldNum(field) == 0 || t.GetString(field).find_first_not_of(' ') == std::string::npos)
        return std::nullopt;
    return t.GetDouble(field);
}

std::string Text(TZelTable& t, const char* field) {
    std::string s = t.GetString(field);
    // For an all-blank field, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    // The conversion comes after trimming, so expectations can be written in UTF-8.
    return Cp949ToUtf8(s);
}

std::vector<Line> ReadReport(const fs::path& dir, const std::string& name) {
    TZelTable t;
    if (!t.OpenTable(dir.string(), name + ".DBF", "CDX"))
        throw std::runtime_error("cannot open " + name + ": " + t.LastError());
    std::vector<Line> lines;
    // The table is walked in its current order, from the top until Eof.
    for (t.GoTop(); !t.Eof(); t.Skip()) {
        Line l;
        l.des = Text(t, "F_DES");
        l.size = Text(t, "F_SIZE");
        l.unit = Text(t, "F_QUNIT");
        l.bigo = Text(t, "F_BIGO");
        l.qqty = Number(t, "F_QQTY");
        l.pric = Number(t, "F_PRIC");
        l.cost = Number(t, "F_COST");
        l.ma0 = Number(t, "F_MA0");
        l.ma = Number(t, "F_MA");
        l.la0 = Number(t, "F_LA0");
        l.la = Number(t, "F_LA");
        l.eq0 = Number(t, "F_EQ0");
        l.eq = Number(t, "F_EQ");
        l.page = static_cast<long>(t.GetInteger("F_PAGE"));
        lines.push_back(l);
    }
    return lines;
}

// The lines before the fillers and the total line.
std::vector<Line> DataLines(const std::vector<Line>& lines) {
    std::vector<Line> out;
    // i + 1 < size leaves out the last line, the total, and also handles an empty list without the
    // unsigned wrap that size() - 1 would cause. Lines with an empty F_DES are fillers and are
    // dropped.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i].des.empty()) out.push_back(lines[i]);
    return out;
}

// A composite bill: summary rows of parts 1 and 2, rows of both parts (part 1 appended out of
// order, so the index order shows), and a level-0 row.
std::vector<Row> CompositeRows() {
    // T1 is appended after T2, and the U1 rows out of sequence order, so only the index can put
    // them in order. The remarks give "*" at different places, and one row is unmarked, for the
    // statement to choose from.
    return {
        {.part = "T2", .seq = 2, .lvl = "1", .des = "전기공사", .cost = 500, .bigo = "비고2"},
        {.part = "T1",
         .seq = 1,
         .lvl = "1",
         .des = "토목공사",
         .size = "규격T",
         .cost = 1000,
         .bigo = "비고1"},
        {.part = "T1", .seq = 3, .lvl = "0", .des = "요약 밖", .cost = 7},
        {.part = "U1",
         .seq = 3,
         .lvl = "3",
         .des = "터파기",
         .size = "보통토사",
         .qqty = 2.5,
         .unit = "M3",
         .pric = 1234,
         .cost = 3085,
         .bigo = "B",
         .remk = "           *",
         .sw3 = "*",
         .ma0 = 100,
         .la0 = 200,
         .eq0 = 300,
         .ma = 250,
         .la = 500,
         .eq = 750},
        {.part = "U1",
         .seq = 1,
         .lvl = "1",
         .des = "토공",
         .tqty = 2.5,
         .unit = "식",
         .pric = 40,
         .cost = 100,
         .bigo = "가",
         .remk = "*",
         .ma = 10,
         .la = 20,
         .eq = 30},
        {.part = "U1",
         .seq = 2,
         .lvl = "2",
         .des = "굴착",
         .qqty = 4,
         .tqty = 1,
         .unit = "M3",
         .pric = 25,
         .cost = 100,
         .remk = "    *",
         .ma = 1,
         .la = 2,
         .eq = 3},
        {.part = "U1", .seq = 4, .lvl = "0", .des = "기타", .qqty = 1, .cost = 60, .remk = "x*"},
        {.part = "U1",
         .seq = 5,
         .lvl = "1",
         .des = "포장",
         .tqty = 0,
         .pric = 9,
         .cost = 40,
         .remk = "no mark",
         .ma = 100,
         .la = 200,
         .eq = 300},
        {.part = "U2", .seq = 1, .lvl = "1", .des = "배선", .cost = 500, .remk = "*"},
    };
}

class ReportBuild : public ::testing::Test {
public:
    // Each test gets a fresh temporary folder, and a recorder that catches any message the
    // builders show.
    TempDir dir;
    test::MessageRecorder messages;
};

TEST_F(ReportBuild, EachTableHasItsFieldsInOrder) {
    auto bill = MakeBill(dir.path(), CompositeRows());
    const std::vector<std::string> plain = {"F_DES",  "F_SIZE", "F_QQTY", "F_QUNIT",
                                            "F_PRIC", "F_COST", "F_BIGO", "F_PAGE"};
    const std::vector<std::string> split = {"F_DES",  "F_SIZE", "F_QQTY", "F_QUNIT", "F_MA0",
                                            "F_MA",   "F_LA0",  "F_LA",   "F_EQ0",   "F_EQ",
                                            "F_PRIC", "F_COST", "F_BIGO", "F_PAGE"};
    // Kinds 0 to 3 are named by ReportTableName; only kind 3 carries the F_MA0 to F_EQ columns.
    for (int kind = 0; kind <= 3; ++kind) {
        const std::string name = ReportTableName(kind);
        ASSERT_TRUE(CreateBidRptDb(kind, *bill, "U1", name, dir.str(), 1));
        TZelTable t;
        ASSERT_TRUE(t.OpenTable(dir.str(), name + ".DBF", "CDX"));
        const auto& expected = kind == 3 ? split : plain;
        ASSERT_EQ(t.FieldCount(), static_cast<int>(expected.size())) << kind;
        // Field numbers start at 1, which is why expected is indexed with i - 1.
        for (int i = 1; i <= t.FieldCount(); ++i) {
            const std::string f = t.FieldName(i);
            EXPECT_EQ(f, expected[static_cast<std::size_t>(i - 1)]) << kind;
            const char type = t.FieldType(f);
            const int width = t.FieldWidth(f), decimals = t.FieldDecimals(f);
            if (f == "F_DES" || f == "F_SIZE")
                EXPECT_TRUE(type == 'C' && width == 40) << f;
            else if (f == "F_QUNIT")
                EXPECT_TRUE(type == 'C' && width == 6) << f;
            else if (f == "F_BIGO")
                EXPECT_TRUE(type == 'C' && width == 12) << f;
            else if (f == "F_QQTY")
                EXPECT_TRUE(type == 'N' && width == 19 && decimals == 7) << f;
            else if (f == "F_PAGE")
                EXPECT_TRUE(type == 'N' && width == 3 && decimals == 0) << f;
            else
                EXPECT_TRUE(type == 'N' && width == 19 && decimals == 6) << f;
        }
    }
    // A successful build must show no message at all.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ReportBuild, LedgerTakesTheSummaryRowsOfAllParts) {
    auto bill = MakeBill(dir.path(), CompositeRows());
    // Kind 0 gets an empty part key and reads the summary rows of every part.
    ASSERT_TRUE(CreateBidRptDb(0, *bill, "", "BidRpt1", dir.str(), 1));
    auto lines = ReadReport(dir.path(), "BidRpt1");
    // Two data lines and the total still fill one whole page of 18 lines.
    ASSERT_EQ(lines.size(), 18u);
    auto data = DataLines(lines);
    ASSERT_EQ(data.size(), 2u); // the level-0 summary row is left out
    // The single leading blank is the indent of a level-1 row; deeper levels get one more blank
    // each, as the other tests show.
    EXPECT_EQ(data[0].des, " 토목공사");
    EXPECT_EQ(data[0].size, "규격T");
    EXPECT_EQ(data[0].cost, 1000);
    EXPECT_EQ(data[0].bigo, "비고1");
    // The ledger leaves quantity, price and unit blank.
    EXPECT_FALSE(data[0].qqty || data[0].pric);
    EXPECT_EQ(data[0].unit, "");
    EXPECT_EQ(data[1].des, " 전기공사");
    const Line& total = lines.back();
    // The caption is compared in CP949 so it is checked byte for byte, blanks included, as it is
    // stored.
    EXPECT_EQ(Utf8ToCp949(total.des), Utf8ToCp949("        입  찰   금  액   총  계"));
    // T1's 1000 plus T2's 500; the level-0 T1 row's 7 is not added.
    EXPECT_EQ(total.cost, 1500);
    EXPECT_EQ(total.page, 1);
}

TEST_F(ReportBuild, StatementTakesTheMarkedRowsOfThePartAsLumpSums) {
    auto bill = MakeBill(dir.path(), CompositeRows());
    // Kind 1 with key U1 draws only on U1's rows.
    ASSERT_TRUE(CreateBidRptDb(1, *bill, "U1", "BidRpt2", dir.str(), 1));
    auto lines = ReadReport(dir.path(), "BidRpt2");
    auto data = DataLines(lines);
    // "*" anywhere in F_REMK, level 0 included; the other part and unmarked rows left out.
    ASSERT_EQ(data.size(), 4u);
    struct Expect {
        const char* des;
        std::optional<double> qqty, pric;
        const char* bigo;
    } expected[] = {
        {" 토공", 2.5, 40, "가"},                   // F_QQTY 0, F_TQTY 2.5: the quantity and the bill's price
        {"  굴착", 1, std::nullopt, ""},            // F_QQTY not 0: 1 without a price
        {"   터파기", 1, std::nullopt, "단가고정"}, // fixed unit price
        {" 기타", 1, std::nullopt, ""},             // level 0: one blank
    };
    for (std::size_t i = 0; i < data.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data[i].des, expected[i].des);
        EXPECT_EQ(data[i].qqty, expected[i].qqty);
        EXPECT_EQ(data[i].pric, expected[i].pric);
        // Every statement row shows the same lump-sum unit, whatever unit the bill gives.
        EXPECT_EQ(data[i].unit, "식");
        EXPECT_EQ(data[i].bigo, expected[i].bigo);
    }
    // The cost is still copied, although the quantity is shown as 1 and the price is left blank.
    EXPECT_EQ(data[2].cost, 3085);
    EXPECT_EQ(lines.back().des, "       공  사  금  액  계");
    EXPECT_EQ(lines.back().cost, 100 + 60); // levels 0 and 1
}

TEST_F(ReportBuild, StatementQuantityRules) {
    // From the cases: a non-zero F_QQTY, even 0.001, gives quantity 1 and no price. With F_QQTY 0,
    // F_TQTY is shown with the bill's price 77, unless F_TQTY is 0 or 1, which shows 1 without a
    // price; -2 is shown as it is.
    struct Case {
        double qqty, tqty;
        std::optional<double> quantity, price;
    } cases[] = {
        {3, 2.5, 1, std::nullopt}, {0, 2.5, 2.5, 77}, {0, 1, 1, std::nullopt},
        {0, 0, 1, std::nullopt},   {0, -2, -2, 77},   {0.001, 5, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.qqty << " / " << c.tqty);
        // Each case gets its own folder and bill, so no report from an earlier case is read back.
        TempDir d;
        auto bill = MakeBill(d.path(), {{.part = "U",
                                         .seq = 1,
                                         .lvl = "2",
                                         .des = "항목",
                                         .qqty = c.qqty,
                                         .tqty = c.tqty,
                                         .pric = 77,
                                         .cost = 5,
                                         .remk = "*"}});
        ASSERT_TRUE(CreateBidRptDb(1, *bill, "U", "BidRpt2", d.str(), 1));
        auto data = DataLines(ReadReport(d.path(), "BidRpt2"));
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0].qqty, c.quantity);
        EXPECT_EQ(data[0].pric, c.price);
    }
}

TEST_F(ReportBuild, ItemisedStatementsCopyThePartsRows) {
    auto bill = MakeBill(dir.path(), CompositeRows());
    // Kinds 2 and 3 must take the same rows in the same order; they differ only in the extra
    // columns and the total caption.
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        const std::string name = ReportTableName(kind);
        ASSERT_TRUE(CreateBidRptDb(kind, *bill, "U1", name, dir.str(), 1));
        auto lines = ReadReport(dir.path(), name);
        auto data = DataLines(lines);
        ASSERT_EQ(data.size(), 4u); // level 0 left out, marks not needed
        EXPECT_EQ(data[0].des, " 토공");
        EXPECT_EQ(data[1].des, "  굴착");
        EXPECT_EQ(data[2].des, "   터파기");
        EXPECT_EQ(data[3].des, " 포장");
        const Line& r = data[2];
        EXPECT_EQ(r.size, "보통토사");
        EXPECT_EQ(r.qqty, 2.5);
        EXPECT_EQ(r.unit, "M3");
        EXPECT_EQ(r.pric, 1234);
        EXPECT_EQ(r.cost, 3085);
        EXPECT_EQ(r.bigo, "단가고정");
        EXPECT_EQ(data[0].bigo, "가");
        EXPECT_EQ(data[0].qqty, 0); // copied, also when 0
        const Line& total = lines.back();
        // Only the level-1 rows add up: 100 for the first and 40 for the last make 140.
        EXPECT_EQ(total.cost, 140); // level 1 only
        if (kind == 2) {
            EXPECT_EQ(total.des, "                     계");
            // Kind 2 has no F_MA0 or F_MA field, so Number gives no value for either.
            EXPECT_FALSE(r.ma0 || total.ma);
        } else {
            EXPECT_EQ(total.des, "                 계");
            EXPECT_EQ(r.ma0, 100);
            EXPECT_EQ(r.la0, 200);
            EXPECT_EQ(r.eq0, 300);
            EXPECT_EQ(r.ma, 250);
            EXPECT_EQ(r.la, 500);
            EXPECT_EQ(r.eq, 750);
            // The level-1 rows give 10 + 100 here, 20 + 200 for la and 30 + 300 for eq; the
            // level-3 row's 250, 500 and 750 are not added.
            EXPECT_EQ(total.ma, 110);
            EXPECT_EQ(total.la, 220);
            EXPECT_EQ(total.eq, 330);
            // F_MA0 and F_PRIC stay blank on the total line.
            EXPECT_FALSE(total.ma0 || total.pric);
        }
    }
}

TEST_F(ReportBuild, IndentedNamesAreCutOnACharacterBoundary) {
    const std::string name20 = "가나다라마바사아자차카타파하거너더러머버"; // 40 bytes
    auto bill = MakeBill(dir.path(), {{.part = "U", .seq = 1, .lvl = "3", .des = name20},
                                      {.part = "U", .seq = 2, .lvl = "2", .des = "짧은 이름"}});
    // Kind 2 copies names with their level indent, so the level-3 name needs three blanks in front
    // of it.
    ASSERT_TRUE(CreateBidRptDb(2, *bill, "U", "BidRpt3", dir.str(), 1));
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BidRpt3.DBF", "CDX"));
    t.GoTop();
    // 3 blanks and 18 syllables make 39 bytes; the 19th would not fit whole.
    EXPECT_EQ(t.GetString("F_DES"), "   " + Utf8ToCp949(name20.substr(0, 18 * 3)) + " ");
    t.Skip();
    std::string padded = "  " + Utf8ToCp949("짧은 이름");
    // The short name is padded with blanks to the field's 40 bytes.
    padded.resize(40, ' ');
    EXPECT_EQ(t.GetString("F_DES"), padded);
}

// n rows of part "U" at level 2.
std::vector<Row> ItemRows(int n) {
    std::vector<Row> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({.part = "U", .seq = i, .lvl = "2", .des = "행" + std::to_string(i), .cost = 1});
    return rows;
}

TEST_F(ReportBuild, PagesHoldEighteenLinesAndTheTotalEndsTheLast) {
    struct Case {
        int rows;
        int firstPage;
        int pages;
    } cases[] = {
        {0, 1, 1}, {17, 1, 1}, {18, 1, 2}, {19, 1, 2}, {36, 1, 3}, {18, 0, 2}, {19, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows from page " << c.firstPage);
        TempDir d;
        auto bill = MakeBill(d.path(), ItemRows(c.rows));
        // -1 is stored first, so the check afterwards shows the builder itself wrote ReportPageNo.
        Report().ReportPageNo = -1;
        ASSERT_TRUE(CreateBidRptDb(2, *bill, "U", "BidRpt3", d.str(), c.firstPage));
        EXPECT_EQ(Report().ReportPageNo, c.firstPage); // 0 stays 0
        auto lines = ReadReport(d.path(), "BidRpt3");
        // Lines always fill whole pages: 17 rows and the total fit one page, while 18 rows push
        // the total onto a second page of 18 lines.
        ASSERT_EQ(lines.size(), 18u * static_cast<std::size_t>(c.pages));
        // A first page of 0 still numbers the lines from page 1.
        const long first = c.firstPage == 0 ? 1 : c.firstPage;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].page, first + static_cast<long>(i / 18)) << i;
            // Data lines come first, the fillers next and the total last, so any line before the
            // last that is not data must be a filler.
            const bool data = i < static_cast<std::size_t>(c.rows);
            const bool filler = !data && i + 1 < lines.size();
            ASSERT_EQ(lines[i].des.empty(), filler) << i;
            if (filler) { // only F_PAGE
                ASSERT_FALSE(lines[i].cost || lines[i].qqty || lines[i].pric) << i;
                ASSERT_EQ(lines[i].size + lines[i].unit + lines[i].bigo, "") << i;
            }
        }
        EXPECT_EQ(lines.back().cost, 0); // level-2 rows add nothing; zero written, not left blank
        // ReportLastPage must agree with the page the total actually lands on; for example, 19
        // rows from page 5 end on page 6.
        EXPECT_EQ(ReportLastPage(c.firstPage, c.rows), lines.back().page);
    }
}

TEST_F(ReportBuild, PagesPast999AreRefusedBeforeAnythingIsWritten) {
    // From page 990, 179 lines end on page 999; 180 lines would need page 1000.
    auto bill = MakeBill(dir.path(), ItemRows(180));
    // From page 989, 180 rows and the total take 181 lines, which is eleven pages of 18, ending on
    // page 999: the limit is reached but not passed.
    ASSERT_TRUE(CreateBidRptDb(2, *bill, "U", "BidRpt3", dir.str(), 989));
    const auto built = ReadReport(dir.path(), "BidRpt3");
    EXPECT_EQ(built.back().page, 999);
    const std::string before = test::ReadFileBytes(dir / "BidRpt3.DBF");

    // The bill is left filtered and on record 42, so the refusal can be shown to restore both.
    bill->Query("F_PART=\"U\"");
    bill->Go(42);
    // Setting 5 shows whether a refused build writes ReportPageNo.
    Report().ReportPageNo = 5;
    // Starting one page later, the same 181 lines would end on page 1000.
    EXPECT_FALSE(CreateBidRptDb(2, *bill, "U", "BidRpt3", dir.str(), 990));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MsgKind::Warning);
    EXPECT_EQ(messages.messages[0].text,
              "보고서가 999쪽을 넘어 만들 수 없습니다 (마지막 쪽 1000).\r첫장의 페이지 번호를 줄이십시오.");
    // The previous report is untouched, the page number unchanged, the bill restored.
    EXPECT_EQ(test::ReadFileBytes(dir / "BidRpt3.DBF"), before);
    EXPECT_EQ(Report().ReportPageNo, 5);
    EXPECT_EQ(bill->QueryExpression(), "");
    EXPECT_EQ(bill->RecNo(), 42);

    // Not even the data directory is made for a refused report.
    const fs::path missing = dir / "missing";
    // The page limit is checked before the data directory would be created.
    EXPECT_FALSE(CreateBidRptDb(2, *bill, "U", "BidRpt3", missing.string(), 990));
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(ReportBuild, PartKeyFollowsTheWorkTypeAndTheChosenSummaryRow) {
    // Parts 1, 3 and 5: the second summary row is part 3.
    std::vector<Row> rows = {
        {.part = "T1", .seq = 1, .des = "가"},  {.part = "T3", .seq = 2, .des = "나"},
        {.part = "T5", .seq = 3, .des = "다"},  {.part = "U1", .seq = 1, .des = "일"},
        {.part = "U3", .seq = 1, .des = "삼"},  {.part = "U5", .seq = 1, .des = "오"},
        {.part = "U", .seq = 1, .des = "단일"},
    };
    auto bill = MakeBill(dir.path(), rows);
    // Record 6 is U5's row; every ReportPartKey call must leave the bill on it.
    bill->Go(6);
    constexpr WorkType composite = WorkType::Composite;
    struct Case {
        WorkType workType;
        int partNo;
        const char* key;
    } cases[] = {
        {composite, 1, "U1"}, {composite, 2, "U3"},       {composite, 3, "U5"},
        {composite, 4, "U4"}, {WorkType::Single, 2, "U"},
    };
    for (const Case& c : cases) {
        // Composite work counts summary rows in order, so part 2 is U3 and not U2. Past the last
        // summary row, 4 gives "U4" from the number itself. Single work ignores the number and
        // gives "U".
        EXPECT_EQ(ReportPartKey(*bill, c.workType, c.partNo), c.key)
            << WorkTypeCode(c.workType) << " " << c.partNo;
        EXPECT_EQ(bill->RecNo(), 6);
    }

    // CreateBidRpt3Db and CreateBidRpt4Db take no key; they derive the part from the session's
    // work type and currentPartNo.
    BidSession session;
    session.dataDir = dir.str();
    session.table = std::move(bill);
    session.workType = WorkType::Composite;
    session.currentPartNo = 2;
    ASSERT_TRUE(CreateBidRpt3Db(session, "BidRpt3", dir.str(), 1));
    auto data = DataLines(ReadReport(dir.path(), "BidRpt3"));
    ASSERT_EQ(data.size(), 1u);
    // With composite work and part 2, the key is U3, whose only row is the one shown.
    EXPECT_EQ(data[0].des, " 삼");

    session.workType = WorkType::Single;
    ASSERT_TRUE(CreateBidRpt4Db(session, "BidRpt4", dir.str(), 1));
    data = DataLines(ReadReport(dir.path(), "BidRpt4"));
    ASSERT_EQ(data.size(), 1u);
    // Single work uses key "U", whose only row is the single-part one.
    EXPECT_EQ(data[0].des, " 단일");
}

TEST_F(ReportBuild, PartCodesMatchAfterTrimmingInAnyOrder) {
    // Part codes with blanks and control bytes around the letter, in the order of their keys; the
    // part-and-sequence index must find exactly the rows a walk over the whole bill finds.
    const std::vector<Row> rows = {
        {.part = std::string("\x01U"), .seq = 1, .des = "앞 제어"},
        {.part = " U", .seq = 1, .des = "앞 공백"},
        {.part = "A", .seq = 1, .des = "다른 공종"},
        {.part = "T1", .seq = 1, .des = "총괄"},
        {.part = std::string("U\x01"), .seq = 1, .des = "뒤 제어"},
        {.part = "U", .seq = 1, .des = "단일"},
        {.part = "U", .seq = 2, .lvl = "0", .des = "영"},
        {.part = "U1", .seq = 1, .des = "공종1"},
        {.part = "V", .seq = 1, .des = "뒤 공종"},
    };
    struct Case {
        int kind;
        const char* key;
        std::vector<std::string> names;
    } cases[] = {
        {2, "U", {" 앞 제어", " 앞 공백", " 뒤 제어", " 단일"}},
        {2, "U1", {" 공종1"}},
        {0, "", {" 총괄"}},
        {2, "W", {}},
        {2, "", {}},
    };
    TempDir plainDir;
    auto indexed = MakeBill(dir.path(), rows);
    auto plain = MakeBill(plainDir.path(), rows);
    // Order 0 walks the rows as appended, which here is also their key order, so both bills must
    // yield the same names.
    plain->SetOrder(0); // physical order, which is the key order here
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " \"" << c.key << "\"");
        for (TZelTable* bill : {indexed.get(), plain.get()}) {
            // Every build writes BidRpt3 in dir, replacing the report of the previous build.
            ASSERT_TRUE(CreateBidRptDb(c.kind, *bill, c.key, "BidRpt3", dir.str(), 1));
            std::vector<std::string> names;
            for (const Line& l : DataLines(ReadReport(dir.path(), "BidRpt3")))
                names.push_back(l.des);
            EXPECT_EQ(names, c.names) << (bill == plain.get() ? "physical order" : "index order");
        }
    }
}

TEST_F(ReportBuild, TheBillIsRestoredAfterABuildThatFailedHalfWay) {
    // A disk that fills while the report is written (the old report is gone then, and no part of
    // the new one is left), and a total too wide for its field (found before anything is written,
    // so the old report stays).
    std::vector<Row> wide = ItemRows(30);
    wide[0].lvl = wide[1].lvl = "1";
    // Two level-1 totals of 999999999999 make 1999999999998, thirteen digits, and a field 19 wide
    // with 6 decimals leaves room for only twelve before the point.
    wide[0].cost = wide[1].cost = 999999999999.0;
    struct Case {
        const char* what;
        std::vector<Row> rows;
        long long faultAfter;
        bool throws;
        bool oldReportKept;
    } cases[] = {
        {"disk full at the start", ItemRows(40), 0, false, false},
        {"disk full half-way", ItemRows(40), 2000, false, false},
        {"total too wide", wide, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        auto bill = MakeBill(d.path(), c.rows);
        // Key U9 matches no row and page 0 is given, so the previous report is a single page
        // holding fillers and the total.
        ASSERT_TRUE(CreateBidRptDb(2, *bill, "U9", "BidRpt3", d.str(), 0)); // a previous, empty report
        const auto previous = ReadReport(d.path(), "BidRpt3");
        messages.messages.clear();
        bill->Query("F_PART=\"U\"");
        bill->Go(7);
        std::optional<test::DiskFullAfter> full;
        // A case with faultAfter -1 runs with no disk fault; otherwise the fault lasts while full
        // holds a value.
        if (c.faultAfter >= 0) full.emplace(c.faultAfter);
        if (c.throws) {
            // The too-wide total comes out as an exception and shows no message.
            EXPECT_THROW(CreateBidRptDb(2, *bill, "U", "BidRpt3", d.str(), 1), std::exception);
            EXPECT_TRUE(messages.messages.empty());
        } else {
            EXPECT_FALSE(CreateBidRptDb(2, *bill, "U", "BidRpt3", d.str(), 1));
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].kind, MsgKind::Error);
            // rfind at position 0 checks that the message starts with that text.
            EXPECT_EQ(messages.messages[0].text.rfind("보고서 파일을 만들 수 없습니다.\r", 0), 0u);
        }
        // The fault is lifted before the bill is checked, so the checks below read a working disk.
        full.reset();
        EXPECT_EQ(bill->QueryExpression(), "");
        EXPECT_EQ(bill->RecNo(), 7);
        // The order is restored along with the filter and the record.
        EXPECT_EQ(bill->Order(), 1);
        // Nothing but the bill and its index: no temporary file, no half report.
        std::vector<std::string> left;
        // The folder is listed by name and sorted, so the comparison does not depend on directory
        // order.
        for (const auto& e : fs::directory_iterator(d.path()))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        if (c.oldReportKept) {
            EXPECT_EQ(left, (std::vector<std::string>{"BID.CDX", "BID.DBF", "BidRpt3.DBF"}));
            EXPECT_EQ(ReadReport(d.path(), "BidRpt3").size(), previous.size());
        } else {
            EXPECT_EQ(left, (std::vector<std::string>{"BID.CDX", "BID.DBF"}));
            // The bill is still usable and a later build succeeds.
            EXPECT_EQ(bill->Count(), static_cast<long>(c.rows.size()));
            // A later build with the disk working must succeed on the same bill.
            EXPECT_TRUE(CreateBidRptDb(2, *bill, "U", "BidRpt3", d.str(), 1));
        }
    }
}

TEST_F(ReportBuild, AReportOpenElsewhereIsNotReplaced) {
    auto bill = MakeBill(dir.path(), ItemRows(3));
    ASSERT_TRUE(CreateBidRptDb(2, *bill, "U", "BidRpt3", dir.str(), 1));
    TZelTable reader; // a preview still showing it
    ASSERT_TRUE(reader.OpenTable(dir.str(), "BidRpt3.DBF", "CDX"));
    bill->Go(2);
    // Page 4 would renumber the report; since the reader still holds the old one open, the build
    // is refused.
    EXPECT_FALSE(CreateBidRptDb(2, *bill, "U", "BidRpt3", dir.str(), 4));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MsgKind::Error);
    EXPECT_NE(messages.messages[0].text.find("다른 사용자가 사용하고 있습니다."), std::string::npos);
    // The record position survives the refusal.
    EXPECT_EQ(bill->RecNo(), 2);
    reader.Close();
    // Once the reader has closed it, the report still shows page 1, so the old one was never
    // replaced.
    EXPECT_EQ(ReadReport(dir.path(), "BidRpt3").back().page, 1);
}

TEST_F(ReportBuild, ReplacesTheOldTableAndItsIndexOnly) {
    auto bill = MakeBill(dir.path(), ItemRows(3));
    {
        // A stale index named in lower case, and a table that is not a table, stand where the
        // report goes.
        test::WriteFileBytes(dir / "bidrpt3.cdx", "stale");
        test::WriteFileBytes(dir / "BidRpt3.DBF", "not a table");
        // The user's files named like the table: the PDF printed from it, a note.
        test::WriteFileBytes(dir / "BidRpt3.pdf", "%PDF printed earlier");
        test::WriteFileBytes(dir / "BidRpt3.txt", "note");
    }
    ASSERT_TRUE(CreateBidRptDb(2, *bill, "U", "BidRpt3", dir.str(), 1));
    // The stale lower-case index is removed even though its name's case differs from the report's.
    EXPECT_FALSE(fs::exists(dir / "bidrpt3.cdx"));
    // Files that only share the report's base name are left exactly as they were.
    for (const char* kept : {"BidRpt3.pdf", "BidRpt3.txt"}) {
        EXPECT_EQ(test::ReadFileBytes(dir / kept),
                  std::string(kept).ends_with("pdf") ? "%PDF printed earlier" : "note")
            << kept;
    }
    EXPECT_EQ(DataLines(ReadReport(dir.path(), "BidRpt3")).size(), 3u);
    // A data directory that does not exist yet is created.
    ASSERT_TRUE(CreateBidRptDb(2, *bill, "U", "BidRpt3", (dir / "new" / "dir").string(), 1));
    EXPECT_TRUE(fs::exists(dir / "new" / "dir" / "BidRpt3.DBF"));
}

TEST_F(ReportBuild, BidsOfAnotherToolGiveWholePages) {
    for (const char* fixture : {"composite", "single"}) {
        SCOPED_TRACE(fixture);
        TempDir d;
        test::CopyFixture(fixture, d.path());
        TZelTable bill;
        ASSERT_TRUE(bill.OpenTableExclusive(d.str(), "BID.DBF", "CDX"));
        // The fixture's bill gets the same part-and-sequence tag and order as MakeBill's bills.
        bill.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
        bill.SetOrder(1);
        const std::string key = std::string(fixture) == "composite" ? "U1" : "U";
        for (int kind = 0; kind <= 3; ++kind) {
            const std::string name = ReportTableName(kind);
            ASSERT_TRUE(CreateBidRptDb(kind, bill, key, name, d.str(), 1));
            auto lines = ReadReport(d.path(), name);
            // A bid written by another tool must still fill whole pages, with the total on the
            // last line and the page count matching the line count.
            ASSERT_EQ(lines.size() % 18, 0u) << kind;
            EXPECT_FALSE(lines.back().des.empty()) << kind;
            EXPECT_EQ(lines.back().page, static_cast<long>(lines.size() / 18)) << kind;
            // Data lines are required for every kind of the composite bid, but only for kinds 2
            // and 3 of the single one.
            if (kind >= 2 || std::string(fixture) == "composite") {
                EXPECT_GT(DataLines(lines).size(), 0u) << kind;
            }
        }
    }
}

} // namespace
} // namespace zel
