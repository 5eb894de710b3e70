// Where a report is printed: the printer chosen with "프린터 설정…" (gui/report/printer_choice.h) for
// the rest of the run once one is chosen (a printer, or the file it prints into); otherwise the
// system's default printer when one is installed; otherwise a PDF file in the bid data directory
// named after the report (BidRpt1.pdf .. BidRpt4.pdf, BidCover.pdf), of which an "알림" message
// tells the path. Every PDF is written whole under a temporary name and renamed into place
// (gui/report/report_pdf.h).
#pragma once

#include <string>

namespace zel {

struct ReportState;
struct ReportTexts;

// Whether reports can be printed at all: a printer is chosen or installed, or the data directory
// takes the PDF file (it exists and may be written to).
bool CanPrintReports(const std::string& dataDir);

// The file name of a report's PDF in the data directory when no printer is installed:
// "BidRpt1.pdf" .. "BidRpt4.pdf", "BidCover.pdf".
std::string ReportPdfName(int kind);

struct ReportPrintRequest {
    int printFrom = 1;
    int printTo = 1;
    int copies = 1;
    bool landscape = true;
};

// Prints pages printFrom .. printTo of the report of state.ReportKind (state.ReportPageNo starts at
// printFrom) in the requested orientation and number of copies: on the printer (which makes the
// copies itself when it can), or into a PDF file with the copies one after the other, reported
// in an "알림" message. True when printed. A printer or file that cannot be written to is shown
// as an "오류" message and gives false; errors of the report table are raised after the job has
// been ended (no PDF is then written, and an older one stays).
bool PrintReport(ReportState& state, const ReportTexts& texts, const ReportPrintRequest& request);

// Writes the report into a PDF file, without messages, titled with the report's Korean title and
// the work name. False, with the reason in *error, when it cannot be written; errors of the report
// table are raised. Either way an older file of that name stays as it was.
bool PrintReportToPdf(const std::string& file, ReportState& state, const ReportTexts& texts,
                      const ReportPrintRequest& request, std::string* error = nullptr);

} // namespace zel
