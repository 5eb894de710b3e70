// The columns of the bill sheet ("내역"), in the order the export writes them, and the captions by
// which an import finds them again in a sheet's header row.
#pragma once

#include <optional>
#include <string_view>

namespace zel {

enum class SheetColumn {
    PartName,       // 공종: the name of the row's part (its summary row's name)
    Level,          // Lvl: F_LVL
    Name,           // 공종명: F_DES, indented by level
    Size,           // 규격: F_SIZE
    Unit,           // 단위: F_QUNIT
    Qty,            // 수량: F_QQTY
    MaterialPrice,  // 재료비 단가: F_MA0
    LabourPrice,    // 노무비 단가: F_LA0
    ExpensePrice,   // 경비 단가: F_EQ0
    UnitPrice,      // 합계 단가: F_PRIC
    MaterialAmount, // 재료비 금액: F_MA
    LabourAmount,   // 노무비 금액: F_LA
    ExpenseAmount,  // 경비 금액: F_EQ
    Amount,         // 합계 금액: F_COST
    Remark,         // 비고: F_BIGO
    FixedPrice,     // 단가고정: "*" when F_3SW is "*"
    PartCode,       // F_PART, the first half of the row's key
    Seq,            // F_SEQ, the second half
};
inline constexpr int kSheetColumnCount = 18;

// The caption the export writes (UTF-8).
const char* SheetColumnCaption(SheetColumn column);

// The column a header cell names: the export's captions, and "단가" alone for the total unit price,
// compared without blanks and without regard to the case of Latin letters (so "합계단가", "f_seq"
// and the report's "명           칭" are found too). Nothing for any other text.
std::optional<SheetColumn> ColumnOfCaption(std::string_view utf8);

} // namespace zel
