// The adjustment of the unit prices to a rate or a target total: prices scaled per component and
// unit, fixed-price rows untouched, the target search proved against a brute force over every
// rate on small bills (plateaus from the cuts, negative prices and quantities), the remainder put
// on one row, refusals that write nothing, all-or-nothing booking and the copy kept for undo.
#include "adjust/adjust_plan.h"
#include "adjust/adjust_rate.h"
#include "adjust/apply_adjustment.h"
#include "bill/calculation.h"
#include "bill/price_batch.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/bid_table.h"
#include "data/dbf_error.h"
#include "data/mem_file.h"
#include "history/bill_history.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace zel;
using zel::test::MessageRecorder;
using zel::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<test::Row>;

test::Row Row(const std::string& part, int seq, const std::string& lvl) {
    return test::Row{part, seq, lvl, lvl}.Des("항목").Unit("M2").MissingNumbersAsZero();
}
// An item row priced split: F_PRIC the sum of the three.
test::Row Split(const std::string& part, int seq, double qty, double m, double l, double e) {
    return Row(part, seq, "2").Qty(qty).Ma0(m).La0(l).Eq0(e).Pric(m + l + e);
}
// An item row priced as one unit price (F_PRIC not the sum of the components).
test::Row One(const std::string& part, int seq, double qty, double price) {
    return Row(part, seq, "2").Qty(qty).Pric(price);
}

// A bid written into a scratch folder and opened as the program opens it.
struct Bid {
    TempDir dir;
    BidSession session;
    MessageRecorder recorder;

    Bid(const Rows& rows, WorkType workType) {
        test::WriteBill(dir / "BID.DBF", rows);
        test::WriteBidMem(dir.path(), workType == WorkType::Single ? "1" : "2");
        if (!RunStartup(session, dir.str())) throw std::runtime_error("the test bid does not open");
    }
    explicit Bid(const std::string& fixture) {
        test::CopyFixture(fixture, dir.path());
        if (!RunStartup(session, dir.str())) throw std::runtime_error("the fixture does not open");
    }
    TZelTable& table() { return *session.table; }
    double Field(long rec, const char* field) {
        table().Go(rec);
        return table().GetDouble(field);
    }
    std::map<std::string, std::string> Files() {
        table().Flush();
        std::map<std::string, std::string> files;
        // The bill's journal stays, empty, while the bill is open: no change of the bid.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file() && entry.path().filename() != ".BID.DBF.journal")
                files[entry.path().string()] = test::ReadFileBytes(entry.path());
        return files;
    }
};

AdjustRequest RateRequest(const char* percent, const char* components = "mle", int unit = 1) {
    AdjustRequest r;
    r.rate = *ParseRatePercent(percent);
    r.components = *ParseComponents(components);
    r.unit = unit;
    return r;
}

AdjustRequest TargetRequest(long long target, bool exact = false, const char* components = "mle",
                            int unit = 1) {
    AdjustRequest r;
    r.mode = AdjustMode::Target;
    r.target = target;
    r.exact = exact;
    r.components = *ParseComponents(components);
    r.unit = unit;
    return r;
}

AdjustPlan Plan(Bid& bid, const AdjustRequest& request) {
    PlanOutcome outcome = MakeAdjustPlan(bid.session, request);
    if (!outcome.plan) throw std::runtime_error("refused: " + outcome.refusal);
    return *outcome.plan;
}

