// The bill calculation: amounts formed from unit prices, rolled up the levels, part totals on the
// summary row, the total bid amount in BID.MEM; and the booking of entered prices.
#include "base/num_text.h"
#include "base/progress.h"
#include "bill/calculation.h"
#include "bill/view_filter.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/bid_table.h"
#include "data/code_page.h"
#include "data/dbf_error.h"
#include "data/mem_file.h"
#include "data/sample_bid.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/stat.h>

using namespace zel;
using zel::test::MessageRecorder;
using zel::test::RawDbf;
using zel::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<test::Row>;

// One row of a small bill, written as Row("U", 1, "1").Qty(2).Pric(10): F_NLVL the row's own level
// unless given, F_DES "공종", unit "M2", quantities, prices and amount 0 unless given; F_MA, F_LA,
// F_EQ at 11, 22, 33 so untouched amounts show.
test::Row Row(const std::string& part, int seq, const std::string& lvl) {
    return test::Row{part, seq, lvl, lvl}.Des("공종").Unit("M2").MissingNumbersAsZero().Ma(11).La(22).Eq(33);
}

std::string Cp(const char* utf8) { return Utf8ToCp949(utf8); }

// BID.MEM of a test bid: work type as given, the other values recognisable.
MemValues TestMem(WorkType workType) {
    MemValues v;
    for (std::size_t i = 0; i < kMemVarCount; ++i) {
        const std::string name = kMemVars[i].name;
        v[i] = kMemVars[i].type == 'N' ? "7" : Cp("값 ") + name;
    }
    v[static_cast<std::size_t>(MemVarIndex("CMN_TYPE"))] = WorkTypeCode(workType);
    v[static_cast<std::size_t>(MemVarIndex("CMN_IPMT"))] = "123456";
    return v;
}

// Writes BID.DBF (rows appended in the order given, so row i is record i + 1) and BID.MEM.
void WriteBid(const fs::path& dir, WorkType workType, const Rows& rows) {
    test::CreateBill(dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.string(), "BID.DBF", "CDX"));
    test::AppendRows(t, rows);
    t.IndexTag(kBidTagName, kBidTagKey);
    t.Close();
    WriteMemFile((dir / "BID.MEM").string(), TestMem(workType));
}

// The bill open as the window holds it, filtered to every row of the part.
struct OpenBid {
    BidSession session;

    OpenBid(const fs::path& dir, WorkType workType, const std::string& part) {
        session.dataDir = dir.string();
        session.workType = workType;
        session.currentPart = part;
        session.table = std::make_unique<TZelTable>();
        if (!session.table->OpenTableExclusive(dir.string(), "BID.DBF", "CDX"))
            throw std::runtime_error("cannot open the test bill");
        session.table->SetOrder(1);
        session.table->Query(SetViewFilterExpression(BillView::Construction, workType, part));
    }
    TZelTable& table() { return *session.table; }
};

