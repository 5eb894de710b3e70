// The bill as the three views show it: the kind of a row, the cell texts and page-buffer record of
// a row loaded with its page or alone, the price panel values, and how each cell is drawn.
#include "bill/cell_look.h"
#include "bill/page_rows.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "data/bid_table.h"
#include "data/code_page.h"
#include "tests/support/bill_rows.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zel;
using zel::test::TempDir;

namespace {

using test::Row;

// A bill in a scratch directory, open in physical order: record i + 1 is rows[i]. Every row has the
// 규격 "규격", the held quantity 7, 비고 "관급", the unit prices 1200 / 0 / 34 and the amounts
// 1234567 / -5000 / 0 of material, labour and expense, and its other numbers 0 unless given.
class Bill {
public:
    explicit Bill(const std::vector<Row>& rows) {
        test::CreateBill(dir_ / "BID.DBF");
        EXPECT_TRUE(table.OpenTableExclusive(dir_.str(), "BID.DBF", "CDX"));
        std::vector<Row> full;
        for (const Row& r : rows) {
            const Row priced = r.Ma0(1200).La0(0).Eq0(34).Ma(1234567).La(-5000).Eq(0);
            full.push_back(priced.Size("규격").Tqty(7).Bigo("관급").MissingNumbersAsZero());
        }
        test::AppendRows(table, full);
        table.Flush();
    }
    BillRow Read(long recNo, BillView view, RowLoad load) {
        table.Go(recNo);
        return ReadBillRow(table, view, load);
    }
    TZelTable table;

private:
    TempDir dir_;
};

const std::string kMarked = "           *"; // 12th character "*": a construction-summary row

} // namespace

TEST(RowKind, FromLevelsQuantityAndFixedPrice) {
    struct Case {
        const char *lvl, *nlvl, *sw3;
        double qty;
        int kind;
    } cases[] = {
        {"2", "3", " ", 0, 1},  // group
        {"2", "3", " ", 5, 1},  // a group stays a group with a quantity
        {"2", "3", "*", 0, 8},  // group with a fixed price
        {"3", "3", " ", 2, 3},  // item with a quantity
        {"4", "2", "*", 2, 3},  // fixed price does not change an item's kind
        {"0", "5", " ", 1, 3},  // level 0 is never a group
        {"0", "0", " ", -1, 3}, // a negative quantity is a quantity
        {"3", "3", " ", 0, 9},  // item without a quantity
        {"9", "1", " ", 0, 9},
        {"0", "1", " ", 0, 7},  // outside the tree, no quantity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lvl) + c.nlvl + c.sw3 + std::to_string(c.qty));
        const int kind = RowKindOf(c.lvl, c.nlvl, c.sw3, c.qty);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(TakesPrice(kind), c.kind == 3 || c.kind == 7);
        EXPECT_EQ(IsWarningKind(kind), c.kind > 4);
    }
}

TEST(PageRows, LevelIndent) {
    const int expected[] = {0, 0, 1, 3, 5, 7, 9, 11, 13, 15};
    for (int l = 0; l <= 9; ++l)
        EXPECT_EQ(LevelIndent(std::string(1, static_cast<char>('0' + l))), expected[l]) << l;
    EXPECT_EQ(LevelIndent(" "), 0);
    EXPECT_EQ(LevelIndent("A"), 0);
}

