// Item rows still without a price: which rows count, the counts by part kept up to date one row at
// a time, and the next unpriced row found across parts in the bill's order, wrapping at its end.
#include "bill/unpriced_rows.h"
#include "data/ZelTable.h"
#include "data/bid_table.h"
#include "tests/support/bill_rows.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

using namespace zel;
using test::Row;

namespace {

// Records appended out of the bill's order, so the order (F_PART + F_SEQ) is not the physical one.
const std::vector<Row> kRows = {
    Row{"U2", 1, "1", "3"}.Des("토공").MissingNumbersAsZero(),          // 1 group row
    Row{"U2", 2, "3", " "}.Des("터파기").Qty(5).MissingNumbersAsZero(), // 2 unpriced
    Row{"U1", 1, "3", " "}.Des("철근").Qty(1).MissingNumbersAsZero(),   // 3 unpriced
    Row{"U1", 2, "3", " "}.Qty(2).MissingNumbersAsZero().Pric(100),     // 4 priced
    Row{"U1", 3, "3", " "}.Qty(2).MissingNumbersAsZero().La0(5),        // 5 split price only
    Row{"U1", 4, "3", " "}.Qty(2).MissingNumbersAsZero().Fixed(),       // 6 fixed unit price
    Row{"U1", 5, "0", " "}.MissingNumbersAsZero(),                      // 7 no quantity
    Row{"U1", 6, "3", " "}.Qty(3).MissingNumbersAsZero(),               // 8 unpriced
    Row{"U1", 7, "3", " "}.Qty(3).MissingNumbersAsZero().Deleted(),     // 9 deleted
    Row{"T1", 1, "1", " "}.Qty(1).MissingNumbersAsZero(),               // 10 summary row
    Row{"U2", 3, "3", " "}.Qty(1).MissingNumbersAsZero(),               // 11 unpriced
};

struct Bill {
    test::TempDir dir;
    TZelTable table;
    Bill() {
        test::CreateBill(dir.path() / "BID.DBF");
        if (!table.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"))
            throw std::runtime_error(table.LastError());
        test::AppendRows(table, kRows);
        table.IndexTag(kBidTagName, kBidTagKey);
        table.SetOrder(1);
    }
};

} // namespace

TEST(UnpricedRows, WhichRowsCount) {
    Bill b;
    std::vector<long> unpriced;
    for (long rec = 1; rec <= b.table.RecCount(); ++rec)
        if (IsUnpricedItem(b.table, rec)) unpriced.push_back(rec);
    EXPECT_EQ(unpriced, (std::vector<long>{2, 3, 8, 11}));
}

TEST(UnpricedRows, CountsFollowPricesOneRowAtATime) {
    Bill b;
    UnpricedTally tally;
    tally.Recount(b.table);
    EXPECT_EQ(tally.InPart("U1"), 2);
    EXPECT_EQ(tally.InPart("U2"), 2);
    EXPECT_EQ(tally.InPart("U3"), 0);
    EXPECT_EQ(tally.InBid(), 4);

    b.table.Go(3);
    b.table.SetDouble("F_MA0", 7); // a split price is a price
    b.table.Post();
    tally.Update(b.table, 3);
    b.table.Go(4);
    b.table.SetDouble("F_PRIC", 0); // the price taken away again
    b.table.Post();
    tally.Update(b.table, 4);
    tally.Update(b.table, 4); // the same row read again changes nothing
    EXPECT_EQ(tally.InPart("U1"), 2);
    EXPECT_EQ(tally.InBid(), 4);
    b.table.Go(8);
    b.table.SetDouble("F_PRIC", 1);
    b.table.Post();
    tally.Update(b.table, 8);
    EXPECT_EQ(tally.InPart("U1"), 1);
    EXPECT_EQ(tally.InBid(), 3);
    // A recount agrees with the counts kept up to date.
    UnpricedTally fresh;
    fresh.Recount(b.table);
    EXPECT_EQ(fresh.InPart("U1"), tally.InPart("U1"));
    EXPECT_EQ(fresh.InBid(), tally.InBid());
}

TEST(UnpricedRows, NextInTheBillsOrderAcrossPartsAndWrapping) {
    Bill b;
    b.table.Query("F_PART=\"U1\""); // the view's filter does not limit the search
    b.table.Go(5);
    struct Case {
        long from;
        long next;
        bool wrapped;
    };
    // Order: U1 3,4,5,6,7,8,(9) then U2 1,2,11; T1 rows sort first.
    const Case cases[] = {{0, 3, false},  {3, 8, false}, {8, 2, false},
                          {2, 11, false}, {11, 3, true}, {10, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const NextUnpriced n = FindNextUnpriced(b.table, c.from);
        EXPECT_EQ(n.recNo, c.next);
        EXPECT_EQ(n.wrapped, c.wrapped);
    }
    EXPECT_EQ(b.table.RecNo(), 5); // the current row did not move
    EXPECT_EQ(FindFirstUnpricedOfPart(b.table, "U2").recNo, 2);
    EXPECT_EQ(FindFirstUnpricedOfPart(b.table, "U3").recNo, 3); // none after: from the start
    EXPECT_TRUE(FindFirstUnpricedOfPart(b.table, "U3").wrapped);

    for (long rec : {2L, 3L, 8L, 11L}) {
        b.table.Go(rec);
        b.table.SetDouble("F_PRIC", 1);
        b.table.Post();
    }
    EXPECT_EQ(FindNextUnpriced(b.table, 3).recNo, 0);
}
