// The kind of a bill row, which decides whether it takes a price and how the views draw it.
//
//   1  group row: F_LVL not "0" and lower than F_NLVL
//   8  group row whose unit price is fixed (F_3SW "*")
//   3  priced item: F_QQTY not 0, and F_LVL "0" or not a group row
//   9  item inside the tree without a quantity
//   7  row outside the tree (F_LVL "0") without a quantity
//
// Only kinds 3 and 7 take prices; kinds above 4 are drawn in red.
#pragma once

#include <string_view>

namespace zel {

class TZelTable;

inline constexpr int kKindGroup = 1;
inline constexpr int kKindPriced = 3;
inline constexpr int kKindNoQtyOutside = 7;
inline constexpr int kKindFixedGroup = 8;
inline constexpr int kKindNoQtyInside = 9;

// The kind from the four fields (texts as stored, CP949).
int RowKindOf(std::string_view lvl, std::string_view nlvl, std::string_view sw3, double qqty);

// The kind of the table's current row.
int RowKind(const TZelTable& table);

// Kinds 3 and 7.
inline bool TakesPrice(int kind) { return kind == kKindPriced || kind == kKindNoQtyOutside; }

// Kinds 7, 8 and 9: rows flagged and drawn in red.
inline bool IsWarningKind(int kind) { return kind > 4; }

} // namespace zel
