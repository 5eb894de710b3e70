// The three views of the bill, one per tab of the main window. The panel shows one of them at a
// time; the table filter, the cells of a row, the look of a cell, the pop-up menu and the price
// panel all follow it. The numbers are the views' codes (view "1", "2", "3").
#pragma once

namespace zel {

enum class BillView {
    Summary = 1,      // 총괄집계: overall summary, one row per part
    Construction = 2, // 공사집계: construction summary of a part, the rows marked for it
    Detail = 3,       // 공사내역: itemised detail of a part
};

} // namespace zel
