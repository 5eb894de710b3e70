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

#include <cstdio>
#include <filesystem>
#include <optional>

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

// Reads the options; a value the command cannot take is a UsageError.
ReportOptions Parse(const ParsedArgs& args) {
    ExpectOperands(args, 1, 1, "DIR");
    ReportOptions o;
    o.dir = args.operands[0];
    if (!args.Has("--kind")) throw UsageError("--kind 옵션이 필요합니다");
#ifdef ZELBID_CLI_PDF
    o.kind = static_cast<int>(IntegerOption(args, "--kind", kReportLedger, kReportCover, 0));
#else
    o.kind = static_cast<int>(IntegerOption(args, "--kind", kReportLedger, kReportItemisedSplit, 0));
#endif
    o.firstPage = static_cast<int>(IntegerOption(args, "--first-page", 0, 900, o.firstPage));
    if (const std::optional<std::string> part = args.Value("--part")) {
        if (part->size() != 1 || (*part)[0] == ' ')
            throw UsageError("--part 옵션의 값은 공사를 나타내는 글자 하나입니다: \"" + *part + "\"");
        o.part = *part;
    }
#ifdef ZELBID_CLI_PDF
    o.pdf = args.Value("--pdf").value_or("");
    if (args.Has("--pdf") && o.pdf.empty()) throw UsageError("--pdf 옵션에 화일 이름을 지정하십시오");
    o.from = static_cast<int>(IntegerOption(args, "--from", 1, 9999, 0));
    o.to = static_cast<int>(IntegerOption(args, "--to", 1, 9999, 0));
    o.portrait = args.Has("--portrait");
    if (o.kind == kReportCover && o.pdf.empty())
        throw UsageError("--kind 4(표지)는 --pdf로 인쇄할 때만 쓸 수 있습니다");
    if (o.pdf.empty() && (o.from || o.to || o.portrait))
        throw UsageError("--from, --to, --portrait는 --pdf와 함께 씁니다");
#endif
    return o;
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
    std::fprintf(stderr, "zelbid-cli report: 입찰에 공사 \"%s\"이(가) 없습니다\n", part.c_str());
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

int RunReport(const ParsedArgs& args) {
    const ReportOptions o = Parse(args);

    // The program's data directory is always absolute.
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