double Number(const RawDbf& dbf, std::uint32_t rec, const char* field) {
    return std::stod(dbf.Field(rec, field));
}
std::string Text(const RawDbf& dbf, std::uint32_t rec, const char* field) {
    std::string s = dbf.Field(rec, field);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string MemValue(const fs::path& dir, const char* name) { return ReadMemVar((dir / "BID.MEM").string(), name); }

// --- the money rules, one table of cases --------------------------------------------------------

struct Expect {
    int rec; // 1-based record number = position in the rows
    const char* field;
    double value;
};
struct ExpectText {
    int rec;
    const char* field;
    std::string value; // UTF-8
};

struct MoneyCase {
    const char* name;
    WorkType workType;
    std::string part;
    Rows rows;
    std::vector<Expect> numbers;
    long double grandTotal;
    std::vector<ExpectText> texts = {};
    int beeps = 0;
};

const std::vector<MoneyCase>& MoneyCases() {
    static const std::vector<MoneyCase> cases = {
        {"item product cut, not rounded",
         WorkType::Single, "",
         {Row("U", 1, "1").Qty(2.5).Pric(1001).Ma0(1001)},
         {{1, "F_COST", 2502}, {1, "F_MA", 2502}, {1, "F_LA", 0}, {1, "F_EQ", 0}},
         2502},
        {"negative product cut toward zero",
         WorkType::Single, "",
         {Row("U", 1, "1").Qty(-1.5).Pric(3).La0(3)},
         {{1, "F_COST", -4}, {1, "F_LA", -4}},
         -4},
        {"siblings summed into their group and its ancestors",
         WorkType::Single, "",
         {Row("U", 1, "1").Nlvl("2"),
          Row("U", 2, "2").Nlvl("3"),
          Row("U", 3, "3").Qty(1).Pric(100).Ma0(60).La0(40),
          Row("U", 4, "3").Qty(1).Pric(200).Eq0(200)},
         {{2, "F_COST", 300}, {2, "F_MA", 60}, {2, "F_LA", 40}, {2, "F_EQ", 200}, {1, "F_COST", 300},
          {1, "F_EQ", 200}},
         300},
        {"group multiplier cleared before the run, unit text kept above half a unit",
         WorkType::Single, "",
         {Row("U", 1, "1").Nlvl("2").Tqty(0.5).Pric(9).Unit("M"),
          Row("U", 2, "2").Nlvl("3").Tqty(2).Pric(9).Ma0(9).Unit("식"),
          Row("U", 3, "3").Qty(1).Pric(100),
          Row("U", 4, "3").Qty(1).Pric(200)},
         {{2, "F_COST", 300}, {2, "F_TQTY", 0}, {2, "F_PRIC", 0}, {2, "F_MA0", 0}, {1, "F_COST", 300},
          {1, "F_TQTY", 0}},
         300,
         {{2, "F_QUNIT", "식"}, {1, "F_QUNIT", ""}}},
        {"summed row with a multiplier",
         WorkType::Single, "",
         {Row("U", 1, "1").Nlvl("2"),
          Row("U", 2, "2").Nlvl("2").Tqty(2).Pric(7),
          Row("U", 3, "3").Qty(1).Pric(100).Ma0(50).La0(30),
          Row("U", 4, "3").Qty(1).Pric(200).Ma0(200)},
         {{2, "F_COST", 600}, {2, "F_MA", 500}, {2, "F_LA", 60}, {2, "F_EQ", 0}, {2, "F_PRIC", 560},
          {2, "F_TQTY", 2}, {1, "F_COST", 600}, {1, "F_MA", 500}},
         600},
        // Start-up shows a group row's held quantity in F_QQTY: the row is still summed from its
        // children, with its unit prices cleared.
        {"group row with a quantity summed from its children all the same",
         WorkType::Single, "",
         {Row("U", 1, "1").Nlvl("2").Qty(-0.5).Tqty(-0.5),
          Row("U", 2, "2").Nlvl("3").Qty(1.25).Pric(1000).Ma0(1000),
          Row("U", 3, "3").Qty(1).Pric(100).Ma0(100),
          Row("U", 4, "3").Qty(1).Pric(200).La0(200)},
         {{2, "F_COST", 300}, {2, "F_MA", 100}, {2, "F_LA", 200}, {2, "F_PRIC", 0}, {2, "F_MA0", 0},
          {1, "F_COST", 300}, {1, "F_TQTY", 0}},
         300,
         {{1, "F_QUNIT", ""}}},
        {"level-0 item straight into the part totals",
         WorkType::Single, "",
         {Row("U", 1, "1").Nlvl("2"),
          Row("U", 2, "2").Qty(1).Pric(10),
          Row("U", 3, "0").Qty(2).Pric(50),
          Row("U", 4, "2").Qty(1).Pric(5)},
         {{3, "F_COST", 100}, {1, "F_COST", 15}},
         115},
        {"level-0 first row counted once",
         WorkType::Single, "",
         {Row("U", 1, "0").Qty(1).Pric(7),
          Row("U", 2, "0").Qty(3).Pric(2)},
         {{1, "F_COST", 7}, {2, "F_COST", 6}},
         13},
        {"level-0 row without quantity: no amount, level sums untouched",
         WorkType::Single, "",
         {Row("U", 1, "1").Nlvl("2"),
          Row("U", 2, "2").Qty(1).Pric(100),
          Row("U", 3, "0").Tqty(3).Cost(55),
          Row("U", 4, "2").Qty(1).Pric(50)},
         {{3, "F_COST", 0}, {3, "F_MA", 0}, {3, "F_LA", 0}, {3, "F_EQ", 0}, {1, "F_COST", 150}},
         150,
         {},
         1},
        {"empty part in single works",
         WorkType::Single, "",
         {},
         {},
         0},
        {"composite: the calculated part's summary row takes the totals, the others are added",
         WorkType::Composite, "2",
         {Row("T1", 1, "1").Qty(1).Pric(5).Cost(999),
          Row("T2", 2, "1").Qty(1).Pric(5).Cost(1000),
          Row("T3", 3, "1").Qty(1).Pric(5).Cost(2000),
          Row("U1", 1, "1").Qty(1).Pric(70000).Cost(1),
          Row("U2", 1, "1").Qty(3).Pric(100).Ma0(40).La0(50).Eq0(10),
          Row("U2", 2, "1").Qty(1).Pric(1)},
         {{2, "F_PRIC", 0}, {2, "F_COST", 301}, {2, "F_MA", 120}, {2, "F_LA", 150}, {2, "F_EQ", 30},
          {1, "F_PRIC", 5}, {1, "F_COST", 999}, {3, "F_COST", 2000}, {4, "F_COST", 1}},
         301 + 999 + 2000},
    };
    return cases;
}

TEST(CalculateBill, MoneyRules) {
    for (const MoneyCase& c : MoneyCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBid(dir.path(), c.workType, c.rows);
        MessageRecorder recorder;
        CalculationResult result;
        {
            OpenBid bid(dir.path(), c.workType, c.part);
            result = CalculateBill(bid.session);
            EXPECT_EQ(bid.table().QueryExpression(), SetViewFilterExpression(BillView::Construction, c.workType, c.part));
            bid.table().Close();
        }
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.grandTotal, c.grandTotal);
        EXPECT_EQ(recorder.beeps, c.beeps);
        EXPECT_TRUE(recorder.messages.empty());
        const RawDbf dbf = RawDbf::Load(dir / "BID.DBF");
        for (const Expect& e : c.numbers)
            EXPECT_EQ(Number(dbf, static_cast<std::uint32_t>(e.rec), e.field), e.value) << "record " << e.rec << " " << e.field;
        for (const ExpectText& e : c.texts)
            EXPECT_EQ(Text(dbf, static_cast<std::uint32_t>(e.rec), e.field), Cp(e.value.c_str()))
                << "record " << e.rec << " " << e.field;
        EXPECT_EQ(MemValue(dir.path(), "CMN_IPMT"), std::to_string(static_cast<long long>(c.grandTotal)));
    }
}

// The same rows under a filter written another way (the part code is then read on every row)
// give the same amounts.
TEST(CalculateBill, SameAmountsUnderAnyFilterOfThePart) {
    for (const MoneyCase& c : MoneyCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBid(dir.path(), c.workType, c.rows);
        MessageRecorder recorder;
        OpenBid bid(dir.path(), c.workType, c.part);
        bid.table().Query("F_PART = \"" + BillPartCode(c.workType, c.part) + "\"");
        EXPECT_EQ(CalculateBill(bid.session).grandTotal, c.grandTotal);
        for (const Expect& e : c.numbers) {
            bid.table().Go(e.rec);
            EXPECT_EQ(bid.table().GetDouble(e.field), e.value) << "record " << e.rec << " " << e.field;
        }
    }
}

