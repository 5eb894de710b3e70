// zelbid-cli restore DIR ENTRY: puts the state saved as ENTRY (a name `history` lists) back in
// place of the bid's BID.DBF and BID.MEM, as 편집 > 되돌리기… does: the state it replaces is saved
// first (so the restore can be undone), both files are replaced at once and the index is rebuilt.
// Exit 1, with the message on standard error and the bid as it was, when the entry is missing or
// damaged, the bid is in use, or the files cannot be replaced.
#include "app/cli_commands.h"
#include "data/bid_session.h"
#include "data/file_routines.h"
#include "history/bill_history.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace zel::cli {

int RunRestore(const Args& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zelbid-cli restore DIR ENTRY\n");
        return 1;
    }
    BidSession session;
    session.dataDir = NormalizeDir(std::filesystem::absolute(args[0]).lexically_normal().string());
    for (const char* name : {"BID.DBF", "BID.MEM"}) {
        if (ResolvePathNoCase(session.PathOf(name)).empty()) {
            std::fprintf(stderr, "\"%s\"디렉토리에 데이타화일(%s)이 없습니다.\n", session.dataDir.c_str(),
                         name);
            return 1;
        }
    }
    if (!RestoreHistoryEntry(session, args[1])) return 1;
    std::printf("되돌렸습니다: %s\n", args[1].c_str());
    return 0;
}

} // namespace zel::cli
