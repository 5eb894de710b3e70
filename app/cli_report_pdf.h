// The PDF output of zelbid-cli report: the pages of the report in the module state printed into a
// PDF file by the same printing as the window program's, on an offscreen Qt platform made for
// this command only. Built only with the Qt libraries (ZELBID_CLI_PDF).
#pragma once

#include <string>

namespace zel {
struct ReportTexts;
}

namespace zel::cli {

struct ReportPdfJob {
    std::string file;
    int printFrom = 1;
    int printTo = 1;
    bool landscape = true;
};

// Prints the report of Report() into job.file; 0 when written, 1 with a line on standard error
// when not.
int WriteReportPdf(const ReportPdfJob& job, const ReportTexts& texts);

} // namespace zel::cli
