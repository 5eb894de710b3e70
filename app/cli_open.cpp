// zelbid-cli open DIR: starts the bid in DIR as the program does (preparing the data, opening and
// checking the bill, converting an old one, the level passes) with a progress line on a terminal,
// then prints what was opened: work type, parts with their names and row counts, rows in all and
// the total bid amount. Messages go to standard error with their caption. Exit 1 when start-up fails.
#include "app/cli_commands.h"
#include "app/cli_progress.h"
#include "base/text_trim.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/code_page.h"
#include "data/mem_file.h"
#include "data/work_type.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace zel::cli {

namespace {

struct PartInfo {
    std::string name; // UTF-8, from the part's summary row
    long rows = 0;
    bool summary = false;
};

void PrintSummary(BidSession& session) {
    TZelTable& table = *session.table;
    std::map<std::string, PartInfo> parts; // by part character ("" in single works)
    for (table.GoTop(); !table.Eof(); table.Skip(1)) {
        std::string code = table.GetString("F_PART");
        std::string part = code.size() > 1 && code[1] != ' ' ? code.substr(1, 1) : std::string();
        PartInfo& info = parts[part];
        if (!code.empty() && code[0] == 'T') {
            std::string des = table.GetString("F_DES");
            des.resize(TrimRight(des, TrimRule::Blanks).size());
            info.name = Cp949ToUtf8(des);
            info.summary = true;
        } else {
            ++info.rows;
        }
    }
    std::printf("work type: %s (%s)\n", WorkTypeCode(session.workType), WorkTypeName(session.workType));
    for (const auto& [part, info] : parts) {
        std::printf("part %s: ", part.empty() ? "U" : part.c_str());
        if (info.summary)
            std::printf("%s, ", info.name.c_str());
        std::printf("%ld rows\n", info.rows);
    }
    std::printf("rows: %ld\n", table.RecCount());
    std::printf("CMN_IPMT: %s\n", ReadMemVar(session.PathOf("BID.MEM"), "CMN_IPMT").c_str());
    std::fflush(stdout);
}

} // namespace

int RunOpen(const ParsedArgs& args) {
    ExpectOperands(args, 1, 1, "DIR");
    // The program's data directory is always absolute.
    std::string dir = std::filesystem::absolute(args.operands[0]).lexically_normal().string();
    BidSession session;
    {
        TerminalProgressScope progress;
        if (!RunStartup(session, dir))
            return 1;
    }
    PrintSummary(session);
    session.table->Close();
    return 0;
}

} // namespace zel::cli
