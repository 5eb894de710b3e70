#include "report/report_state.h"

namespace zel {

namespace {

constexpr auto Text = ReportColumnKind::Text;
constexpr auto Number = ReportColumnKind::Number;
constexpr auto Left = TextAlign::Left;
constexpr auto Right = TextAlign::Right;
constexpr auto Center = TextAlign::Center;

const char* const kCoverEntry = "입찰 표  지";

// Columns of the list reports: name, 규격, quantity, unit, then the money columns, then
// the remarks.
const std::array<ReportColumn, 7> kPlainColumns = {{
    {"F_DES", Text, Left, 0},
    {"F_SIZE", Text, Left, 0},
    {"F_QQTY", Number, Right, 0},
    {"F_QUNIT", Text, Center, 0},
    {"F_PRIC", Number, Right, 0},
    {"F_COST", Number, Right, 0},
    {"F_BIGO", Text, Left, 0},
}};

const std::array<ReportColumn, 13> kSplitColumns = {{
    {"F_DES", Text, Left, 0},
    {"F_SIZE", Text, Left, 0},
    {"F_QQTY", Number, Right, 0},
    {"F_QUNIT", Text, Center, 0},
    {"F_MA0", Number, Right, 0},
    {"F_MA", Number, Right, 0},
    {"F_LA0", Number, Right, 0},
    {"F_LA", Number, Right, 0},
    {"F_EQ0", Number, Right, 0},
    {"F_EQ", Number, Right, 0},
    {"F_PRIC", Number, Right, 0},
    {"F_COST", Number, Right, 0},
    {"F_BIGO", Text, Left, 0},
}};

// Entries 1..7 and 1..11.
const std::array<const char*, 7> kPlainHeadings = {
    "명           칭", "규      격", "수   량", "단 위", "단      가", "금      액", "비  고",
};
const std::array<const char*, 11> kSplitHeadings = {
    "명           칭", "규      격", "수   량", "단 위", "재  료  비", "노  무  비",
    "경      비",      "합      계", "비 고",   "단 가", "금 액",
};

} // namespace

ReportState& Report() {
    static ReportState state;
    return state;
}

int ReportColumnCountOf(int kind) {
    if (kind == kReportItemisedSplit) return static_cast<int>(kSplitColumns.size());
    if (kind >= kReportLedger && kind <= kReportItemised) return static_cast<int>(kPlainColumns.size());
    return 0;
}

void FillReportColumns(ReportState& state, int kind) {
    state.ReportColumns.fill(ReportColumn{});
    if (kind == kReportItemisedSplit) {
        for (std::size_t i = 0; i < kSplitColumns.size(); ++i)
            state.ReportColumns[i] = kSplitColumns[i];
    } else {
        for (std::size_t i = 0; i < kPlainColumns.size(); ++i)
            state.ReportColumns[i] = kPlainColumns[i];
    }
}

void FillReportHeadings(ReportState& state, int kind) {
    state.ReportHeadings.fill(std::string());
    if (kind == kReportItemisedSplit) {
        for (std::size_t i = 0; i < kSplitHeadings.size(); ++i)
            state.ReportHeadings[i + 1] = kSplitHeadings[i];
    } else {
        for (std::size_t i = 0; i < kPlainHeadings.size(); ++i)
            state.ReportHeadings[i + 1] = kPlainHeadings[i];
    }
}

void SetReportMargins(ReportState& state, const ReportMargins& entered) {
    state.MarginTop = entered.top * 20;
    state.MarginRight = entered.right * 20;
    state.MarginLeft = entered.left * 20;
    state.MarginBottom = entered.bottom * 20;
}

int PrepareReportState(ReportState& state, int kind, bool splitTicked, const ReportMargins& entered) {
    if (kind == kReportItemised && splitTicked) kind = kReportItemisedSplit;
    state.ReportKind = kind;
    SetReportMargins(state, entered);
    FillReportColumns(state, kind);
    FillReportHeadings(state, kind);
    return kind;
}

std::vector<std::string> ReportList(WorkType workType) {
    if (workType == WorkType::Single) return {"총괄 내역서", "입찰 내역서", kCoverEntry};
    return {"총괄 집계장", "총괄 내역서", "입찰 내역서", kCoverEntry};
}

int ReportKindOfEntry(const std::vector<std::string>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return -1;
    if (list[static_cast<std::size_t>(index)] == kCoverEntry) return kReportCover;
    return list.size() == 4 ? index : index + 1;
}

bool SplitOptionEnabled(int kind) {
    return kind == kReportItemised || kind == kReportItemisedSplit;
}

SplitOptionEffect SplitOptionClicked(int kind, bool ticked) {
    if (ticked && kind == kReportItemised) return {kReportItemisedSplit, true, false};
    return {kReportItemised, false, true};
}

SplitOptionEffect ReportEntryChosen(int kind, bool ticked) {
    const bool split = ticked && SplitOptionEnabled(kind);
    return {kind, split, !split};
}

std::string ReportTableName(int kind) {
    if (kind >= kReportLedger && kind <= kReportItemisedSplit) return "BidRpt" + std::to_string(kind + 1);
    return {};
}

} // namespace zel
