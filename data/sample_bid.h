// Sample bids for the demonstration, the tests and the benchmarks: a BID.DBF and a BID.MEM such as
// a procuring body hands out, with Korean work names, 규격 and units, a work-item tree of
// levels 1 to 9 with level-0 rows at the end of each part, group rows holding their quantities,
// and a few rows already priced or fixed in price. The same options always give the same files.
#pragma once

#include "data/work_type.h"

#include <cstdint>
#include <string>

namespace zel {

struct SampleBidOptions {
    WorkType workType = WorkType::Composite; // single works have one part "U"
    int parts = 3;                           // composite works: number of parts (1 to 35)
    long rows = 300;                         // records of BID.DBF in all, summary rows included
    std::uint64_t seed = 1;
    // Stores the records in a random order instead of the order of their key (part, sequence
    // number), as a bill edited by other programs may be; the bill's content is the same.
    bool shuffled = false;
};

// The most records one part can hold: F_SEQ has six digits and every row has its own number.
inline constexpr long kSampleMaxPartRows = 999999;

// The options that cannot make a bid, as a message (UTF-8); "" when they are fine.
std::string CheckSampleBidOptions(const SampleBidOptions& options);

// Writes BID.DBF and BID.MEM into dir (created when missing). Throws std::invalid_argument for
// options CheckSampleBidOptions refuses, std::runtime_error when dir already holds a BID.DBF or a
// BID.MEM (a bid is never overwritten), and the engine's or the file layer's error when writing fails.
void WriteSampleBid(const std::string& dir, const SampleBidOptions& options);

} // namespace zel
