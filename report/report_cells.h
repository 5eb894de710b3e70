// Reading the rows of a report table for its pages: the text of a cell and the rows of one page.
#pragma once

#include "data/ZelTable.h"

#include <string>

namespace zel {

struct ReportColumn;

// The text of the current row's cell of a column as the pages show it: a number column with
// thousands separators and at least the column's decimals, zero shown as nothing; a text column
// as stored, trimmed when it is centred. UTF-8.
std::string ReportCellText(const TZelTable& table, const ReportColumn& column);

// The physical record number of the first row of a page, found by halving over F_PAGE, which the
// report builders write in ascending order; RecCount() + 1 when no row has that page or a later
// one. The table's position is left on that record.
long FirstRecordOfPage(TZelTable& table, long page);

} // namespace zel
