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

int RunRestore(const ParsedArgs& args) {
    ExpectOperands(args, 2, 2, "DIR ENTRY");
    BidSession session;
    session.dataDir = NormalizeDir(std::filesystem::absolute(args.operands[0]).lexically_normal().string());
    for (const char* name : {"BID.DBF", "BID.MEM"}) {
        if (ResolvePathNoCase(session.PathOf(name)).empty()) {
            std::fprintf(stderr, "\"%s\"디렉토리에 데이타화일(%s)이 없습니다.\n", session.dataDir.c_str(),
                         name);
            return 1;
        }
    }
    if (!RestoreHistoryEntry(session, args.operands[1])) return 1;
    std::printf("되돌렸습니다: %s\n", args.operands[1].c_str());
    return 0;
}

} // namespace zel::cli
