// The bill table BID.DBF: its 21 fields (the one description of the layout that every other piece
// of code reads), and the routine that creates an empty bill.
#pragma once

#include <array>
#include <string>

namespace zel {

// Widths of the two long text fields (name and 규격) and of the item code.
inline constexpr int kDesWidth = 40;  // F_DES, F_SIZE
inline constexpr int kCodeWidth = 12; // F_CODE

struct BidFieldDef {
    const char* name;
    char type; // 'C' text, 'N' number
    int width;
    int decimals;
};

inline constexpr std::size_t kBidFieldCount = 21;

// The fields of the bill in the order they are stored.
inline constexpr std::array<BidFieldDef, kBidFieldCount> kBidFields = {{
    {"F_SEQ", 'N', 6, 0},    // order of the row within its part
    {"F_LVL", 'C', 1, 0},    // level in the work-item tree, "0" = outside it
    {"F_NLVL", 'C', 1, 0},   // level of the next row of the part (own level on its last row)
    {"F_DES", 'C', kDesWidth, 0},
    {"F_SIZE", 'C', kDesWidth, 0},
    {"F_QQTY", 'N', 14, 3},  // quantity
    {"F_TQTY", 'N', 14, 3},  // quantity held for a group row
    {"F_QUNIT", 'C', 6, 0},
    {"F_PRIC", 'N', 12, 0},  // total unit price
    {"F_COST", 'N', 12, 0},  // total amount
    {"F_BIGO", 'C', 8, 0},
    {"F_REMK", 'C', 12, 0},  // 12th character "*": shown on the construction summary
    {"F_CODE", 'C', kCodeWidth, 0},
    {"F_3SW", 'C', 1, 0},    // "*": unit price fixed
    {"F_MA0", 'N', 12, 0},   // material, labour, expense unit prices
    {"F_LA0", 'N', 12, 0},
    {"F_EQ0", 'N', 12, 0},
    {"F_MA", 'N', 12, 0},    // material, labour, expense amounts
    {"F_LA", 'N', 12, 0},
    {"F_EQ", 'N', 12, 0},
    {"F_PART", 'C', 2, 0},   // part code: "T"+part summary row, "U"+part (or "U") bill row
}};

// The fields that bills of the earlier layout lack; everything else they share with this one.
inline constexpr std::array<const char*, 4> kBidFieldsNewInLayout = {"F_NLVL", "F_MA", "F_LA", "F_EQ"};

// The order of the bill: tag name and key expression.
inline constexpr const char* kBidTagName = "F_PS";
inline constexpr const char* kBidTagKey = "F_PART + str(F_Seq,6)";

// Creates the empty bill dir + "/" + name + ".DBF" of the given table type (ttSXFOX for a bill).
// An existing file of that name (in any case) is left alone and counts as success. False when the
// table cannot be created; no message.
bool CreateBidTable(const std::string& dir, const std::string& name, int tableType);

} // namespace zel
