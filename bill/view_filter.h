// The table filters of the three views of the bill, as engine expressions. The panel and the
// calculation apply them with TZelTable::Query.
//
//   view "1" overall summary         SubStr(F_PART,1,1)="T"                   one row per part
//   view "2" construction summary    SubStr(F_REMK,12,1)="*" .and. F_PART="<part code>"
//   view "3" itemised detail         F_PART="<part code>"
//
// The part code is "U" followed by the part character in composite works (work type "2") and "U"
// alone otherwise. Texts are CP949 bytes (the part character is one of them).
#pragma once

#include <string>

namespace zel {

// The view codes.
inline constexpr const char* kViewSummary = "1";
inline constexpr const char* kViewConstruction = "2";
inline constexpr const char* kViewDetail = "3";

// "U" + part in composite works, "U" otherwise.
std::string BillPartCode(const std::string& workType, const std::string& part);

// The filter of a view as the panel shows it. An unknown view code throws std::invalid_argument.
std::string ViewFilterExpression(const std::string& view, const std::string& workType, const std::string& part);

// The filter used around the calculation: view "1" gives the overall-summary rows; views "2" and
// "3" both give every row of the part (the construction-summary mark is not part of it). An
// unknown view code throws std::invalid_argument.
std::string SetViewFilterExpression(const std::string& view, const std::string& workType,
                                    const std::string& part);

} // namespace zel
