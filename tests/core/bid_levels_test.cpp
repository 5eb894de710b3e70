// The next-level pass and the group-quantity reset on small bills, checked in the file with a reader
// independent of the engine.
#include "base/progress.h"
#include "data/ZelTable.h"
#include "data/bid_levels.h"
#include "data/bid_table.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zel;
using namespace zel::test;

namespace {

class LevelPasses : public ::testing::Test {
public:
    void SetUp() override { CloseProgress(); }
    void TearDown() override { CloseProgress(); }

    // Opens the bill as start-up leaves it: exclusive, in the F_PS order.
    void Open() {
        ASSERT_TRUE(table.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        table.IndexTag(kBidTagName, kBidTagKey);
        table.SetOrder(1);
    }
    // Both passes as start-up runs them, the progress display opened with one step per row.
    void RunPasses() {
        ShowProgress(static_cast<int>(table.RecCount()), "check");
        RenumberNextLevels(table);
        ResetGroupQuantities(table);
    }
    std::filesystem::path Bill() const { return dir / "BID.DBF"; }

    TempDir dir;
    TZelTable table;
    CountingSink sink;
};

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

} // namespace

TEST_F(LevelPasses, EmptyBillIsLeftAloneAndTheProgressStillOpensAndCloses) {
    WriteBill(Bill(), {});
    const std::string before = ReadFileBytes(Bill());
    Open();
    RunPasses();
    table.Close();
    EXPECT_EQ(ReadFileBytes(Bill()), before);
    EXPECT_EQ(sink.opened, 1);
    EXPECT_EQ(sink.closed, 1);
    EXPECT_FALSE(ProgressShown());
}

TEST_F(LevelPasses, NextLevelsFollowThePartsAndGroupsTakeTheirHeldQuantity) {
    struct Case {
        Row row;
        const char* nlvl; // expected after the passes
        double qqty;
    };
    // Physical order differs from the F_PS order (U1 3 before U1 2), as in bills edited elsewhere.
    const std::vector<Case> cases = {
        {Row{"T1", 1, "1", " "}.Qty(1).Tqty(0), "1", 1}, // summary rows: each its own part
        {Row{"T2", 2, "1", "7"}.Qty(1).Tqty(0), "1", 1},
        {Row{"U1", 1, "1", " "}.Qty(0).Tqty(2), "2", 2}, // group: the next row lies deeper
        {Row{"U1", 3, "3", "9"}.Qty(5).Tqty(7), "3", 5}, // last of U1: own level, not the deeper U2 row's
        {Row{"U1", 2, "2", "2"}.Qty(0.5).Tqty(3.25), "3", 3.25},
        {Row{"U2", 1, "5", "0"}.Qty(-4.5).Tqty(9), "5", -4.5}, // a part of one row is an item row
        {Row{"U3", 1, "0", " "}.Qty(1).Tqty(1), "0", 1},       // level 0 before level 0: item
        {Row{"U3", 2, "0", " "}.Qty(2).Tqty(6), "4", 6},       // level 0 before level 4: group by the rule
        {Row{"U3", 3, "4", "1"}.Qty(3).Tqty(8), "4", 3},
        {Row{"U4", 1, "2", " "}.Qty(7).Tqty(1).Deleted(), " ", 7}, // deleted rows are hidden from both passes
        {Row{"U4", 2, "1", " "}.Qty(1).Tqty(1), "1", 1},
    };
    std::vector<Row> rows;
    for (const Case& c : cases)
        rows.push_back(c.row);
    WriteBill(Bill(), rows);
    Open();
    RunPasses();
    table.Close();

    const RawDbf raw = RawDbf::Load(Bill());
    ASSERT_EQ(raw.count, cases.size());
    for (std::uint32_t r = 1; r <= raw.count; ++r) {
        const Case& c = cases[r - 1];
        SCOPED_TRACE(c.row.part + " " + std::to_string(static_cast<int>(*c.row.seq)));
        EXPECT_EQ(raw.Field(r, "F_NLVL"), c.nlvl);
        EXPECT_DOUBLE_EQ(Number(raw.Field(r, "F_QQTY")), c.qqty);
        EXPECT_DOUBLE_EQ(Number(raw.Field(r, "F_TQTY")), *c.row.tqty); // the held quantity stays
        EXPECT_EQ(raw.Field(r, "F_LVL"), c.row.lvl);
    }
    // One step per visible row; the reset closes the display at 100 %.
    EXPECT_EQ(sink.draws, 1 + 10 + 1);
    EXPECT_EQ(sink.lastPercent, 100);
    EXPECT_FALSE(ProgressShown());
}

TEST_F(LevelPasses, SingleRowBillIsAnItemRow) {
    WriteBill(Bill(), {Row{"U", 1, "3", " "}.Qty(2).Tqty(5)});
    Open();
    RunPasses();
    table.Close();
    const RawDbf raw = RawDbf::Load(Bill());
    EXPECT_EQ(raw.Field(1, "F_NLVL"), "3");
    EXPECT_DOUBLE_EQ(Number(raw.Field(1, "F_QQTY")), 2);
}

TEST_F(LevelPasses, ResetRefusesALevelThatIsNotOneDigitAndChangesNothing) {
    struct Case {
        const char* field;
        const char* value;
    };
    for (const Case& c : std::vector<Case>{{"F_LVL", " "}, {"F_LVL", "A"}, {"F_NLVL", " "}, {"F_NLVL", "-"}}) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.value + "\"");
        TempDir d;
        std::vector<Row> rows = {Row{"U1", 1, "1", "2"}.Qty(0).Tqty(2), Row{"U1", 2, "2", "2"}.Qty(1).Tqty(0),
                                 Row{"U1", 3, "2", "2"}.Qty(1).Tqty(0)};
        (std::string(c.field) == "F_LVL" ? rows[2].lvl : rows[2].nlvl) = c.value;
        WriteBill(d / "BID.DBF", rows);
        const std::string before = ReadFileBytes(d / "BID.DBF");
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(d.str(), "BID.DBF", "CDX"));
        t.IndexTag(kBidTagName, kBidTagKey);
        t.SetOrder(1);
        ShowProgress(3, "check");
        try {
            ResetGroupQuantities(t);
            ADD_FAILURE() << "no error";
        } catch (const BidDataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("3번째 레코드"), std::string::npos) << what;
            EXPECT_NE(what.find(std::string(c.field) + " 값"), std::string::npos) << what;
            EXPECT_NE(what.find("BID.DBF"), std::string::npos) << what;
        }
        EXPECT_FALSE(ProgressShown());
        t.Close();
        // Neither the group row before the bad one nor anything else was written.
        EXPECT_EQ(ReadFileBytes(d / "BID.DBF"), before);
    }
}
