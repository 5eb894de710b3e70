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
#include "data/dbf_table.h"
#include "data/mem_file.h"
#include "data/work_type.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace zel::cli {

namespace {

struct PartInfo {
    std::string name; // UTF-8, from the part's summary row
    long rows = 0;
    bool summary = false;
};

void PrintSummary(BidSession& session) {
    TZelTable& table = *session.table;
    const DbfTable& engine = *table.Engine();
    const DbfField& partField = engine.FieldAt("F_PART");
    const DbfField& desField = engine.FieldAt("F_DES");
    auto field = [](std::string_view record, const DbfField& f) {
        return record.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
    };
    // The rows of the bill as a walk from the top visits them; they are counted in the order they
    // are stored (reading one after the other), and each part is named after its last summary
    // row in the walk's order.
    std::vector<std::uint32_t> rows = engine.VisibleRecords();
    std::vector<std::uint32_t> summaries;
    std::map<std::string, PartInfo> parts; // by part character ("" in single works)
    auto partOf = [](std::string_view code) {
        return code.size() > 1 && code[1] != ' ' ? std::string(code.substr(1, 1)) : std::string();
    };
    std::vector<std::uint32_t> stored = rows;
    std::sort(stored.begin(), stored.end());
    for (std::uint32_t r : stored) {
        const std::string_view code = field(engine.RecordBytes(r), partField);
        PartInfo& info = parts[partOf(code)];
        if (!code.empty() && code[0] == 'T')
            summaries.push_back(r);
        else
            ++info.rows;
    }
    std::vector<std::uint8_t> isSummary(static_cast<std::size_t>(engine.RecCount()) + 1, 0);
    for (std::uint32_t r : summaries)
        isSummary[r] = 1;
    for (std::uint32_t r : rows) {
        if (!isSummary[r])
            continue;
        const std::string_view record = engine.RecordBytes(r);
        PartInfo& info = parts[partOf(field(record, partField))];
        info.name = Cp949ToUtf8(TrimRight(field(record, desField), TrimRule::Blanks));
        info.summary = true;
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