TEST(CalculateBill, RewritesProjectInformation) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Single, {});
    MessageRecorder recorder;
    {
        OpenBid bid(dir.path(), WorkType::Single, "");
        CalculationResult result = CalculateBill(bid.session);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.grandTotal, 0);
        // "#,###" writes 0 as nothing.
        EXPECT_EQ(CalculationDoneMessage(result.grandTotal), "전체금액계산 완료 ( 총입찰금액:  )");
    }
    const MemValues before = TestMem(WorkType::Single);
    const std::vector<MemVar> vars = ReadMemFile((dir / "BID.MEM").string());
    ASSERT_EQ(vars.size(), kMemVarCount);
    for (std::size_t i = 0; i < kMemVarCount; ++i) {
        const std::string name = kMemVars[i].name;
        SCOPED_TRACE(name);
        EXPECT_EQ(vars[i].name, name);
        if (name == "CMN_IPMT")
            EXPECT_EQ(vars[i].value, "0");
        else if (name == "CMN_MAXD" || name == "CMN_MRG" || name == "CMN_PRT" || name == "CMN_TOP")
            EXPECT_EQ(vars[i].value, "0");
        else if (name == "CMN_WRIT")
            EXPECT_EQ(vars[i].value, "");
        else
            EXPECT_EQ(vars[i].value, before[i]);
    }
    EXPECT_EQ(CalculationDoneMessage(1234567), "전체금액계산 완료 ( 총입찰금액: 1,234,567 )");
}

// BID.MEM that cannot be replaced: the message, false, the old file as it was, the bill priced.
TEST(CalculateBill, ProjectInformationNotSaved) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Single, {Row("U", 1, "1").Qty(2).Pric(10)});
    const std::string mem = (dir / "BID.MEM").string();
    const std::string before = test::ReadFileBytes(mem);
    ASSERT_EQ(::chmod(mem.c_str(), 0444), 0);
    MessageRecorder recorder;
    {
        OpenBid bid(dir.path(), WorkType::Single, "");
        CalculationResult result = CalculateBill(bid.session);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.grandTotal, 20);
        bid.table().Close();
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(recorder.messages[0].text, "정보 화일(" + dir.str() + "/BID.MEM를 저장할 수 없습니다.\n읽기 전용 화일입니다.");
    EXPECT_EQ(test::ReadFileBytes(mem), before);
    EXPECT_EQ(Number(RawDbf::Load(dir / "BID.DBF"), 1, "F_COST"), 20);
}

// Amounts beyond the 12-digit fields end the run with the table's error; rows posted before it
// stay, the row being worked on and BID.MEM are left as they were.
TEST(CalculateBill, OverflowEndsTheRun) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Single,
             {Row("U", 1, "1").Nlvl("2").Cost(5),
              Row("U", 2, "2").Qty(1).Pric(600000000000),
              Row("U", 3, "2").Qty(1).Pric(600000000000)});
    const std::string memBefore = test::ReadFileBytes(dir / "BID.MEM");
    MessageRecorder recorder;
    {
        OpenBid bid(dir.path(), WorkType::Single, "");
        try {
            CalculateBill(bid.session);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const std::string what = e.what();
            EXPECT_EQ(what, dir.str() + "/BID.DBF: 레코드 1, 필드 F_COST: 숫자 1200000000000이(가) 필드에 들어가지 "
                            "않습니다 (폭 12, 소수 0자리).");
        }
        EXPECT_EQ(bid.table().QueryExpression(), SetViewFilterExpression(BillView::Construction, WorkType::Single, ""));
        bid.table().Close();
    }
    const RawDbf dbf = RawDbf::Load(dir / "BID.DBF");
    EXPECT_EQ(Number(dbf, 3, "F_COST"), 600000000000);
    EXPECT_EQ(Number(dbf, 2, "F_COST"), 600000000000);
    EXPECT_EQ(Number(dbf, 1, "F_COST"), 5);
    EXPECT_EQ(Number(dbf, 1, "F_MA"), 11);
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.MEM"), memBefore);
}