// Every column of every view, loaded with the page and alone.
TEST(PageRows, CellsPerViewAndLoad) {
    Bill bill({
        // 1: level 4 item, unit "0", a quantity with decimals, marked for the summary
        Row{"U1", 12, "4", "4"}.Des("철근가공").Unit("0").Qty(1234.5).Remk(kMarked).Pric(1500).Cost(1851750),
        // 2: empty unit, no quantity (kind 9), not marked
        Row{"U1", 13, "3", "3"}.Des("내부"),
        // 3: overall-summary row
        Row{"T2", 2, "1", "1"}.Des("건축공사").Unit("식").Qty(1).Cost(893199317),
        // 4: construction-summary row with a quantity and a fixed price
        Row{"U2", 7, "2", "2"}.Des("조적공사").Unit("M3").Qty(2.25).Remk(kMarked).Fixed().Pric(100).Cost(225),
    });

    using enum BillView;
    struct Case {
        long rec;
        BillView view;
        RowLoad load;
        BillCells cells;
        const char* level;
        const char* warning;
    } cases[] = {
        {1, Detail, RowLoad::Page, {"4*", "     철근가공", "규격", "1,234.5", "", "1500", "1851750", "관급"}, "4*", ""},
        {1, Detail, RowLoad::Single, {"4*", "     철근가공", "규격", "1,234.5", "0", "1500", "1851750", "관급"}, "4*", ""},
        {1, Construction, RowLoad::Page, {"4*", "     철근가공", "규격", "1", "0", "1500", "1851750", "관급"}, "4*", ""},
        {1, Construction, RowLoad::Single, {"4*", "     철근가공", "규격", "1,234.5", "0", "1500", "1851750", "관급"}, "4*", ""},
        {2, Detail, RowLoad::Page, {"3 ", "   내부", "규격", "", "", "0", "0", "관급"}, "3 ", "Y"},
        {2, Construction, RowLoad::Page, {"3 ", "   내부", "규격", "1", "식", "0", "0", "관급"}, "3 ", "Y"},
        {2, Construction, RowLoad::Single, {"3 ", "   내부", "규격", "1", "", "0", "0", "관급"}, "3 ", "Y"},
        {3, Summary, RowLoad::Page, {"1", "건축공사", "규격", "1", "식", "0", "893199317", "관급"}, "1", ""},
        {3, Summary, RowLoad::Single, {"1", "건축공사", "규격", "", "식", "0", "893199317", "관급"}, "1", ""},
        {4, Construction, RowLoad::Single, {"2*", " 조적공사", "규격", "2.25", "M3", "100", "225", "관급"}, "2*", ""},
        // the summary view flags nothing and indents nothing
        {2, Summary, RowLoad::Page, {"3", "내부", "규격", "1", "", "0", "0", "관급"}, "3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.rec) + " view " + std::to_string(static_cast<int>(c.view)) +
                     (c.load == RowLoad::Page ? " page" : " single"));
        const BillRow row = bill.Read(c.rec, c.view, c.load);
        for (int col = 0; col < kBillColumnCount; ++col)
            EXPECT_EQ(row.cells[col], c.cells[col]) << "column " << col;
        EXPECT_EQ(row.record.level, c.level);
        EXPECT_EQ(row.record.warning, c.warning);
        EXPECT_EQ(row.record.recNo, c.rec);
        EXPECT_EQ(row.record.source, "BID");
    }
}

TEST(PageRows, RecordOfTheRow) {
    Bill bill({Row{"U ", 42, "3", "5"}.Des("터파기").Unit("m3").Qty(3.5).Fixed().Pric(8200).Cost(28700)});
    const PageRecord r = bill.Read(1, BillView::Detail, RowLoad::Page).record;
    EXPECT_EQ(r.key, "U     42");
    EXPECT_EQ(r.part, "U ");
    EXPECT_EQ(r.seq, "    42");
    EXPECT_TRUE(r.FixedPrice());
    EXPECT_EQ(r.price, 8200);
    EXPECT_EQ(r.cost, 28700);
    EXPECT_EQ(r.qty, 3.5);
    EXPECT_EQ(r.tqty, 7);
    EXPECT_EQ(r.warning, "Y"); // a group row with a fixed price: kind 8
    EXPECT_TRUE(r.HoldsRecord());
    EXPECT_FALSE(PageRecord().HoldsRecord());
}

// Each field is decoded on its own: a name cut inside a Korean character shows one replacement
// character and does not swallow the next field.
TEST(PageRows, BrokenTextShowsReplacementCharacter) {
    Bill bill({Row{"U1", 1, "1", "1"}.Unit("M2")});
    bill.table.Go(1);
    bill.table.SetString("F_DES", Utf8ToCp949("공사").substr(0, 3)); // "공" and a dangling lead byte
    bill.table.Post();
    const BillRow row = bill.Read(1, BillView::Detail, RowLoad::Page);
    EXPECT_EQ(row.cells[kColName], "공\xEF\xBF\xBD");
    EXPECT_EQ(row.cells[kColSize], "규격");
}

TEST(PageRows, PricePanelValues) {
    Bill bill({Row{"U1", 1, "3", "3"}.Unit("M2")});
    bill.table.Go(1);
    // F_MA0, F_LA0, F_EQ0, F_PRIC, F_MA, F_LA, F_EQ, F_COST
    const std::array<std::string, 8> expected = {"1,200", "", "34", "", "1,234,567", "-5,000", "", ""};
    const auto texts = ReadRowPrices(bill.table);
    EXPECT_EQ(texts, expected);
}

