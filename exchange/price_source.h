// Where imported unit prices come from: the rows of a sheet (found by the captions of its header
// row) or the priced rows of an earlier bid, each offering one price or a material / labour /
// expense split for a bill row named by its key or by its texts.
#pragma once

#include "exchange/sheet_grid.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zel {

class TZelTable;

struct PriceOffer {
    std::string where;  // the sheet row or the earlier bid's row, for the lists (UTF-8)
    bool keyed = false; // partCode and seq name the bill row (a sheet with F_PART and F_SEQ)
    std::string partCode;
    long seq = 0;
    std::string name, size, unit;                    // UTF-8, as given
    std::optional<long double> unitPrice;            // 합계 단가 / 단가
    std::optional<std::array<long double, 3>> split; // 재료비, 노무비, 경비 단가
};

struct PriceSource {
    std::string label; // the file or the earlier bid's folder
    std::vector<PriceOffer> offers;
    // Cells that cannot be taken (text or a formula without its value in a price cell, a negative,
    // fractional or too large price): each names its sheet and cell. Any error stops the import.
    std::vector<std::string> errors;
};

// The offers of a sheet. The header row is the first of the first 100 rows that names 공종명,
// 규격, 단위 and a price (합계 단가 or 단가, or the three split prices); a sheet without one
// throws SheetReadError naming the file and the sheet. Rows without any price cell are no offers.
PriceSource PriceSourceFromSheet(const SheetGrid& grid);

// The offers of an earlier bid's bill (rows taking a price, with a price other than 0), matched
// by their texts only: the keys of another bid name other rows. A row whose three unit prices add
// up to its F_PRIC offers the split, any other its F_PRIC.
PriceSource PriceSourceFromBill(TZelTable& otherBill, const std::string& label);

} // namespace zel