// A run ended by an error leaves its part half calculated when rows before the error took new
// amounts: the next start says so. When no row changed, there is nothing to say.
TEST(CalculateBill, AnErrorAfterChangedRowsIsReportedAtTheNextStart) {
    struct Case {
        const char* what;
        Rows rows;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"rows 3 and 2 calculated before the group row overflows",
         {Row("U", 1, "1").Nlvl("2"), Row("U", 2, "2").Qty(1).Pric(600000000000),
          Row("U", 3, "2").Qty(1).Pric(600000000000)},
         true},
        {"the first row reached overflows, the group row above it cleared already",
         {Row("U", 1, "1").Nlvl("2").Unit(""), Row("U", 2, "2").Qty(2).Pric(600000000000)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, c.rows);
        MessageRecorder recorder;
        {
            OpenBid bid(dir.path(), WorkType::Single, "");
            EXPECT_THROW(CalculateBill(bid.session), TableError);
            bid.table().Close();
        }
        BidSession s;
        ASSERT_TRUE(RunStartup(s, dir.str()));
        CloseProgress();
        std::vector<std::string> texts;
        for (const auto& m : recorder.messages)
            texts.push_back(m.text);
        if (c.reported)
            EXPECT_EQ(texts, std::vector<std::string>{
                                 "계산이 중단된 공종이 있습니다: 공사내역 전체\n해당 공종의 내역서계산을 다시 하십시오."});
        else
            EXPECT_TRUE(texts.empty()) << texts.front();
        s.table->Close();
        // Said once: the next start is quiet.
        recorder.messages.clear();
        BidSession again;
        ASSERT_TRUE(RunStartup(again, dir.str()));
        CloseProgress();
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// Group rows lose their unit prices and multipliers before any amount is formed: an error on the
// way up leaves the group rows above it cleared as well, and the row in error cleared but without
// new amounts.
TEST(CalculateBill, AnErrorLeavesEveryGroupRowCleared) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Single,
             {Row("U", 1, "1").Nlvl("2").Pric(5).Ma0(7).Tqty(3),
              Row("U", 2, "2").Nlvl("3").Ma0(8).Tqty(0.4),
              Row("U", 3, "3").Qty(1).Pric(600000000000),
              Row("U", 4, "3").Qty(1).Pric(600000000000)});
    MessageRecorder recorder;
    {
        OpenBid bid(dir.path(), WorkType::Single, "");
        try {
            CalculateBill(bid.session);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("레코드 2, 필드 F_COST"), std::string::npos) << what;
        }
        bid.table().Close();
    }
    const RawDbf dbf = RawDbf::Load(dir / "BID.DBF");
    for (std::uint32_t rec : {1u, 2u}) {
        SCOPED_TRACE(rec);
        EXPECT_EQ(Number(dbf, rec, "F_PRIC"), 0);
        EXPECT_EQ(Number(dbf, rec, "F_MA0"), 0);
        EXPECT_EQ(Number(dbf, rec, "F_TQTY"), 0);
        EXPECT_EQ(Number(dbf, rec, "F_COST"), 0);
        EXPECT_EQ(Number(dbf, rec, "F_MA"), 11);
    }
    EXPECT_EQ(Text(dbf, 1, "F_QUNIT"), "M2");
    EXPECT_EQ(Text(dbf, 2, "F_QUNIT"), "");
    EXPECT_EQ(Number(dbf, 3, "F_COST"), 600000000000);
    EXPECT_EQ(Number(dbf, 4, "F_COST"), 600000000000);
}

TEST(CalculateBill, LevelThatIsNotADigit) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Single,
             {Row("U", 1, "1").Qty(1).Pric(4),
              Row("U", 2, "A").Qty(1).Pric(5)});
    MessageRecorder recorder;
    OpenBid bid(dir.path(), WorkType::Single, "");
    try {
        CalculateBill(bid.session);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_EQ(what, dir.str() + "/BID.DBF: 레코드 2, 필드 F_LVL: 단계 \"A\"이(가) 0에서 9까지의 숫자가 아닙니다.");
    }
}

// --- bids written by another tool, after the start-up passes ----------------------------------------

struct FixtureCase {
    const char* fixture;
    std::string part;
    long double grandTotal;
    std::vector<std::pair<int, double>> costs; // F_SEQ of a row of the part, its F_COST
};

// Worked out from the rules for these files: e.g. in part 3 of the composite bid, sequence 1023
// (level 4) is 161 x 117388 = 18899468; sequence 1060 (level 4, summed) takes its one child 1061,
// -4.35 x 100 = -435; the level-3 group 1020 then holds 18899468 - 435 = 18899033. Sequence 1 is a
// group whose held quantity -0.5 became its quantity at start-up: summed from its children all the
// same, 8092078 + 0 + 202687. The part total is the level-1 rows (8294765 + 1096274573 + 21821561)
// plus the level-0 item 1072 (3721719).
// In the single bid the groups 10 (level 8, held 1.5), 1111 (level 1, held 2.5) and 1220 (level 4,
// held 2.5) are summed likewise: 10 = 364.358 x 778080 - 4 + 29 + 3 - 435 = 283499265 (and the
// level-7 group 9 above it adds 118's 2502); 1111 = 435 + 12666544; 1220 = 8200 + 1005 - 64757 +
// 1547142561.
const std::vector<FixtureCase>& FixtureCases() {
    static const std::vector<FixtureCase> cases = {
        {"composite", "3", 1130112618.0L + 172595148 + 893199317,
         {{1, 8294765}, {38, 8092078}, {48, 0}, {85, 202687}, {88, 1096274573}, {89, 445730}, {90, 1095828843},
          {91, 1763681}, {95, 736811460}, {97, 0}, {998, 24217}, {999, 357229485}, {1002, 21821561},
          {1012, 21821561}, {1013, 57}, {1020, 18899033}, {1023, 18899468}, {1060, -435}, {1061, -435},
          {1062, 2922471}, {1072, 3721719}}},
        {"single", "", 2190225708.0L,
         {{3, 590003273}, {9, 283501767}, {10, 283499265}, {47, -4}, {118, 2502}, {119, 2276104},
          {1111, 12666979}, {1116, 12666544}, {1173, 1572221410}, {1220, 1547087009}, {1224, 1547142561},
          {1241, 6969800}, {1251, 8364246}}},
    };
    return cases;
}