TEST(AdjustRate, TextsAndScaling) {
    EXPECT_EQ(ParseRatePercent("87.5"), 875000);
    EXPECT_EQ(ParseRatePercent("0.0001"), 1);
    EXPECT_EQ(ParseRatePercent("100"), kRateOne);
    EXPECT_EQ(ParseRatePercent("-3"), -30000);
    for (const char* bad : {"", ".", "1.23456", "1,5", "8 7", "abc", "1.2.3"})
        EXPECT_EQ(ParseRatePercent(bad), std::nullopt) << bad;
    EXPECT_EQ(RatePercentText(871234), "87.1234");
    EXPECT_EQ(RatePercentText(875000), "87.5");
    EXPECT_EQ(RatePercentText(kRateOne), "100");
    EXPECT_EQ(ParseWon("1,522,718,801"), 1522718801);
    for (const char* bad : {"", ",1", "1,", "1,,2", "12a", "1.5"})
        EXPECT_EQ(ParseWon(bad), std::nullopt) << bad;

    struct Case {
        long long price, rate;
        int unit;
        long long expected;
    } cases[] = {
        {1234, 875000, 1, 1079},  // 1079.75 cut
        {1234, 875000, 10, 1070}, // cut to tens
        {1234, 875000, 100, 1000},
        {-1234, 875000, 10, -1070}, // toward zero
        {999999999999, 3 * kRateOne, 1, 2999999999997},
        {7, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScalePrice(c.price, c.rate, c.unit), c.expected)
            << c.price << " " << c.rate << " " << c.unit;
    // The steps: the price holds from the step's start to the rate before the next step.
    EXPECT_EQ(PriceStepStart(1234, 875000, 10), 867099); // 1070 / 1234 = 0.8670989..
    EXPECT_EQ(ScalePrice(1234, 867099, 10), 1070);
    EXPECT_EQ(ScalePrice(1234, 867098, 10), 1060);
    EXPECT_EQ(NextPriceStep(1234, 875000, 10), 875203);
    EXPECT_EQ(ScalePrice(1234, 875203, 10), 1080);
    EXPECT_EQ(ScalePrice(1234, 875202, 10), 1070);
}

// A single-works bill with one row of each kind the rate meets.
Rows RateBill() {
    return {
        Row("U", 1, "1").Nlvl("2"),           Split("U", 2, 2, 1234, 567, 89), // split
        One("U", 3, 3, 1000).La0(700),        // one unit price, labour left from earlier
        Split("U", 4, 4, 250, 50, 0).Fixed(), // fixed price
        Split("U", 5, 1.5, -400, 0, 0),       // deduction
    };
}

TEST(AdjustRate, ScalesTheChosenComponentsToTheUnit) {
    struct Case {
        const char* components;
        int unit;
        long long split[3];  // row 2's new material, labour, expense
        long long onePrice;  // row 3's new unit price
        long long deduction; // row 5's new material
    } cases[] = {
        {"mle", 1, {1079, 496, 77}, 875, -350},  {"mle", 10, {1070, 490, 70}, 870, -350},
        {"mle", 100, {1000, 400, 0}, 800, -300}, {"m", 1, {1079, 567, 89}, 875, -350},
        {"l", 1, {1234, 496, 89}, 1000, -400}, // a one-price row counts as material
        {"e", 10, {1234, 567, 70}, 1000, -400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.components) + " " + std::to_string(c.unit));
        Bid bid(RateBill(), WorkType::Single);
        const AdjustPlan plan = Plan(bid, RateRequest("87.5", c.components, c.unit));
        const ApplyOutcome applied = ApplyAdjustPlan(bid.session, plan);
        ASSERT_TRUE(applied.ok);
        EXPECT_EQ(bid.Field(2, "F_MA0"), c.split[0]);
        EXPECT_EQ(bid.Field(2, "F_LA0"), c.split[1]);
        EXPECT_EQ(bid.Field(2, "F_EQ0"), c.split[2]);
        EXPECT_EQ(bid.Field(2, "F_PRIC"), c.split[0] + c.split[1] + c.split[2]);
        EXPECT_EQ(bid.Field(2, "F_COST"), 2 * (c.split[0] + c.split[1] + c.split[2]));
        EXPECT_EQ(bid.Field(3, "F_PRIC"), c.onePrice);
        if (c.onePrice != 1000) { // booked as one unit price: material in full
            EXPECT_EQ(bid.Field(3, "F_MA0"), c.onePrice);
            EXPECT_EQ(bid.Field(3, "F_LA0"), 0);
        }
        EXPECT_EQ(bid.Field(3, "F_COST"), 3 * c.onePrice);
        EXPECT_EQ(bid.Field(4, "F_PRIC"), 300); // fixed price untouched
        EXPECT_EQ(bid.Field(4, "F_MA0"), 250);
        EXPECT_EQ(bid.Field(5, "F_MA0"), c.deduction);
        const long long expected = 2 * (c.split[0] + c.split[1] + c.split[2]) + 3 * c.onePrice + 1200 +
                                   static_cast<long long>(1.5 * c.deduction);
        EXPECT_EQ(applied.grandTotal, expected);
        EXPECT_EQ(plan.totalAfter, expected);
        EXPECT_EQ(ReadMemVar(bid.dir.str() + "/BID.MEM", "CMN_IPMT"), std::to_string(expected));
        // The rows whose prices changed; the fixed row is never among them.
        for (const RowPrices& r : plan.changes)
            EXPECT_NE(r.recNo, 4);
    }
}

