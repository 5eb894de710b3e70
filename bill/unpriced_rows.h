// Item rows still without a price: the rows an estimator goes through one after the other (F8 in the
// window) and whose number the status line shows for the part and for the whole bid.
//
// An unpriced item row is a row of a part's detail (F_PART "U" + part, or "U" in single works) that
// is an item with a quantity (row kind 3: F_QQTY not 0 and not a group row), whose unit price is not
// fixed (F_3SW not "*") and whose F_PRIC, F_MA0, F_LA0 and F_EQ0 are all 0.
//
// Rows are read straight from the records the table holds, in the bill's order (F_PART + F_SEQ), so
// counting and finding never move the table's current row and do not depend on the filter of the
// view shown. Rows marked as deleted do not count.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

class TZelTable;

// Whether record recNo of the bill is an unpriced item row.
bool IsUnpricedItem(const TZelTable& bill, long recNo);

// The counts of unpriced item rows by part and for the bid. Recount walks the bill once (when a view
// is shown, after a command that may have changed many rows); Update reads one row again after a
// price was booked on it, so typing prices one after another never walks the bill.
class UnpricedTally {
public:
    void Recount(const TZelTable& bill);
    void Update(const TZelTable& bill, long recNo);

    // Unpriced item rows of the part whose code is partCode ("U1"; "U" in single works).
    long InPart(std::string_view partCode) const;
    long InBid() const { return total_; }

private:
    std::vector<char> unpriced_;                      // by record number: 1 when the row is an unpriced item
    std::map<std::string, long, std::less<>> byPart_; // by part code
    long total_ = 0;
};

struct NextUnpriced {
    long recNo = 0;       // 0 when the bill holds no unpriced item row
    bool wrapped = false; // the search went past the last row and on from the first
};

// The first unpriced item row after record fromRecNo in the bill's order, going on from the first
// row of the bill after the last one; fromRecNo itself comes last. fromRecNo 0 searches from the
// first row.
NextUnpriced FindNextUnpriced(const TZelTable& bill, long fromRecNo);

// The first unpriced item row of the part whose code is partCode ("U1"; "U" in single works) or,
// when it has none, of the parts after it, going on from the first row of the bill.
NextUnpriced FindFirstUnpricedOfPart(const TZelTable& bill, std::string_view partCode);

} // namespace zel
