#include "exchange/bid_reading.h"

#include "data/ZelTable.h"
#include "data/bid_levels.h"
#include "data/dbf_environment.h"
#include "data/mem_file.h"

#include <stdexcept>

namespace zel {

BidForReading ReadBidForReading(const std::string& dir) {
    BidForReading bid;
    try {
        bid.workType = BidWorkType(ReadBidMem(dir));
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
    // The program's engine settings: rows marked as deleted are hidden, texts compared exactly.
    SetDeleted(true);
    SetExact(true);
    TZelTable table;
    if (!table.OpenTable(dir, "BID.DBF", "CDX"))
        throw std::runtime_error("'" + dir + "/BID.DBF'를 읽을 수 없습니다: " + table.LastError());
    bid.bill = table.MemoryCopy();
    table.Close();
    // The index on disk may be missing or stale (start-up rebuilds it); the copy gets its own.
    bid.bill->IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    bid.bill->SetOrder(1);
    // The passes every start runs, on the copy: which rows are groups, and their quantities, as
    // the program shows them.
    RenumberNextLevels(*bid.bill);
    ResetGroupQuantities(*bid.bill);
    bid.bill->GoTop();
    return bid;
}

} // namespace zel