TEST(CalculateBill, OtherToolsBids) {
    for (const FixtureCase& c : FixtureCases()) {
        SCOPED_TRACE(c.fixture);
        TempDir dir;
        test::CopyFixture(c.fixture, dir.path());
        MessageRecorder recorder;
        BidSession session;
        ASSERT_TRUE(RunStartup(session, dir.str()));
        session.currentPart = c.part;
        CalculationResult result = CalculateCurrentPart(session);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.grandTotal, c.grandTotal);

        TZelTable& t = *session.table;
        const std::string code = BillPartCode(session.workType, c.part);
        for (const auto& [seq, cost] : c.costs) {
            char key[16];
            std::snprintf(key, sizeof key, "%-2s%6d", code.c_str(), seq);
            ASSERT_TRUE(t.Seek(key)) << key;
            EXPECT_EQ(t.GetDouble("F_COST"), cost) << "sequence " << seq;
        }
        if (session.workType == WorkType::Composite) {
            t.Query(SetViewFilterExpression(BillView::Summary, session.workType, c.part));
            ASSERT_TRUE(t.Seek("T" + c.part));
            EXPECT_EQ(t.GetDouble("F_PRIC"), 0);
            EXPECT_EQ(t.GetDouble("F_COST"), 1130112618);
            EXPECT_EQ(t.GetDouble("F_MA"), 857501934);
            EXPECT_EQ(t.GetDouble("F_LA"), 239798846);
            EXPECT_EQ(t.GetDouble("F_EQ"), 28952714);
        }
        t.Close();
        EXPECT_EQ(MemValue(dir.path(), "CMN_IPMT"), std::to_string(static_cast<long long>(c.grandTotal)));
    }
}

// --- every part at once, and the same amounts on every calculation -----------------------------

// The money fields of every record, and CMN_IPMT: what a calculation decides.
struct BillAmounts {
    std::vector<std::string> rows; // per record, the eight fields one after the other
    std::string total;
    bool operator==(const BillAmounts&) const = default;
};

BillAmounts ReadAmounts(const fs::path& dir) {
    const RawDbf dbf = RawDbf::Load(dir / "BID.DBF");
    BillAmounts a;
    for (std::uint32_t rec = 1; rec <= dbf.count; ++rec) {
        std::string row;
        for (const char* f : {"F_PRIC", "F_MA0", "F_LA0", "F_EQ0", "F_COST", "F_MA", "F_LA", "F_EQ"})
            row += dbf.Field(rec, f) + "|";
        a.rows.push_back(row);
    }
    a.total = MemValue(dir, "CMN_IPMT");
    return a;
}

// Starts the bid as the program does and calculates every part.
BillAmounts StartAndCalculateAll(const fs::path& dir) {
    BidSession session;
    EXPECT_TRUE(RunStartup(session, dir.string()));
    EXPECT_TRUE(CalculateAllParts(session).ok);
    session.table->Close();
    return ReadAmounts(dir);
}

// Group rows holding quantities with decimals or below zero, a row at level 9 holding one (it can
// have no children), an empty part, a part whose rows are nearly all group rows, a level-0 row.
Rows AwkwardBill() {
    return {Row("T1", 1, "1"), Row("T2", 2, "1"), Row("T3", 3, "1").Cost(77), Row("T4", 4, "1"),
            Row("U1", 1, "1").Tqty(1.25).Pric(3).Ma0(3),
            Row("U1", 2, "2").Tqty(-2.5).Unit("식"),
            Row("U1", 3, "3").Qty(1.5).Pric(1001).Ma0(1000).Eq0(1),
            Row("U1", 4, "3").Qty(-0.333).Pric(300).La0(300),
            Row("U1", 5, "2").Tqty(0.4),
            Row("U1", 6, "9").Tqty(3),
            Row("U1", 7, "0").Qty(2).Pric(50),
            Row("U2", 1, "8").Tqty(0.333),
            Row("U2", 2, "9").Qty(7.777).Pric(9).Ma0(9),
            Row("U4", 1, "1").Tqty(2),
            Row("U4", 2, "2").Tqty(3).Qty(4),
            Row("U4", 3, "3").Tqty(5)};
}

// Calculate, start again, calculate again: every amount and the total bid amount are the same.
// Start-up shows each group row's held quantity in F_QQTY before the first calculation and not
// after it (the calculation clears what they hold); neither may change a sum.
TEST(CalculateAllParts, SameAmountsAfterStartingAgain) {
    struct Bid {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    auto sample = [](WorkType type, int parts, long rows, std::uint64_t seed) {
        return [=](const fs::path& dir) {
            SampleBidOptions o;
            o.workType = type;
            o.parts = parts;
            o.rows = rows;
            o.seed = seed;
            WriteSampleBid(dir.string(), o);
        };
    };
    const Bid bids[] = {
        {"composite fixture", [](const fs::path& dir) { test::CopyFixture("composite", dir); }},
        {"single fixture", [](const fs::path& dir) { test::CopyFixture("single", dir); }},
        {"composite sample", sample(WorkType::Composite, 3, 400, 5)},
        {"single sample", sample(WorkType::Single, 1, 300, 3)},
        {"awkward rows", [](const fs::path& dir) { WriteBid(dir, WorkType::Composite, AwkwardBill()); }},
    };
    for (const Bid& b : bids) {
        SCOPED_TRACE(b.name);
        TempDir dir;
        b.make(dir.path());
        MessageRecorder recorder;
        const BillAmounts first = StartAndCalculateAll(dir.path());
        const BillAmounts second = StartAndCalculateAll(dir.path());
        EXPECT_EQ(second.total, first.total);
        ASSERT_EQ(second.rows.size(), first.rows.size());
        for (std::size_t i = 0; i < first.rows.size(); ++i)
            EXPECT_EQ(second.rows[i], first.rows[i]) << "record " << i + 1;
        for (const test::RecordedMessage& m : recorder.messages)
            EXPECT_EQ(m.kind, MsgKind::Info) << m.text;
    }
}

// What the awkward bill comes to: the held quantities are no multipliers of group rows.
TEST(CalculateAllParts, AwkwardRows) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Composite, AwkwardBill());
    MessageRecorder recorder;
    BidSession session;
    ASSERT_TRUE(RunStartup(session, dir.str()));
    const CalculationResult result = CalculateAllParts(session);
    TZelTable& t = *session.table;
    auto cost = [&t](long rec) {
        t.Go(rec);
        return t.GetDouble("F_COST");
    };
    // 1.5 x 1001 = 1501 and -0.333 x 300 = -99 under both groups; the level-9 row with a held 3 has
    // no children: 0; the level-0 item 100 goes to the part totals alone.
    EXPECT_EQ(cost(7), 1501);
    EXPECT_EQ(cost(8), -99);
    EXPECT_EQ(cost(6), 1402);
    EXPECT_EQ(cost(5), 1402);
    EXPECT_EQ(cost(10), 0);
    EXPECT_EQ(cost(1), 1502);
    // part 2 has no level-1 row: its top level is 8, 7.777 x 9 = 69
    EXPECT_EQ(cost(12), 69);
    EXPECT_EQ(cost(2), 69);
    // the empty part and the part of group rows without any priced row come to 0
    EXPECT_EQ(cost(3), 0);
    EXPECT_EQ(cost(4), 0);
    EXPECT_EQ(result.grandTotal, 1502 + 69);
}