// --- the target search against a brute force -----------------------------------------------------

// A composite bill of two parts with plateaus (prices of a few thousand won), a deduction, a
// negative quantity, a fixed-price row and a row of quantity 1.
Rows SearchBill() {
    return {
        Row("T1", 1, "1"),
        Row("T2", 2, "1").Cost(5000),
        Row("U1", 1, "1").Nlvl("2"),
        Split("U1", 2, 2.5, 1230, 470, 35),
        One("U1", 3, 3, 820),
        Split("U1", 4, 1, -400, 0, 0),
        Split("U1", 5, 4, 250, 0, 0).Fixed(),
        Row("U2", 1, "1").Nlvl("2"),
        Split("U2", 2, -1.5, 0, 333, 77),
        Split("U2", 3, 1, 990, 0, 0),
        Split("U2", 4, 2, 1500, 0, 0),
    };
}

// Every distinct set of prices over the rates 1 .. last, each calculated by the real calculation
// on a copy of the bill: (first rate of the set, total).
struct Plateau {
    long long first;
    long double total;
};

std::vector<Plateau> AllTotals(Bid& bid, const CostComponents& comps, int unit, long long last) {
    // The adjustable rows read straight from the table: not fixed, with a quantity.
    struct Adj {
        long recNo;
        bool one;
        long long price[3];
    };
    std::vector<Adj> rows;
    TZelTable& t = bid.table();
    t.Query("");
    for (long rec = 1; rec <= t.RecCount(); ++rec) {
        t.Go(rec);
        if (t.GetDouble("F_QQTY") == 0 || t.GetString("F_3SW")[0] == '*' || t.GetString("F_PART")[0] == 'T')
            continue;
        Adj a{rec, false, {t.GetInteger("F_MA0"), t.GetInteger("F_LA0"), t.GetInteger("F_EQ0")}};
        const long long pric = t.GetInteger("F_PRIC");
        if (a.price[0] + a.price[1] + a.price[2] != pric) a = {rec, true, {pric, 0, 0}};
        rows.push_back(a);
    }
    auto scaled = [&](long long c, long long k) {
        const long long q = std::llabs(c) * k / (1000000LL * unit) * unit;
        return c < 0 ? -q : q;
    };
    std::vector<Plateau> plateaus;
    std::vector<long long> previous;
    const std::vector<std::string> parts = BillParts(t, bid.session.workType);
    for (long long k = 1; k <= last; ++k) {
        std::vector<long long> now;
        for (const Adj& a : rows)
            for (int c = 0; c < 3; ++c)
                now.push_back(comps.chosen[c] ? scaled(a.price[c], k) : a.price[c]);
        if (now == previous) continue;
        previous = now;
        std::vector<RowPrices> prices;
        for (std::size_t i = 0; i < rows.size(); ++i)
            prices.push_back({rows[i].recNo, rows[i].one, static_cast<long double>(now[3 * i]),
                              static_cast<long double>(now[3 * i + 1]),
                              static_cast<long double>(now[3 * i + 2])});
        auto copy = t.MemoryCopy();
        PostRowPrices(*copy, prices);
        plateaus.push_back({k, CalculatePartsAmounts(*copy, bid.session.workType, parts).grandTotal});
    }
    return plateaus;
}

TEST(AdjustTarget, FindsTheBestRateThatABruteForceFinds) {
    struct Setting {
        const char* components;
        int unit;
    } settings[] = {{"mle", 100}, {"mle", 1}, {"ml", 10}};
    for (const Setting& s : settings) {
        SCOPED_TRACE(std::string(s.components) + " unit " + std::to_string(s.unit));
        Bid bid(SearchBill(), WorkType::Composite);
        const std::vector<Plateau> plateaus = AllTotals(bid, *ParseComponents(s.components), s.unit, 1500000);
        ASSERT_GT(plateaus.size(), 20u);
        // Targets on a total, a won above and below one, and between plateaus, across the range.
        std::vector<long long> targets;
        for (std::size_t i = 5; i < plateaus.size() * 2 / 3; i += plateaus.size() / 7)
            for (long long d : {0LL, 1LL, -1LL, 7LL})
                targets.push_back(static_cast<long long>(plateaus[i].total) + d);
        bool sawDip = false;
        for (std::size_t i = 1; i < plateaus.size(); ++i)
            sawDip = sawDip || plateaus[i].total < plateaus[i - 1].total;
        EXPECT_TRUE(sawDip) << "the bill should make the total fall somewhere as the rate rises";
        for (long long target : targets) {
            SCOPED_TRACE(target);
            const Plateau* best = nullptr;
            for (const Plateau& p : plateaus)
                if (p.total <= target && (!best || p.total > best->total)) best = &p;
            ASSERT_NE(best, nullptr);
            const AdjustPlan plan = Plan(bid, TargetRequest(target, false, s.components, s.unit));
            EXPECT_EQ(plan.totalAfter, best->total);
            EXPECT_EQ(plan.rate, best->first);
            EXPECT_TRUE(plan.searchExhaustive);
            EXPECT_TRUE(plan.remainderNote.empty());
        }
    }
}

