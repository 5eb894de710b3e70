// The report tables: each printed document of a bid (kinds 0-3 of report/report_state.h) is first
// turned into a small table in the bid data directory, BidRpt1.DBF .. BidRpt4.DBF, with one row per
// printed line, already cut into pages of 18 lines (F_PAGE) and closed by a total line as the 18th
// line of the last page. The preview, the page drawers and the printing read only that table.
//
// The bill is only read. Whatever happens (built, refused, failed half-way), the bill table is left
// without a query, in the order it had and on the record it was on.
//
// Texts written into the tables are CP949 bytes; numbers are copied as the table returns them.
#pragma once

#include "data/ZelTable.h"
#include "data/work_type.h"

#include <string>
#include <string_view>

namespace zel {

struct BidSession;

inline constexpr int kReportLinesPerPage = 18;
// F_PAGE holds three digits.
inline constexpr int kReportLastPageMax = 999;

// Level blanks followed by text; one blank for level 0 (and for a negative level).
std::string IndentText(std::string_view text, int level);

// The page of the last line (the total line) of a report of selectedRows lines starting at
// firstPage (0 counts from 1).
long ReportLastPage(int firstPage, long selectedRows);

// The part code whose rows the part reports (kinds 1-3) show: in composite works "U" followed by
// the part character of the currentPartNo-th overall-summary row of the bill (rows whose F_PART
// begins with "T", in index order); when the bill has no such row, "U" followed by the number
// itself. "U" alone in single works. The bill's position is restored.
std::string ReportPartKey(TZelTable& bill, WorkType workType, int currentPartNo);

// Builds the report table of kind 0..3 named dataDir/name.DBF from the open bill (read in its
// first index order when it has one). partKey selects the rows of the part reports (kinds 1-3).
// firstPage (0..900 in the dialog) becomes Report().ReportPageNo. The old table dataDir/name.DBF
// and its index name.CDX (names matched regardless of case) are deleted and the new table is
// written whole (report/report_table_image.h); no other file is touched.
//
// Returns true when the table was built. False, with a message and nothing written, when the
// report would run past page 999 (a warning) or the first page is negative; false with an error
// message when the old table is in use elsewhere or the new one cannot be written (the old one is
// gone then, and no part of the new one is left). A value too wide for its field raises TableError
// before anything is written; a data directory that cannot be made raises std::filesystem's error.
// The bill table is restored on every path.
bool CreateBidRptDb(int kind, TZelTable& bill, const std::string& partKey, const std::string& name,
                    const std::string& dataDir, int firstPage);

// The builders of the dialog, one per kind, on the session's bill with the part key of the
// session's work type and current part number (ReportPartKey).
bool CreateBidRpt1Db(BidSession& session, const std::string& name, const std::string& dataDir, int firstPage);
bool CreateBidRpt2Db(BidSession& session, const std::string& name, const std::string& dataDir, int firstPage);
bool CreateBidRpt3Db(BidSession& session, const std::string& name, const std::string& dataDir, int firstPage);
bool CreateBidRpt4Db(BidSession& session, const std::string& name, const std::string& dataDir, int firstPage);

// The builder of a list report kind (0-3) under its own table name (BidRpt1..BidRpt4) in the
// session's data directory; false for any other kind.
bool CreateReportTable(int kind, BidSession& session, int firstPage);

} // namespace zel
