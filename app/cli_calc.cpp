// zelbid-cli calc DIR (--part P | --all): starts the bid in DIR as the program does, then runs the
// calculate command for part P, or calculates every part at once as the window's 전체 계산 does (one
// BID.MEM rewrite at the end; in single works both mean the one part). The completion message is
// printed; the last line of the output is the total bid amount in plain digits, as BID.MEM holds
// it. Exit 1 with the message on standard error when start-up, a calculation or the saving of
// BID.MEM fails.
#include "app/cli_commands.h"
#include "app/cli_progress.h"
#include "base/general_float.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zel::cli {

int RunCalc(const ParsedArgs& args) {
    ExpectOperands(args, 1, 1, "DIR");
    const bool all = args.Has("--all");
    const std::string part = args.Value("--part").value_or("");
    if (all == args.Has("--part"))
        throw UsageError("--part P와 --all 가운데 하나만 지정하십시오");
    if (!all && part.empty())
        throw UsageError("--part 옵션에 공사를 지정하십시오");

    // The program's data directory is always absolute.
    const std::string dir = std::filesystem::absolute(args.operands[0]).lexically_normal().string();
    BidSession session;
    {
        TerminalProgressScope progress;
        if (!RunStartup(session, dir))
            return 1;
    }

    CalculationResult result;
    if (all) {
        if (!session.SingleWorks() && BillParts(*session.table, session.workType).empty()) {
            std::fprintf(stderr, "zelbid-cli calc: %s의 입찰에 총괄집계 행이 없습니다\n", dir.c_str());
            return 1;
        }
        TerminalProgressScope progress;
        result = CalculateAllParts(session);
    } else {
        if (!session.SingleWorks()) {
            const std::vector<std::string> known = BillParts(*session.table, session.workType);
            if (std::find(known.begin(), known.end(), part) == known.end()) {
                std::fprintf(stderr, "zelbid-cli calc: %s의 입찰에 공사 \"%s\"이(가) 없습니다\n", dir.c_str(),
                             part.c_str());
                return 1;
            }
        }
        session.currentPart = session.SingleWorks() ? std::string() : part;
        result = CalculateCurrentPart(session);
    }
    if (!result.ok)
        return 1; // the message has been shown
    std::printf("%s\n", CalculationDoneMessage(result.grandTotal).c_str());
    session.table->Close();
    std::printf("%s\n", GeneralFloatText(static_cast<double>(result.grandTotal)).c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace zel::cli
