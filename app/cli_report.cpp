// zelbid-cli report DIR --kind K [--first-page N] [--part P]: starts the bid in DIR as the program
// does, chooses part P (a part character of a composite works; the first part by default; single
// works have one part and ignore it) as the current part, fills the report state as the report
// dialog's confirmation does with its default margins, and builds the report table of kind K
// (0 overall summary ledger, 1 overall statement, 2 itemised statement, 3 itemised statement with
// material/labour/expense) in DIR. Prints the table, its page numbers and, on the last line,
// "pages: " and the number of pages. Exit 1 when start-up fails, the part is unknown or the report
// is refused.
//
// With --pdf FILE (in builds with the Qt libraries) the pages --from A .. --to B (the whole report
// by default) are then printed into FILE as the window program prints them, in landscape or with
// --portrait in portrait; --kind 4 prints the cover page from BID.MEM and builds no table.
#include "app/cli_commands.h"
#include "app/cli_progress.h"
#include "app/cli_report_pdf.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/code_page.h"
#include "data/mem_file.h"
#include "report/report_builders.h"
#include "report/report_context.h"
#include "report/report_state.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

namespace zel::cli {

namespace {

struct ReportOptions {
    std::string dir;
    int kind = -1;
    int firstPage = 1; // the dialog's default
    std::string part;  // "" = the first part
    std::string pdf;   // "" = no PDF
    int from = 0;      // 0 = the first page
    int to = 0;        // 0 = the last page
    bool portrait = false;
};

bool ParseInt(const std::string& text, int& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

#ifdef ZELBID_CLI_PDF
const char* const kPdfUsage =
    "       [--pdf FILE [--from A] [--to B] [--portrait]]; --kind 4 (cover page) with --pdf\n";
#else
const char* const kPdfUsage = "";
#endif

int Usage(const std::string& why) {
    std::fprintf(
        stderr,
        "zelbid-cli report: %s\nusage: zelbid-cli report DIR --kind 0-3 [--first-page 0-900] [--part P]\n%s",
        why.c_str(), kPdfUsage);
    return 1;
}

// Each option takes one value; the handler returns "" or what is wrong with the value.
using OptionHandler = std::function<std::string(ReportOptions&, const std::string&)>;

const std::map<std::string, OptionHandler>& Options() {
    static const std::map<std::string, OptionHandler> options = {
        {"--kind",
         [](ReportOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.kind) || o.kind < kReportLedger || o.kind > kReportCover)
                 return "--kind takes 0, 1, 2 or 3 (4 with --pdf), not \"" + v + "\"";
             return {};
         }},
        {"--first-page",
         [](ReportOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.firstPage) || o.firstPage < 0 || o.firstPage > 900)
                 return "--first-page takes a whole number from 0 to 900, not \"" + v + "\"";
             return {};
         }},
        {"--part",
         [](ReportOptions& o, const std::string& v) -> std::string {
             if (v.size() != 1 || v[0] == ' ') return "--part takes one part character, not \"" + v + "\"";
             o.part = v;
             return {};
         }},
#ifdef ZELBID_CLI_PDF
        {"--pdf",
         [](ReportOptions& o, const std::string& v) -> std::string {
             o.pdf = v;
             return v.empty() ? "--pdf takes a file name" : "";
         }},
        {"--from",
         [](ReportOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.from) || o.from < 1 || o.from > 9999)
                 return "--from takes a page number from 1 to 9999, not \"" + v + "\"";
             return {};
         }},
        {"--to",
         [](ReportOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.to) || o.to < 1 || o.to > 9999)
                 return "--to takes a page number from 1 to 9999, not \"" + v + "\"";
             return {};
         }},
#endif
    };
    return options;
}

// Parses the arguments; "" when they are fine, else what is wrong.
std::string Parse(const Args& args, ReportOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            if (!o.dir.empty()) return "one directory only";
            o.dir = a;
            continue;
        }
#ifdef ZELBID_CLI_PDF
        if (a == "--portrait") {
            o.portrait = true;
            continue;
        }
#endif
        auto it = Options().find(a);
        if (it == Options().end()) return "unknown option " + a;
        if (i + 1 >= args.size()) return "a value is missing after " + a;
        std::string bad = it->second(o, args[++i]);
        if (!bad.empty()) return bad;
    }
    if (o.dir.empty()) return "the directory is missing";
    if (o.kind < 0) return "--kind is missing";
    if (o.kind == kReportCover && o.pdf.empty())
        return "--kind 4 (the cover page) is only printed, with --pdf";
    if (o.pdf.empty() && (o.from || o.to || o.portrait)) return "--from, --to and --portrait go with --pdf";
    return {};
}