// All parts at once give what calculating each part in turn gives, with one progress display over
// the bill; the table gets back the filter it had.
TEST(CalculateAllParts, SameAsEachPartInTurn) {
    MessageRecorder recorder;
    TempDir each, all;
    test::CopyFixture("composite", each.path());
    test::CopyFixture("composite", all.path());
    {
        BidSession session;
        ASSERT_TRUE(RunStartup(session, each.str()));
        for (const char* part : {"1", "2", "3"}) {
            session.currentPart = part;
            ASSERT_TRUE(CalculateCurrentPart(session).ok);
        }
        session.table->Close();
    }
    test::CountingSink progress;
    BidSession session;
    ASSERT_TRUE(RunStartup(session, all.str()));
    EXPECT_EQ(BillParts(*session.table, session.workType), (std::vector<std::string>{"1", "2", "3"}));
    const std::string view = ViewFilterExpression(BillView::Detail, WorkType::Composite, "2");
    session.table->Query(view);
    const int opened = progress.opened;
    const CalculationResult result = CalculateAllParts(session);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(progress.opened, opened + 1);
    EXPECT_EQ(progress.closed, opened + 1);
    EXPECT_EQ(progress.lastPercent, 100);
    EXPECT_EQ(progress.lastHeadline, kCalculateAllHeadline);
    EXPECT_GT(progress.draws, 3);
    EXPECT_EQ(session.table->QueryExpression(), view);
    session.table->Close();

    EXPECT_EQ(ReadAmounts(all.path()), ReadAmounts(each.path()));
    EXPECT_EQ(static_cast<long long>(result.grandTotal), std::stoll(MemValue(all.path(), "CMN_IPMT")));
    EXPECT_EQ(MemValue(all.path(), "CMN_IPMT"), "1522718801");
}

// An amount too wide for its field ends the run with the table's error: the part before keeps its
// new amounts, the part after and BID.MEM are untouched.
TEST(CalculateAllParts, OverflowEndsTheRun) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Composite,
             {Row("T1", 1, "1"), Row("T2", 2, "1").Cost(5), Row("T3", 3, "1").Cost(6),
              Row("U1", 1, "1").Qty(2).Pric(10),
              Row("U2", 1, "1").Nlvl("2"),
              Row("U2", 2, "2").Qty(1).Pric(600000000000),
              Row("U2", 3, "2").Qty(1).Pric(600000000000),
              Row("U3", 1, "1").Qty(1).Pric(10)});
    const std::string mem = test::ReadFileBytes(dir / "BID.MEM");
    MessageRecorder recorder;
    test::CountingSink progress;
    {
        OpenBid bid(dir.path(), WorkType::Composite, "1");
        try {
            CalculateAllParts(bid.session);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("레코드 5"), std::string::npos) << what;
            EXPECT_NE(what.find("F_COST"), std::string::npos) << what;
        }
        EXPECT_EQ(bid.table().QueryExpression(),
                  SetViewFilterExpression(BillView::Construction, WorkType::Composite, "1"));
        EXPECT_FALSE(ProgressShown());
        bid.table().Close();
    }
    const RawDbf dbf = RawDbf::Load(dir / "BID.DBF");
    EXPECT_EQ(Number(dbf, 4, "F_COST"), 20);
    EXPECT_EQ(Number(dbf, 1, "F_COST"), 20);
    EXPECT_EQ(Number(dbf, 5, "F_COST"), 0);
    EXPECT_EQ(Number(dbf, 2, "F_COST"), 5);
    EXPECT_EQ(Number(dbf, 8, "F_COST"), 0);
    EXPECT_EQ(Number(dbf, 3, "F_COST"), 6);
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.MEM"), mem);
}

// --- booking entered prices --------------------------------------------------------------------------

TEST(ApplyPrices, UnitPriceIsBookedAsMaterial) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Single, {Row("U", 1, "1").Qty(3).Pric(9).La0(700).Eq0(5)});
    {
        OpenBid bid(dir.path(), WorkType::Single, "");
        bid.table().GoTop();
        ApplyUnitPrice(bid.table(), 1500);
        bid.table().GoTop();
        ApplyUnitPrice(bid.table(), 1500); // booking again changes nothing
    }
    const RawDbf dbf = RawDbf::Load(dir / "BID.DBF");
    const std::pair<const char*, double> want[] = {{"F_MA0", 1500}, {"F_PRIC", 1500}, {"F_MA", 4500},
                                                   {"F_COST", 4500}, {"F_LA0", 0},    {"F_EQ0", 0},
                                                   {"F_LA", 0},      {"F_EQ", 0}};
    for (const auto& [field, value] : want)
        EXPECT_EQ(Number(dbf, 1, field), value) << field;
}

