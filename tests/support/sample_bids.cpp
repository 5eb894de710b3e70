#include "tests/support/sample_bids.h"

#include "bill/calculation.h"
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

} // namespace zel::test