// Makes part (or the first part when empty) the session's current part, with its number among the
// overall-summary rows, as choosing its summary row and leaving the overall summary would.
bool ChoosePart(BidSession& session, const std::string& part) {
    session.currentPartNo = 1;
    session.currentPart.clear();
    if (session.SingleWorks()) return true;
    TZelTable& bill = *session.table;
    int number = 0;
    for (bill.GoTop(); !bill.Eof(); bill.Skip()) {
        const std::string code = bill.GetString("F_PART");
        if (code.size() < 2 || code[0] != 'T' || code[1] == ' ') continue;
        ++number;
        if (part.empty() || code.substr(1, 1) == part) {
            session.currentPart = code.substr(1, 1);
            session.currentPartNo = number;
            bill.GoTop();
            return true;
        }
    }
    bill.GoTop();
    std::fprintf(stderr, "zelbid-cli report: the bid has no part \"%s\"\n", part.c_str());
    return false;
}

#ifdef ZELBID_CLI_PDF
// Prints the pages into the PDF named by the options; the part label as the main window shows it.
int PrintPdf(const ReportOptions& o, const BidSession& session, long firstPage, long lastPage) {
    ReportTexts texts;
    texts.companyName = Cp949ToUtf8(session.companyName);
    texts.firstPageText = std::to_string(o.firstPage);
    texts.dataDir = session.dataDir;
    texts.workName = Cp949ToUtf8(VarToTrimStr(ReadMemVar(session.PathOf("BID.MEM"), "CMN_DESC")));
    if (!session.SingleWorks() && session.table && session.table->Active()) {
        TZelTable& bill = *session.table;
        for (bill.GoTop(); !bill.Eof(); bill.Skip()) {
            const std::string code = bill.GetString("F_PART");
            if (code.size() >= 2 && code[0] == 'T' && code.substr(1, 1) == session.currentPart) {
                texts.partLabel = "[" + Cp949ToUtf8(VarToTrimStr(bill.GetString("F_DES"))) + "]";
                break;
            }
        }
        bill.GoTop();
    }
    ReportPdfJob job;
    job.file = o.pdf;
    job.printFrom = o.from ? o.from : static_cast<int>(firstPage);
    job.printTo = o.to ? o.to : static_cast<int>(lastPage);
    job.landscape = !o.portrait;
    if (WriteReportPdf(job, texts) != 0) return 1;
    std::printf("pdf: %s\n", o.pdf.c_str());
    return 0;
}
#endif


} // namespace

int RunReport(const Args& args) {
    ReportOptions o;
    std::string bad = Parse(args, o);
    if (!bad.empty()) return Usage(bad);

    // The program's data directory is always absolute (its own directory).
    const std::string dir = std::filesystem::absolute(o.dir).lexically_normal().string();
    BidSession session;
    {
        TerminalProgressScope progress;
        if (!RunStartup(session, dir)) return 1;
    }
    if (!ChoosePart(session, o.part)) return 1;

    const int kind = PrepareReportState(Report(), o.kind, false, ReportMargins{});
#ifdef ZELBID_CLI_PDF
    if (kind == kReportCover) {
        const int status = PrintPdf(o, session, 1, 1);
        if (status == 0) std::printf("pages: 1\n");
        std::fflush(stdout);
        return status;
    }
#endif
    if (!CreateReportTable(kind, session, o.firstPage)) return 1;

    // As the dialog does before the preview: the last row's page is the last page.
    const std::string file = ReportTableName(kind) + ".DBF";
    TZelTable table;
    if (!table.OpenTable(session.dataDir, file, "CDX")) {
        std::fprintf(stderr, "zelbid-cli report: %s\n", table.LastError().c_str());
        return 1;
    }
    table.GoBottom();
    const long lastPage = static_cast<long>(table.GetInteger("F_PAGE"));
    const long firstPage = o.firstPage == 0 ? 1 : o.firstPage;
    table.Close();

    std::printf("table: %s\n", (session.dataDir + "/" + file).c_str());
    std::printf("page numbers: %ld-%ld%s\n", firstPage, lastPage, o.firstPage == 0 ? " (not printed)" : "");
#ifdef ZELBID_CLI_PDF
    if (!o.pdf.empty() && PrintPdf(o, session, firstPage, lastPage) != 0) return 1;
#endif
    session.table->Close();
    std::printf("pages: %ld\n", lastPage - firstPage + 1);
    std::fflush(stdout);
    return 0;
}

} // namespace zel::cli