TEST(AdjustTarget, ExactPutsTheRemainderOnTheLargestRowOfQuantityOne) {
    Bid bid(SearchBill(), WorkType::Composite);
    const long long target = 21000;
    const AdjustPlan plan = Plan(bid, TargetRequest(target, true, "mle", 100));
    ASSERT_TRUE(plan.remainder);
    EXPECT_EQ(plan.remainder->recNo, 10); // U2 3 (990 before), the only row of quantity 1 not negative
    EXPECT_EQ(plan.remainder->price, plan.remainder->priceAtRate + plan.remainder->amount);
    EXPECT_GT(plan.remainder->amount, 0);
    EXPECT_EQ(plan.totalAfter, target);
    const ApplyOutcome applied = ApplyAdjustPlan(bid.session, plan);
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(applied.grandTotal, target);
    EXPECT_EQ(ReadMemVar(bid.dir.str() + "/BID.MEM", "CMN_IPMT"), std::to_string(target));
    EXPECT_EQ(bid.Field(10, "F_PRIC"), plan.remainder->price);
    // Calculated: the bill's amounts are those a calculation gives.
    auto copy = bid.table().MemoryCopy();
    EXPECT_EQ(CalculateEveryPartAmounts(*copy, WorkType::Composite).grandTotal, target);

    // Without a row of quantity 1 the remainder stays, and the plan says so.
    Rows rows = SearchBill();
    rows.erase(rows.begin() + 9);
    rows.erase(rows.begin() + 5);
    Bid other(rows, WorkType::Composite);
    const AdjustPlan left = Plan(other, TargetRequest(target, true, "mle", 100));
    EXPECT_FALSE(left.remainder);
    EXPECT_GT(left.remainderLeft, 0);
    EXPECT_EQ(left.totalAfter + left.remainderLeft, target);
    EXPECT_NE(left.remainderNote.find("없습니다"), std::string::npos) << left.remainderNote;
}

TEST(AdjustTarget, RefusesWhatCannotBeDoneAndWritesNothing) {
    struct Case {
        const char* name;
        AdjustRequest request;
        const char* words; // part of the refusal
    };
    AdjustRequest emptyPart = RateRequest("90");
    emptyPart.parts = {"3"};
    AdjustRequest noPart = RateRequest("90");
    noPart.parts = {"9"};
    const Case cases[] = {
        {"rate 0", RateRequest("0"), "0%보다 커야"},
        {"negative rate", RateRequest("-5"), "0%보다 커야"},
        {"target below the fixed rows", TargetRequest(900), "조정하지 않는 금액"},
        {"target beyond every rate", TargetRequest(900000000000000), "가장 큰 금액"},
        {"part without prices", emptyPart, "공종 3에 조정할 단가가 없습니다"},
        {"no such part", noPart, "공종 9이(가) 입찰내역에 없습니다"},
        {"rate over the amount limit", RateRequest("1000000"),
         "1공종 순번 2 (항목)의 새 단가가 한도를 넘습니다: 금액이 1조원을 초과했습니다."},
    };
    Rows rows = SearchBill();
    rows.insert(rows.begin() + 2, Row("T3", 3, "1"));
    rows.push_back(Row("U3", 1, "1").Nlvl("2"));
    rows.push_back(Split("U3", 2, 1, 100, 0, 0).Fixed());
    rows[4] = rows[4].Qty(1e6); // U1 2: 1e6 x 1230 x 10,000 is beyond a trillion
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bid bid(rows, WorkType::Composite);
        const auto before = bid.Files();
        const PlanOutcome outcome = MakeAdjustPlan(bid.session, c.request);
        EXPECT_FALSE(outcome.plan);
        EXPECT_NE(outcome.refusal.find(c.words), std::string::npos) << outcome.refusal;
        EXPECT_EQ(bid.Files(), before);
    }
    // A bill without any price to adjust.
    Bid bare({Row("U", 1, "1").Nlvl("2"), Row("U", 2, "2").Qty(3), Split("U", 3, 2, 50, 0, 0).Fixed()},
             WorkType::Single);
    const PlanOutcome outcome = MakeAdjustPlan(bare.session, RateRequest("90"));
    EXPECT_FALSE(outcome.plan);
    EXPECT_NE(outcome.refusal.find("조정할 단가가 없습니다"), std::string::npos) << outcome.refusal;
}

