#include "bill/view_filter.h"

#include <stdexcept>

namespace zel {

namespace {

const char* const kSummaryRows = "SubStr(F_PART,1,1)=\"T\"";

std::string PartRows(WorkType workType, const std::string& part) {
    return "F_PART=\"" + BillPartCode(workType, part) + "\"";
}

[[noreturn]] void UnknownView(BillView view) {
    throw std::invalid_argument("unknown view " + std::to_string(static_cast<int>(view)));
}

} // namespace

std::string BillPartCode(WorkType workType, const std::string& part) {
    return workType == WorkType::Composite ? "U" + part : std::string("U");
}

std::string ViewFilterExpression(BillView view, WorkType workType, const std::string& part) {
    switch (view) {
    case BillView::Summary:
        return kSummaryRows;
    case BillView::Construction:
        return "SubStr(F_REMK,12,1)=\"*\" .and. " + PartRows(workType, part);
    case BillView::Detail:
        return PartRows(workType, part);
    }
    UnknownView(view);
}

std::string SetViewFilterExpression(BillView view, WorkType workType, const std::string& part) {
    switch (view) {
    case BillView::Summary:
        return kSummaryRows;
    case BillView::Construction:
    case BillView::Detail:
        return PartRows(workType, part);
    }
    UnknownView(view);
}

std::string BidDetailFilterExpression() { return "SubStr(F_PART,1,1)=\"U\""; }

} // namespace zel
