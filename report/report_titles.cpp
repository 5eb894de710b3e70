#include "report/report_titles.h"

#include "base/num_text.h"
#include "base/text_fit.h"
#include "report/report_state.h"

#include <string_view>

namespace zel {

namespace {

constexpr std::size_t kFileNameMax = 200;

// A single byte that a file name on the medium cannot hold; a stray byte of a broken character
// neither.
bool Unfit(unsigned char c) {
    return c < 0x20 || c >= 0x80 || c == 0x7F ||
           std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string ReportTitle(int kind) {
    switch (kind) {
    case kReportLedger:
        return "총괄 집계장";
    case kReportStatement:
        return "총괄 내역서";
    case kReportItemised:
    case kReportItemisedSplit:
        return "입찰 내역서";
    case kReportCover:
        return "입찰 표지";
    default:
        return {};
    }
}

std::string ReportDocumentTitle(int kind, const std::string& workName) {
    const std::string title = ReportTitle(kind);
    const std::string work = VarToTrimStr(workName);
    return work.empty() ? title : title + " - " + work;
}

std::string ReportPdfFileName(int kind, const std::string& workName) {
    std::string name;
    for (char c : ReportTitle(kind))
        if (c != ' ') name += c;
    const std::string_view suffix = ".pdf";
    const std::string trimmed = VarToTrimStr(workName);
    std::string_view work = trimmed;
    if (!work.empty()) name += '_';
    while (!work.empty()) {
        const std::size_t n = Utf8CharLength(work);
        if (name.size() + n + suffix.size() > kFileNameMax) break;
        if (n == 1 && Unfit(static_cast<unsigned char>(work[0])))
            name += '_';
        else
            name.append(work.substr(0, n));
        work.remove_prefix(n);
    }
    return name + std::string(suffix);
}

} // namespace zel
