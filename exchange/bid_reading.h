// A bid read without being opened for work: its bill taken from BID.DBF opened shared (another
// program may read it at the same time; nobody can hold it exclusively meanwhile), copied into
// memory with its F_PS order and the level passes of start-up run on the copy (so group rows and
// their quantities are those the program shows), and nothing of the bid written. For the export from
// zelbid-cli and for the prices of an earlier bid.
#pragma once

#include "data/work_type.h"

#include <memory>
#include <string>

namespace zel {

class TZelTable;

struct BidForReading {
    std::unique_ptr<TZelTable> bill; // a copy in memory, ordered by F_PART + F_SEQ
    WorkType workType = WorkType::Composite;
};

// The bid in dir. Throws std::runtime_error naming the file and the reason (Korean) when BID.DBF
// or BID.MEM is missing, damaged or held by another program.
BidForReading ReadBidForReading(const std::string& dir);

} // namespace zel
