// The state of one open bid that the window program (and zelbid-cli, which runs the same commands)
// holds for the whole run and that the bill panel, the calculation, the reports and the medium copy
// read and set.
#pragma once

#include "data/ZelTable.h"
#include "data/work_type.h"

#include <memory>
#include <string>

namespace zel {

struct BidSession {
    // The bid data directory: the program's own directory, normalised, without a trailing "/".
    // A file-system path (bytes as the system gives them), not a CP949 text.
    std::string dataDir;
    // The bill BID.DBF; created by PrepareBidData, opened exclusively by SetInit.
    std::unique_ptr<TZelTable> table;
    // CMN_TYPE of BID.MEM, read at start-up (which refuses a file of any other type).
    WorkType workType = WorkType::Composite;
    // One part character, or empty: the part whose construction summary and detail are shown.
    std::string currentPart;
    // The number of the summary row chosen on the overall summary; read by the reports.
    int currentPartNo = 1;
    // CMN_COMP (CP949), used by the reports.
    std::string companyName;
    // true: closing asks for confirmation; cleared when start-up fails.
    bool closeConfirmation = true;
    // true: single unit price entry; false: material / labour / expense split.
    bool unitPriceMode = true;
    // Data rows per grid page: 28 on screens wider than 1000 pixels, else 21.
    int pageRows = 21;

    bool SingleWorks() const { return workType == WorkType::Single; }
    // dataDir + "/" + name
    std::string PathOf(const std::string& name) const { return dataDir + "/" + name; }
};

} // namespace zel