// The rates on the bids written by another xBase tool: the plan's totals are the calculation's
// (the model of the calculation agrees, or planning would stop), and so are the applied ones.
TEST(AdjustFixtures, PlanAndApplyAgreeWithTheCalculation) {
    for (const char* fixture : {"composite", "single"}) {
        for (const char* rate : {"37.5", "100", "123.4567"}) {
            SCOPED_TRACE(std::string(fixture) + " " + rate);
            Bid bid(fixture);
            const AdjustPlan plan = Plan(bid, RateRequest(rate, "mle", 10));
            const ApplyOutcome applied = ApplyAdjustPlan(bid.session, plan);
            ASSERT_TRUE(applied.ok);
            EXPECT_EQ(applied.grandTotal, plan.totalAfter);
            auto copy = bid.table().MemoryCopy();
            EXPECT_EQ(CalculateEveryPartAmounts(*copy, bid.session.workType).grandTotal, plan.totalAfter);
        }
        Bid bid(fixture);
        const long double before = Plan(bid, RateRequest("100")).totalBefore;
        const long long target = static_cast<long long>(before * 0.9123L);
        const AdjustPlan plan = Plan(bid, TargetRequest(target, true));
        EXPECT_EQ(plan.totalAfter, target) << plan.remainderNote;
        ASSERT_TRUE(ApplyAdjustPlan(bid.session, plan).ok);
        EXPECT_EQ(ReadMemVar(bid.dir.str() + "/BID.MEM", "CMN_IPMT"), std::to_string(target));
    }
}

