// zelbid-cli check-amounts DIR: whether the amounts of the bid in DIR are the ones a calculation of
// every part gives now (rows, summary rows and CMN_IPMT of BID.MEM). The bid is read, never
// written: start-up's passes run on a copy in memory. Exit 0 with a line saying so when they are;
// exit 1 when they are not, with the parts a calculation would change and the total on standard
// error, or when the bid cannot be read.
#include "app/cli_commands.h"
#include "base/general_float.h"
#include "bill/amount_check.h"
#include "data/bid_session.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace zel::cli {

int RunCheckAmounts(const ParsedArgs& args) {
    ExpectOperands(args, 1, 1, "DIR");
    const std::string dir = std::filesystem::absolute(args.operands[0]).lexically_normal().string();
    BidSession session;
    if (!OpenBidForChecking(session, dir))
        return 1;
    const AmountCheck check = CheckAmounts(session);
    const std::string total = GeneralFloatText(static_cast<double>(check.calculatedTotal));
    if (check.UpToDate()) {
        std::printf("금액이 모두 계산되어 있습니다. 총입찰금액: %s\n", total.c_str());
        return 0;
    }
    for (const std::string& part : check.staleParts) {
        if (part.empty())
            std::fprintf(stderr, "계산되지 않은 금액이 있습니다: 내역서\n");
        else
            std::fprintf(stderr, "계산되지 않은 금액이 있습니다: 공사 %s\n", part.c_str());
    }
    if (check.totalDiffers)
        std::fprintf(stderr, "BID.MEM의 총입찰금액(CMN_IPMT)이 계산한 금액(%s)과 다릅니다.\n", total.c_str());
    return 1;
}

} // namespace zel::cli
