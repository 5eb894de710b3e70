// zelbid-cli import DIR FILE [--dry-run] | zelbid-cli import DIR --from-bid OTHERDIR [--dry-run]:
// unit prices from a sheet (XLSX or CSV) or from an earlier bid into the bid in DIR, as the
// window's 파일 > 단가 가져오기… and 이전 입찰 단가 가져오기… do. The plan is printed first (rows to
// be priced with old and new prices, rows of the source matched nowhere, conflicts, rows left
// unpriced); with --dry-run nothing more happens and the bid is only read. Otherwise the bid is
// started as the program starts it, the prices are booked all or none and every changed part is
// calculated. Exit 1 when the source cannot be read, holds bad cells (listed) or the bid fails.
#include "app/cli_commands.h"
#include "app/cli_progress.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "exchange/bid_reading.h"
#include "exchange/bill_sheet.h"
#include "exchange/price_import.h"
#include "exchange/sheet_reading.h"

#include <cstdio>
#include <filesystem>

namespace zel::cli {

namespace {

std::string Absolute(const std::string& dir) {
    return std::filesystem::absolute(dir).lexically_normal().string();
}

} // namespace

int RunImport(const ParsedArgs& args) {
    const bool dryRun = args.Has("--dry-run");
    const std::string otherBid = args.Value("--from-bid").value_or(std::string());
    if (otherBid.empty())
        ExpectOperands(args, 2, 2, "DIR FILE");
    else
        ExpectOperands(args, 1, 1, "DIR");
    const std::string file = otherBid.empty() ? args.operands[1] : std::string();
    const std::string dir = Absolute(args.operands[0]);

    PriceSource source;
    if (!otherBid.empty()) {
        BidForReading other = ReadBidForReading(Absolute(otherBid));
        source = PriceSourceFromBill(*other.bill, otherBid);
    } else {
        source = PriceSourceFromSheet(ReadSheetFile(file));
    }

    if (dryRun) {
        BidForReading bid = ReadBidForReading(dir);
        const ImportPlan plan = PlanImport(ReadBillSheet(*bid.bill, bid.workType), source);
        std::fputs(ImportPlanText(plan).c_str(), stdout);
        return plan.errors.empty() ? 0 : 1;
    }

    BidSession session;
    {
        TerminalProgressScope progress;
        if (!RunStartup(session, dir)) return 1;
    }
    const ImportPlan plan = PlanImport(ReadBillSheet(*session.table, session.workType), source);
    std::fputs(ImportPlanText(plan).c_str(), stdout);
    if (!plan.errors.empty()) return 1;
    if (plan.changes.empty()) {
        std::printf("바꿀 단가가 없습니다.\n");
        return 0;
    }
    const ImportResult result = ApplyImport(session, plan);
    if (!result.calculation.ok) return 1; // BID.MEM could not be written: the message has been shown
    std::printf("%ld행의 단가를 가져왔습니다.\n%s\n", result.changedRows,
                CalculationDoneMessage(result.calculation.grandTotal).c_str());
    session.table->Close();
    std::fflush(stdout);
    return 0;
}

} // namespace zel::cli
