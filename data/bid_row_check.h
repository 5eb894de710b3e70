// Start-up checks of the bill's rows that the field layout cannot show: a row outside every row
// class is in no view and in no total, so a bill holding one is refused rather than shown without
// it.
#pragma once

#include <string>

namespace zel {

class TZelTable;

// The first row (current order, visible rows) whose F_PART begins with neither "T" (a part's
// summary row) nor "U" (a bill row); "" when there is none, else the message (UTF-8) that names
// the file, the record and the value.
std::string FindRowOfNoPart(TZelTable& table);

} // namespace zel
