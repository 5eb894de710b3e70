#include "bill/view_filter.h"

#include <stdexcept>

namespace zel {

namespace {

const char* const kSummaryRows = "SubStr(F_PART,1,1)=\"T\"";

std::string PartRows(const std::string& workType, const std::string& part) {
    return "F_PART=\"" + BillPartCode(workType, part) + "\"";
}

[[noreturn]] void UnknownView(const std::string& view) {
    throw std::invalid_argument("unknown view code \"" + view + "\"");
}

} // namespace

std::string BillPartCode(const std::string& workType, const std::string& part) {
    return workType == "2" ? "U" + part : std::string("U");
}

std::string ViewFilterExpression(const std::string& view, const std::string& workType, const std::string& part) {
    if (view == kViewSummary)
        return kSummaryRows;
    if (view == kViewConstruction)
        return "SubStr(F_REMK,12,1)=\"*\" .and. " + PartRows(workType, part);
    if (view == kViewDetail)
        return PartRows(workType, part);
    UnknownView(view);
}

std::string SetViewFilterExpression(const std::string& view, const std::string& workType,
                                    const std::string& part) {
    if (view == kViewSummary)
        return kSummaryRows;
    if (view == kViewConstruction || view == kViewDetail)
        return PartRows(workType, part);
    UnknownView(view);
}

} // namespace zel
