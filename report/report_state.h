// The report module state: which report is being made, the columns and headings its pages show,
// the margins and the first page number. One instance lives for the whole run; the report dialog
// rewrites it on every confirmation, the builders set the page number, and the page drawers, the
// preview and the printing read it while a report is on show or being printed.
//
// Also the dialog's rules as plain functions (the list of reports by work type, the kind of a list
// entry, the material/labour/expense option), so the dialog and zelbid-cli decide alike.
#pragma once

#include "data/work_type.h"
#include "report/text_align.h"

#include <array>
#include <string>
#include <vector>

namespace zel {

// Report kinds.
inline constexpr int kReportLedger = 0;        // 총괄 집계장: overall summary ledger (BidRpt1)
inline constexpr int kReportStatement = 1;     // 총괄 내역서: overall statement (BidRpt2)
inline constexpr int kReportItemised = 2;      // 입찰 내역서: itemised bid statement (BidRpt3)
inline constexpr int kReportItemisedSplit = 3; // 입찰 내역서 with material/labour/expense (BidRpt4)
inline constexpr int kReportCover = 4;         // 입찰 표  지: cover page, no report table

inline constexpr int kReportColumnCount = 13;
inline constexpr int kReportHeadingCount = 14;

// What a printed column shows of its field: the text as stored, or a number with thousands
// separators (zero shown as nothing).
enum class ReportColumnKind { Text, Number };

// One printed column: the report table field it shows, how, where in its cell, and the least
// number of decimals a number shows.
struct ReportColumn {
    std::string field;
    ReportColumnKind kind = ReportColumnKind::Text;
    TextAlign align = TextAlign::Left;
    int decimals = 0;

    bool operator==(const ReportColumn&) const = default;
};

struct ReportState {
    int ReportKind = kReportLedger;
    // The first page number entered in the dialog, unchanged (0 = pages counted from 1 and no page
    // numbers printed); while printing, the number of the page being printed.
    int ReportPageNo = 0;
    // Kinds 0-2 use entries 0..6, kind 3 entries 0..12; the rest are empty.
    std::array<ReportColumn, kReportColumnCount> ReportColumns;
    // UTF-8 captions; entry 0 is never used. The blanks inside a caption are part of it.
    std::array<std::string, kReportHeadingCount> ReportHeadings;
    // Entered margin values x 20.
    int MarginTop = 0;
    int MarginRight = 0;
    int MarginLeft = 0;
    int MarginBottom = 0;
};

// The one report state of the run.
ReportState& Report();

// Number of columns a kind prints: 7 for kinds 0-2, 13 for kind 3, 0 otherwise.
int ReportColumnCountOf(int kind);

// Fills the columns for kind 3 or for kinds 0-2 (any other kind): all 13 entries are rewritten,
// the unused ones emptied.
void FillReportColumns(ReportState& state, int kind);
// Empties all 14 headings, then sets entries 1..7 (kinds 0-2) or 1..11 (kind 3).
void FillReportHeadings(ReportState& state, int kind);

// Margins as entered in the dialog (steps of the number boxes).
struct ReportMargins {
    int top = 8;
    int right = 4;
    int left = 8;
    int bottom = 0;
};
// MarginTop .. MarginBottom := entered value x 20.
void SetReportMargins(ReportState& state, const ReportMargins& entered);

// What the dialog's confirmation does to the state before the report table is built: the kind
// becomes 3 for an itemised statement with the material/labour/expense option ticked; margins,
// columns and headings are filled for that kind. Returns the kind to build.
int PrepareReportState(ReportState& state, int kind, bool splitTicked, const ReportMargins& entered);

// --- The dialog's rules ---------------------------------------------------------------------------

// The entries of the report list (UTF-8): single works have no overall summary ledger.
std::vector<std::string> ReportList(WorkType workType);

// The kind of the list entry at index: the cover page is 4; otherwise its position in a list of
// four entries, or its position + 1 in a list of three. -1 for an index outside the list.
int ReportKindOfEntry(const std::vector<std::string>& list, int index);

// The material/labour/expense check box is enabled for the itemised statement only (kinds 2, 3).
bool SplitOptionEnabled(int kind);

// A click on the material/labour/expense check box.
struct SplitOptionEffect {
    int kind;
    bool forceLandscape;  // "횡방향" ticked, "종방향" unticked
    bool portraitEnabled; // whether "종방향" can be chosen
};
// Ticked while the kind is 2: kind 3, landscape forced and portrait disabled. Any other click:
// kind 2 and portrait enabled again (the orientation stays as it is).
SplitOptionEffect SplitOptionClicked(int kind, bool ticked);

// Choosing an entry of the list: the tick of the material/labour/expense option, kept from an
// earlier choice, applies again to the itemised statement (kind 2 ticked: landscape forced,
// portrait disabled); every other report may be printed either way, so portrait is enabled again.
// The kind stays the entry's kind (the confirmation makes a ticked 2 into 3).
SplitOptionEffect ReportEntryChosen(int kind, bool ticked);

// The report table's base name of a kind: "BidRpt1" .. "BidRpt4"; "" for the cover and others.
std::string ReportTableName(int kind);

} // namespace zel