// A unit price entered over an earlier split replaces it whole: the next calculation books no
// labour or expense of the split, so material, labour and expense add up to the amount on the row,
// on its group row and on the part's summary row.
TEST(ApplyPrices, UnitPriceOverASplitLeavesNoLabourOrExpense) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Composite,
             {Row("T1", 1, "1").Qty(1),
              Row("U1", 1, "1").Nlvl("2"),
              Row("U1", 2, "2").Qty(2),
              Row("U1", 3, "2").Qty(1).Pric(10).Ma0(4).La0(6)});
    MessageRecorder recorder;
    OpenBid bid(dir.path(), WorkType::Composite, "1");
    TZelTable& t = bid.table();
    t.Go(3);
    ApplyCostSplit(t, 1000, 500, 200);
    t.Go(3);
    ApplyUnitPrice(t, 2000);
    EXPECT_EQ(CalculateBill(bid.session).grandTotal, 4010);
    for (long rec : {1, 2, 3, 4}) {
        t.Go(rec);
        SCOPED_TRACE(rec);
        EXPECT_EQ(t.GetDouble("F_MA") + t.GetDouble("F_LA") + t.GetDouble("F_EQ"), t.GetDouble("F_COST"));
    }
    t.Go(1);
    EXPECT_EQ(t.GetDouble("F_COST"), 4010);
    EXPECT_EQ(t.GetDouble("F_LA"), 6);
}

struct SplitCase {
    double qty;
    long double m, l, e;
    double ma, la, eq, cost, pric;
};

TEST(ApplyPrices, SplitPricesAddUpToTheAmount) {
    const SplitCase cases[] = {
        // 1501.5 + 499.5 + 1.5 cut one by one lose a won against 2002.5 cut once: material gets it
        {1.5, 1001, 333, 1, 1502, 499, 1, 2002, 1335},
        // parts all cut to 0 against a total of 2: the won go to material and labour, positive
        {0.7, 1, 1, 1, 1, 1, 0, 2, 3},
        // a negative expense: 2.1 + 0 - 0.7 cut to 1 while the cut parts add to 2
        {0.7, 3, 0, -1, 1, 0, 0, 1, 2},
        {-1.5, 1001, 333, 1, -1502, -499, -1, -2002, 1335},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.qty << " x " << double(c.m) << "/" << double(c.l) << "/" << double(c.e));
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, {Row("U", 1, "1").Qty(c.qty)});
        {
            OpenBid bid(dir.path(), WorkType::Single, "");
            bid.table().GoTop();
            ApplyCostSplit(bid.table(), c.m, c.l, c.e);
        }
        const RawDbf dbf = RawDbf::Load(dir / "BID.DBF");
        EXPECT_EQ(Number(dbf, 1, "F_MA0"), double(c.m));
        EXPECT_EQ(Number(dbf, 1, "F_LA0"), double(c.l));
        EXPECT_EQ(Number(dbf, 1, "F_EQ0"), double(c.e));
        EXPECT_EQ(Number(dbf, 1, "F_PRIC"), c.pric);
        EXPECT_EQ(Number(dbf, 1, "F_MA"), c.ma);
        EXPECT_EQ(Number(dbf, 1, "F_LA"), c.la);
        EXPECT_EQ(Number(dbf, 1, "F_EQ"), c.eq);
        EXPECT_EQ(Number(dbf, 1, "F_COST"), c.cost);
        EXPECT_EQ(c.ma + c.la + c.eq, c.cost);
    }
}

// A price whose booking does not fit the fields leaves the row as it was.
TEST(ApplyPrices, ValueTooWideLeavesTheRow) {
    TempDir dir;
    WriteBid(dir.path(), WorkType::Single, {Row("U", 1, "1").Qty(1).Pric(9).Cost(9)});
    {
        OpenBid bid(dir.path(), WorkType::Single, "");
        bid.table().GoTop();
        // within the one-trillion limit, but a negative amount of 12 digits needs 13 places
        EXPECT_FALSE(CheckUnitPriceLimit(1, -900000000000));
        EXPECT_THROW(ApplyUnitPrice(bid.table(), -900000000000), std::exception);
        bid.table().Skip(0);
        bid.table().GoBottom(); // moving would post a half-booked row
    }
    const RawDbf dbf = RawDbf::Load(dir / "BID.DBF");
    EXPECT_EQ(Number(dbf, 1, "F_PRIC"), 9);
    EXPECT_EQ(Number(dbf, 1, "F_MA0"), 0);
    EXPECT_EQ(Number(dbf, 1, "F_COST"), 9);
}

TEST(AmountLimits, EntriesBeyondOneTrillionAreRefused) {
    const std::string above = "금액이 1조원을 초과했습니다.\n\r금액은 1조원을 초과할 수없습니다";
    const std::string below = "금액이 -1조원보다 적습니다.\n\r금액은 -1조원이상이어야 합니다.";
    struct Case {
        double qty;
        long double price;
        std::optional<std::string> message;
    };
    const Case unit[] = {
        {1, 999999999999.0L, std::nullopt},
        {1, -999999999999.0L, std::nullopt},
        {2, 500000000000.0L, above},
        {-2, 500000000000.0L, below},
        {0.001, 999999999999.0L, std::nullopt},
    };
    for (const Case& c : unit)
        EXPECT_EQ(CheckUnitPriceLimit(c.qty, c.price), c.message) << c.qty << " x " << double(c.price);

    struct SplitLimit {
        double qty;
        long double m, l, e;
        std::optional<std::string> message;
    };
    const SplitLimit split[] = {
        {1, 1, 2, 3, std::nullopt},
        {2, 1, 2, 500000000000.0L, above},
        // the upper limit is tested on all three before the lower one
        {1, -1000000000000.0L, 0, 1000000000000.0L, above},
        {1, 0, -1000000000000.0L, 5, below},
        {-1, 0, 0, 1000000000000.0L, below},
    };
    for (const SplitLimit& c : split)
        EXPECT_EQ(CheckCostSplitLimit(c.qty, c.m, c.l, c.e), c.message);
}

