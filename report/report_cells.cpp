#include "report/report_cells.h"

#include "base/num_text.h"
#include "data/code_page.h"
#include "report/report_state.h"

namespace zel {

std::string ReportCellText(const TZelTable& table, const ReportColumn& column) {
    if (column.kind == ReportColumnKind::Number)
        return NumToText(column.decimals, 1, table.GetDouble(column.field));
    std::string text = table.GetString(column.field);
    if (column.align == TextAlign::Center) text = VarToTrimStr(text);
    return Cp949ToUtf8(text);
}

long FirstRecordOfPage(TZelTable& table, long page) {
    long lo = 1;
    long hi = table.RecCount() + 1;
    while (lo < hi) {
        const long mid = lo + (hi - lo) / 2;
        table.Go(mid);
        if (table.GetInteger("F_PAGE") < page)
            lo = mid + 1;
        else
            hi = mid;
    }
    table.Go(lo);
    return lo;
}

} // namespace zel
