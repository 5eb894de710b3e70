// zelbid-cli history DIR: the states of the bid in DIR saved before bulk changes, newest first, one
// line each: ENTRY<TAB>TIME<TAB>WHAT<TAB>TOTAL<TAB>STATE, where ENTRY is the name `restore` takes,
// TIME the local time of the save, WHAT the change it was saved before, TOTAL its CMN_IPMT and
// STATE empty, or "손상됨: " and what is wrong (such an entry cannot be restored). Nothing is
// written. Exit 1 when DIR holds no bid.
#include "app/cli_commands.h"
#include "data/file_routines.h"
#include "history/bill_history.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace zel::cli {

int RunHistory(const Args& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: zelbid-cli history DIR\n");
        return 1;
    }
    const std::string dir = NormalizeDir(std::filesystem::absolute(args[0]).lexically_normal().string());
    if (ResolvePathNoCase(dir + "/BID.DBF").empty()) {
        std::fprintf(stderr, "\"%s\"디렉토리에 데이타화일(BID.DBF)이 없습니다.\n", dir.c_str());
        return 1;
    }
    const std::vector<HistoryEntry> entries = ListHistory(dir);
    for (const HistoryEntry& e : entries)
        std::printf("%s\t%s\t%s\t%s\t%s\n", e.name.c_str(), LocalTimeText(e.unixMillis).c_str(),
                    e.caption.c_str(), e.total.c_str(), e.Whole() ? "" : ("손상됨: " + e.damage).c_str());
    std::fflush(stdout);
    if (entries.empty()) std::fprintf(stderr, "되돌리기 기록이 없습니다.\n");
    return 0;
}

} // namespace zel::cli
