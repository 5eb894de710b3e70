// The names a report goes by outside the program: the title of its document (a PDF's title, a
// print job's name) and the file name offered when its pages are saved as a PDF. Both are the
// report's Korean title and the work name (CMN_DESC), e.g. "입찰 내역서 - 한강교 보수공사" and
// "입찰내역서_한강교 보수공사.pdf".
#pragma once

#include <string>

namespace zel {

// The Korean title of a report kind (0..4): "총괄 집계장", "총괄 내역서", "입찰 내역서" (kinds 2 and
// 3), "입찰 표지"; "" for any other kind. UTF-8.
std::string ReportTitle(int kind);

// The title with the work name: title + " - " + the trimmed work name, or the title alone when
// there is no work name. UTF-8.
std::string ReportDocumentTitle(int kind, const std::string& workName);

// The file name offered for a report's PDF: the title without blanks, "_" and the work name, then
// ".pdf". Characters that a file name cannot hold on a medium's file system (/ \ : * ? " < > |
// and control characters) become "_", and a long work name is cut after a whole character so
// that the name stays within 200 bytes. UTF-8.
std::string ReportPdfFileName(int kind, const std::string& workName);

} // namespace zel
