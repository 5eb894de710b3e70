// The table filters of the three views of the bill, as engine expressions. The panel and the
// calculation apply them with TZelTable::Query.
//
//   Summary       overall summary         SubStr(F_PART,1,1)="T"                   one row per part
//   Construction  construction summary    SubStr(F_REMK,12,1)="*" .and. F_PART="<part code>"
//   Detail        itemised detail         F_PART="<part code>"
//
// The part code is "U" followed by the part character in composite works and "U" alone in single
// works. Texts are CP949 bytes (the part character is one of them).
#pragma once

#include "bill/bill_view.h"
#include "data/work_type.h"

#include <string>

namespace zel {

// "U" + part in composite works, "U" in single works.
std::string BillPartCode(WorkType workType, const std::string& part);

// The filter of a view as the panel shows it. A value outside the enumeration throws
// std::invalid_argument.
std::string ViewFilterExpression(BillView view, WorkType workType, const std::string& part);

// The filter used around the calculation: the summary gives the overall-summary rows; the
// construction summary and the detail both give every row of the part (the construction-summary
// mark is not part of it). A value outside the enumeration throws std::invalid_argument.
std::string SetViewFilterExpression(BillView view, WorkType workType, const std::string& part);

// The detail rows of every part of the bid (F_PART beginning with "U"): what a search of the whole
// bid looks through.
std::string BidDetailFilterExpression();

} // namespace zel
