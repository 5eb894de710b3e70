// The two passes over the levels of the bill that every start runs before the bill is shown: the
// next-level pass (F_NLVL of every row := F_LVL of the row after it in its part) and the
// group-quantity reset (group rows take back the quantity held in F_TQTY).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zel {

class TZelTable;

// A bill row whose data the start-up passes cannot work with (a level that is not one digit). The
// text (UTF-8) names the file, the record and the field.
class BidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether good(record number, record bytes with the deleted mark first) holds for every row a walk of the
// table in its current order visits, looked at in the order the rows are stored: without a filter such a walk
// visits every row (deleted ones hidden as the settings say), and reading them one after the other
// costs far less than in key order, which in a bill stored out of key order jumps around memory.
// False also when the table has a filter: the caller then walks it in its order. Posts a pending
// edit and leaves the table past its last row.
bool EveryStoredRowPasses(TZelTable& table, const std::function<bool(long, std::string_view)>& good);

// The first row (current order, visible rows) whose field (F_LVL or F_NLVL) is not one digit
// "0".."9"; "" when there is none, else the message that names the file, record and field.
std::string FindBadLevel(TZelTable& table, const char* field);

// Walks the bill from its last row up in the current order: the last row of each part gets its
// own level as its next level, every other row the level of the row below it. Posts through a
// TableCommand, so the changes are in the file when it returns. A table without rows is left
// alone.
void RenumberNextLevels(TZelTable& table);

// From the first row to the last: a group row (F_LVL lower than F_NLVL) gets F_QQTY := F_TQTY;
// steps the progress display once per row and closes it at the end, also when it fails. Every
// level is checked first: a level that is not one digit throws BidDataError and nothing is changed.
void ResetGroupQuantities(TZelTable& table);

} // namespace zel
