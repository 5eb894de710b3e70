#include "tests/support/sample_bids.h"

#include "bill/calculation.h"
#include "bill/price_booking.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/sample_bid.h"

#include <stdexcept>

namespace zel::test {

void WriteBid(const std::filesystem::path& dir, WorkType workType, long rows, int parts) {
    SampleBidOptions options;
    options.workType = workType;
    options.rows = rows;
    options.parts = parts;
    WriteSampleBid(dir.string(), options);
}

void CalculateEveryPart(const std::filesystem::path& dir) {
    BidSession session;
    if (!RunStartup(session, dir.string()) || !CalculateAllParts(session).ok)
        throw std::runtime_error("the bid in " + dir.string() + " could not be calculated");
    session.table->Close();
}

void PriceAndCalculate(const std::filesystem::path& dir) {
    BidSession session;
    if (!RunStartup(session, dir.string()))
        throw std::runtime_error("the bid in " + dir.string() + " could not be started");
    TZelTable& t = *session.table;
    for (long rec = 1; rec <= t.RecCount(); ++rec) {
        t.Go(rec);
        const std::string part = t.GetString("F_PART");
        if (part.empty() || part[0] != 'U' || RowKind(t) != kKindPriced || t.GetString("F_3SW") == "*")
            continue;
        if (t.GetDouble("F_PRIC") == 0 && t.GetDouble("F_MA0") == 0 && t.GetDouble("F_LA0") == 0 &&
            t.GetDouble("F_EQ0") == 0)
            ApplyUnitPrice(t, 1000);
    }
    if (!CalculateAllParts(session).ok)
        throw std::runtime_error("the bid in " + dir.string() + " could not be calculated");
    t.Close();
}

} // namespace zel::test