TEST(CellLook, DrawingRules) {
    auto base = [] {
        CellContext c;
        c.view = BillView::Detail;
        c.row = 3;
        c.cursorRow = 1;
        c.lastRow = 21;
        c.holdsRecord = true;
        c.levelText = "3 ";
        c.nextLevelText = "3 ";
        return c;
    };
    struct Case {
        const char* what;
        CellContext c;
        CellLook expected;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change, CellLook expected) {
        CellContext c = base();
        change(c);
        cases.push_back({what, c, expected});
    };
    using A = CellAlign;
    using C = CellColor;
    add("title centred", [](CellContext& c) { c.row = 0; c.text = "비 고"; c.logical = kColRemark; },
        {"비 고", C::Default, false, A::Center, 2, false});
    add("level column 6 px in", [](CellContext& c) { c.logical = kColLvl; c.text = "3 "; },
        {"3 ", C::Default, false, A::Left, 6, false});
    add("name 2 px in", [](CellContext& c) { c.logical = kColName; c.displayCol = 1; c.text = "터파기"; },
        {"터파기", C::Default, false, A::Left, 2, false});
    add("quantity right 4 px", [](CellContext& c) { c.logical = kColQty; c.displayCol = 3; c.text = "1,234.5"; },
        {"1,234.5", C::Default, false, A::Right, 4, false});
    add("unit from the middle", [](CellContext& c) { c.logical = kColUnit; c.displayCol = 4; c.text = "M2"; },
        {"M2", C::Default, false, A::FromMiddle, 2, false});
    add("price whole with separators", [](CellContext& c) { c.logical = kColPrice; c.displayCol = 5; c.text = "1234567.6"; },
        {"1,234,568", C::Default, false, A::Right, 2, false});
    add("amount zero empty", [](CellContext& c) { c.logical = kColAmount; c.displayCol = 6; c.text = "0"; },
        {"", C::Default, false, A::Right, 2, false});
    add("negative amount", [](CellContext& c) { c.logical = kColAmount; c.displayCol = 6; c.text = "-90857"; },
        {"-90,857", C::Default, false, A::Right, 2, false});
    add("remark centred", [](CellContext& c) { c.logical = kColRemark; c.displayCol = 7; c.text = "관급"; },
        {"관급", C::Default, false, A::Center, 2, false});
    add("fixed price mark", [](CellContext& c) { c.logical = kColRemark; c.displayCol = 7; c.text = "관급"; c.fixedPrice = true; },
        {kFixedPriceMark, C::Red, false, A::Center, 2, true});
    add("no mark on the overall summary", [](CellContext& c) { c.view = BillView::Summary; c.logical = kColRemark; c.displayCol = 7; c.fixedPrice = true; },
        {"", C::Default, false, A::Center, 2, false});
    add("flagged row red", [](CellContext& c) { c.logical = kColName; c.displayCol = 1; c.text = "x"; c.warning = true; c.nextLevelText = "5"; },
        {"x", C::Red, false, A::Left, 2, false});
    add("group row navy bold", [](CellContext& c) { c.logical = kColName; c.displayCol = 1; c.nextLevelText = "4*"; },
        {"", C::Navy, true, A::Left, 2, false});
    add("group row quantity not bold", [](CellContext& c) { c.logical = kColQty; c.displayCol = 3; c.nextLevelText = "4"; },
        {"", C::Navy, false, A::Right, 4, false});
    add("group row unit price not bold", [](CellContext& c) { c.logical = kColPrice; c.displayCol = 5; c.nextLevelText = "4"; },
        {"", C::Navy, false, A::Right, 2, false});
    add("cursor row not navy", [](CellContext& c) { c.logical = kColName; c.displayCol = 1; c.cursorRow = 3; c.nextLevelText = "4"; },
        {"", C::Default, false, A::Left, 2, false});
    add("last row not navy", [](CellContext& c) { c.logical = kColName; c.displayCol = 1; c.row = 21; c.nextLevelText = "4"; },
        {"", C::Default, false, A::Left, 2, false});
    add("summary view not navy", [](CellContext& c) { c.view = BillView::Summary; c.logical = kColName; c.displayCol = 1; c.nextLevelText = "4"; },
        {"", C::Default, false, A::Left, 2, false});
    add("next row empty: level 0", [](CellContext& c) { c.logical = kColName; c.displayCol = 1; c.nextLevelText = ""; },
        {"", C::Default, false, A::Left, 2, false});
    add("quantity 0 on the construction summary drawn as 1",
        [](CellContext& c) { c.view = BillView::Construction; c.logical = kColQty; c.displayCol = 3; c.text = "0"; c.qtyText = "0"; },
        {"1", C::Default, false, A::Right, 4, false});
    add("not on an empty row", [](CellContext& c) { c.view = BillView::Construction; c.logical = kColQty; c.text = "0"; c.qtyText = "0"; c.holdsRecord = false; },
        {"0", C::Default, false, A::Right, 4, false});

    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const CellLook got = BillCellLook(k.c);
        EXPECT_EQ(got.text, k.expected.text);
        EXPECT_EQ(got.color, k.expected.color);
        EXPECT_EQ(got.bold, k.expected.bold);
        EXPECT_EQ(got.align, k.expected.align);
        EXPECT_EQ(got.margin, k.expected.margin);
        EXPECT_EQ(got.fixedPriceMark, k.expected.fixedPriceMark);
    }
}

TEST(CellLook, ShownLevel) {
    EXPECT_EQ(ShownLevel("4*"), 4);
    EXPECT_EQ(ShownLevel("4 "), 4);
    EXPECT_EQ(ShownLevel("9"), 9);
    EXPECT_EQ(ShownLevel(""), 0);
    EXPECT_EQ(ShownLevel("*"), 0);
    EXPECT_EQ(ShownLevel("A*"), 0);
}
