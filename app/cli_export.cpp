// zelbid-cli export DIR FILE.xlsx|FILE.csv: the bill of the bid in DIR to a spreadsheet, as the
// window's 파일 > 내보내기… writes it. The bid is only read (BID.DBF opened shared, nothing
// written), so it may be exported while nobody works on it. Exit 1 with the reason on standard
// error when the bid cannot be read or the file cannot be written.
#include "app/cli_commands.h"
#include "data/ZelTable.h"
#include "exchange/bid_reading.h"
#include "exchange/sheet_export.h"

#include <cstdio>
#include <filesystem>

namespace zel::cli {

int RunExport(const ParsedArgs& args) {
    ExpectOperands(args, 2, 2, "DIR FILE");
    const std::string& file = args.operands[1];
    if (!SheetFormatOfPath(file))
        throw UsageError("내보낼 파일은 .xlsx 또는 .csv 이어야 합니다: " + file);
    const std::string dir = std::filesystem::absolute(args.operands[0]).lexically_normal().string();
    BidForReading bid = ReadBidForReading(dir);
    ExportBill(*bid.bill, bid.workType, file);
    std::printf("%s\n", file.c_str());
    return 0;
}

} // namespace zel::cli