TEST(SpreadTruncation, MissingUnitsGoWhereTheCutsLostMost) {
    struct Case {
        long double m, l, e;
        int digits;
        long double total;
        long double wantM, wantL, wantE;
    };
    const Case cases[] = {
        {10.6L, 20.7L, 0.5L, 0, 0, 10, 21, 0},       // labour lost most
        {10.5L, 20.25L, 0.75L, 0, 0, 10, 20, 1},     // expense ahead by more than a millionth
        {10.5L, 20.5L, 0.5L, 0, 0, 11, 20, 0},       // ties: material first
        {1501, 499, 1, 0, 2002, 1502, 499, 1},        // whole parts: material first
        {0, 0, 0, 0, 1, 1, 0, 0},                     // a zero part goes the way of the total
        {0, 0, 0, 0, -2, -1, -1, 0},
        {2, 0, 0, 0, 1, 1, 0, 0},                     // too much: material gives a unit back
        {10.6L, -20.7L, 0.5L, 0, 0, 10, -19, 0},      // -9.6 cut to -9 from 10 - 20 + 0
        {1.26L, 2.25L, 3.25L, 1, 0, 1.3L, 2.2L, 3.2L}, // tenths
        {-10.6L, -20.7L, -0.5L, 0, 0, -10, -21, 0},
    };
    for (const Case& c : cases) {
        long double m = c.m, l = c.l, e = c.e;
        SpreadTruncation(m, l, e, c.digits, c.total);
        SCOPED_TRACE(testing::Message() << double(c.m) << " " << double(c.l) << " " << double(c.e) << " total "
                                        << double(c.total));
        EXPECT_NEAR(double(m), double(c.wantM), 1e-9);
        EXPECT_NEAR(double(l), double(c.wantL), 1e-9);
        EXPECT_NEAR(double(e), double(c.wantE), 1e-9);
    }
}

// The quick cut must give what the working text gives, also next to whole numbers.
TEST(TruncWon, SameAsTheWorkingTextCut) {
    const long double edges[] = {2502.5L, -4.5L, 1.99999999L, 1.9999999L, -1.99999996L, -1.9999999L, 0.99L,
                                 0.9999999499L, 0.99999995L, -0.4L, 123456789.9999999L, -123456789.999995L,
                                 99999999999.9999L, -99999999999.996L, 999999999999.995L, 1e13L + 0.999L, 0};
    for (long double v : edges)
        EXPECT_EQ(TruncWon(v), TruncDigit(0, v)) << double(v);
    std::uint64_t x = 88172645463325252ull;
    auto next = [&] { x ^= x << 13, x ^= x >> 7, x ^= x << 17; return x; };
    for (int i = 0; i < 20000; ++i) {
        const double qty = static_cast<double>(static_cast<long long>(next() % 2000000) - 1000000) / 1000;
        const double price = static_cast<double>(next() % 100000000);
        const long double product = static_cast<long double>(qty) * price;
        ASSERT_EQ(TruncWon(product), TruncDigit(0, product)) << qty << " x " << price;
    }
    EXPECT_FALSE(std::signbit(TruncWon(-0.4L)));
}

// Right below a whole number the working text rounds up at its last place (7 decimals below 10^8,
// one fewer per decade above and for negatives): the quick cut must agree on both sides of half a
// unit of that place, at every magnitude.
TEST(TruncWon, SameAsTheWorkingTextCutNextToWholeNumbers) {
    for (long double whole : {1.0L, 12.0L, 99999999.0L, 123456789.0L, 9876543210.0L, 98765432101.0L,
                              999999999998.0L}) {
        for (int place = 2; place <= 8; ++place) {
            const long double unit = std::pow(10.0L, -place);
            for (long double below :
                 {unit * 0.4L, unit * 0.5L, unit * 0.6L, unit * 0.49999L, unit * 0.50001L}) {
                for (long double v : {whole - below, -(whole - below)})
                    ASSERT_EQ(TruncWon(v), TruncDigit(0, v)) << double(v) << " place " << place;
            }
        }
    }
}

TEST(ViewFilter, Expressions) {
    constexpr WorkType single = WorkType::Single, composite = WorkType::Composite;
    EXPECT_EQ(ViewFilterExpression(BillView::Summary, composite, "3"), "SubStr(F_PART,1,1)=\"T\"");
    EXPECT_EQ(ViewFilterExpression(BillView::Construction, composite, "3"),
              "SubStr(F_REMK,12,1)=\"*\" .and. F_PART=\"U3\"");
    EXPECT_EQ(ViewFilterExpression(BillView::Detail, composite, "3"), "F_PART=\"U3\"");
    EXPECT_EQ(ViewFilterExpression(BillView::Detail, single, ""), "F_PART=\"U\"");
    EXPECT_EQ(ViewFilterExpression(BillView::Construction, single, "1"),
              "SubStr(F_REMK,12,1)=\"*\" .and. F_PART=\"U\"");
    EXPECT_EQ(SetViewFilterExpression(BillView::Construction, composite, "1"), "F_PART=\"U1\"");
    EXPECT_EQ(SetViewFilterExpression(BillView::Detail, composite, "1"), "F_PART=\"U1\"");
    EXPECT_EQ(SetViewFilterExpression(BillView::Summary, single, ""), "SubStr(F_PART,1,1)=\"T\"");
    EXPECT_THROW(ViewFilterExpression(static_cast<BillView>(4), composite, "1"), std::invalid_argument);
    EXPECT_THROW(SetViewFilterExpression(static_cast<BillView>(0), composite, "1"), std::invalid_argument);
}

} // namespace
