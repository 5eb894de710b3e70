// Main windows for the widget tests of the bill views, over the bids of the test support (sample
// bids, BID.MEM variables).
#pragma once

#include "app/Fm_BidMain.h"
#include "tests/support/mem_vars.h"
#include "tests/support/sample_bids.h"

#include <filesystem>
#include <memory>
#include <string>

namespace zel::test {

// The window over dir, shown; waits until the first view is shown or the start failed.
std::unique_ptr<TFm_BidMain> OpenWindow(const std::filesystem::path& dir);

// Position of a grid row's record among the rows of the panel's view (0 for an empty row).
long PositionOfRow(TBidPanel& panel, int row);

} // namespace zel::test