// A bill as a calculation may meet it without start-up's passes: a row summed with a multiplier
// (F_TQTY) whose next level is its own, a row outside the tree (level "0"), nested groups. The
// plans agree with the real calculation at every rate tried (planning stops otherwise), and the
// totals applied are the plan's.
TEST(AdjustModel, AgreesWithTheCalculationOnMultipliersAndRowsOutsideTheTree) {
    const Rows rows = {
        Row("U", 1, "1").Nlvl("2"),
        Row("U", 2, "2").Tqty(3), // summed from the level-3 rows after it, times 3
        Row("U", 3, "3").Qty(2.5).Ma0(1001).La0(333).Eq0(7).Pric(1341),
        Row("U", 4, "3").Qty(1).Pric(9000), // quantity 1, but under the multiplier
        Row("U", 5, "2").Nlvl("3"),
        Row("U", 6, "3").Qty(4).Ma0(250).La0(120).Pric(370),
        Row("U", 7, "0").Qty(2).Pric(-90), // outside the tree, straight into the total
        Split("U", 8, 1, 5000, 0, 0),
    };
    for (const char* rate : {"12.5", "87.1234", "100", "250"}) {
        SCOPED_TRACE(rate);
        TempDir dir;
        test::CreateBill(dir / "BID.DBF");
        {
            TZelTable t;
            ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
            test::AppendRows(t, rows);
            t.IndexTag(kBidTagName, kBidTagKey);
            t.Close();
        }
        test::WriteBidMem(dir.path(), "1");
        MessageRecorder recorder;
        BidSession session;
        session.dataDir = dir.str();
        session.workType = WorkType::Single;
        session.table = std::make_unique<TZelTable>();
        ASSERT_TRUE(session.table->OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        session.table->SetOrder(1);
        for (const AdjustRequest& request : {RateRequest(rate, "mle", 10), RateRequest(rate, "le", 1)}) {
            const PlanOutcome outcome = MakeAdjustPlan(session, request);
            ASSERT_TRUE(outcome.plan) << outcome.refusal;
            auto copy = session.table->MemoryCopy();
            PostRowPrices(*copy, outcome.plan->changes);
            EXPECT_EQ(CalculateEveryPartAmounts(*copy, WorkType::Single).grandTotal,
                      outcome.plan->totalAfter);
        }
        const long double now = MakeAdjustPlan(session, RateRequest("100")).plan->totalBefore;
        // Prices in hundreds give totals in tens: a target ending in 7 leaves a remainder.
        const long long target = static_cast<long long>(now * 0.8L) / 10 * 10 + 7;
        const PlanOutcome exact = MakeAdjustPlan(session, TargetRequest(target, true, "mle", 100));
        ASSERT_TRUE(exact.plan) << exact.refusal;
        EXPECT_EQ(exact.plan->totalAfter, target);
        // The largest row of quantity 1 is under the multiplier: its won would count three times,
        // so the next one takes the remainder.
        ASSERT_TRUE(exact.plan->remainder);
        EXPECT_EQ(exact.plan->remainder->seq, 8);
    }
}

// --- all or nothing, and the copy for undo ---------------------------------------------------------

TEST(AdjustApply, BookingIsAllOrNothing) {
    Bid bid(RateBill(), WorkType::Single);
    const auto before = bid.Files();
    // The third row's price does not fit its field: the two booked before get their prices back.
    const std::vector<RowPrices> rows = {{2, false, 1, 2, 3}, {3, true, 5, 0, 0}, {5, false, 1e13L, 0, 0}};
    EXPECT_THROW(BookRowPrices(bid.table(), rows), TableError);
    EXPECT_EQ(bid.Field(2, "F_PRIC"), 1890);
    EXPECT_EQ(bid.Field(3, "F_PRIC"), 1000);
    EXPECT_EQ(bid.Field(3, "F_LA0"), 700);
    EXPECT_EQ(bid.Files(), before);

    // A full disk when the booked rows are written: they get their prices back as well.
    {
        test::DiskFullAfter full(0);
        EXPECT_ANY_THROW(BookRowPrices(bid.table(), {{2, false, 1, 2, 3}, {3, true, 5, 0, 0}}));
    }
    EXPECT_EQ(bid.Field(2, "F_PRIC"), 1890);
    EXPECT_EQ(bid.Field(3, "F_PRIC"), 1000);
    EXPECT_EQ(bid.Files(), before);
}

TEST(AdjustApply, IsUndoneFromTheHistoryAndStopsWhenItCannotBeSaved) {
    {
        Bid bid(RateBill(), WorkType::Single);
        bid.table().Flush();
        const std::string dbf = test::ReadFileBytes(bid.dir / "BID.DBF");
        const std::string mem = test::ReadFileBytes(bid.dir / "BID.MEM");
        const ApplyOutcome applied = ApplyAdjustPlan(bid.session, Plan(bid, RateRequest("50")));
        ASSERT_TRUE(applied.ok);
        EXPECT_NE(test::ReadFileBytes(bid.dir / "BID.DBF"), dbf);
        const std::vector<HistoryEntry> history = ListHistory(bid.dir.str());
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].name, applied.undoEntry);
        EXPECT_EQ(history[0].caption, "금액 조정");
        ASSERT_TRUE(RestoreHistoryEntry(bid.session, applied.undoEntry));
        EXPECT_EQ(test::ReadFileBytes(bid.dir / "BID.DBF"), dbf);
        EXPECT_EQ(test::ReadFileBytes(bid.dir / "BID.MEM"), mem);
    }
    {
        // .zelbid is a file: the bid cannot be saved first, so nothing is changed.
        Bid bid(RateBill(), WorkType::Single);
        fs::remove_all(bid.dir / ".zelbid");
        test::WriteFileBytes(bid.dir / ".zelbid", "x");
        const auto before = bid.Files();
        bid.recorder.messages.clear();
        const ApplyOutcome applied = ApplyAdjustPlan(bid.session, Plan(bid, RateRequest("50")));
        EXPECT_FALSE(applied.ok);
        EXPECT_EQ(bid.Files(), before);
        ASSERT_EQ(bid.recorder.messages.size(), 1u);
        EXPECT_NE(bid.recorder.messages[0].text.find("금액 조정 작업을 하지 않습니다"), std::string::npos)
            << bid.recorder.messages[0].text;
    }
}

} // namespace
