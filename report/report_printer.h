// Where a report is printed: the system's default printer when one is installed, otherwise a PDF
// file in the bid data directory named after the report (BidRpt1.pdf .. BidRpt4.pdf, BidCover.pdf),
// of which an "알림" message tells the path.
#pragma once

#include <string>

namespace zel {

struct ReportState;
struct ReportTexts;

// Whether reports can be printed at all: a printer is installed, or the data directory takes the
// PDF file (it exists and may be written to).
bool CanPrintReports(const std::string& dataDir);

// The file name of a report's PDF: "BidRpt1.pdf" .. "BidRpt4.pdf", "BidCover.pdf".
std::string ReportPdfName(int kind);

struct ReportPrintRequest {
    int printFrom = 1;
    int printTo = 1;
    int copies = 1;
    bool landscape = true;
};

// Prints pages printFrom .. printTo of the report of state.ReportKind (state.ReportPageNo starts at
// printFrom) in the requested orientation and number of copies: on the default printer, which
// makes the copies itself when it can, or into dataDir/<report>.pdf with the copies one after the
// other. Reports the PDF's path in an "알림" message. True when printed. A file that cannot be
// written is shown as an "오류" message and gives false; errors of the report table are raised
// after the job has been ended.
bool PrintReport(ReportState& state, const ReportTexts& texts, const ReportPrintRequest& request);

// Writes the report into a PDF file, without messages. The file is written under a temporary name
// and renamed into place when complete. False, with the reason in *error, when it cannot be
// written; errors of the report table are raised, with no file left behind.
bool PrintReportToPdf(const std::string& file, ReportState& state, const ReportTexts& texts,
                      const ReportPrintRequest& request, std::string* error = nullptr);

} // namespace zel
