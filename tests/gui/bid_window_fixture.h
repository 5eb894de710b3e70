// Bids and main windows for the widget tests of the bill views.
#pragma once

#include "app/Fm_BidMain.h"

#include <filesystem>
#include <memory>
#include <string>

namespace zel::test {

// A sample bid in dir: rows in all, parts for composite works.
void WriteBid(const std::filesystem::path& dir, WorkType workType, long rows, int parts = 3);

// Starts the bid in dir as the program does and calculates every part, so its amounts are up to
// date (no question about them before a report or the submission copy); leaves the bill closed.
void CalculateEveryPart(const std::filesystem::path& dir);

// Rewrites dir's BID.MEM with the variable name set to value, stored as type 'C' (text, CP949) or
// 'N' (value is a number text); type 0 leaves the variable out.
void SetMemVar(const std::filesystem::path& dir, const std::string& name, const std::string& value, char type);

// The window over dir, shown; waits until the first view is shown or the start failed.
std::unique_ptr<TFm_BidMain> OpenWindow(const std::filesystem::path& dir);

// Position of a grid row's record among the rows of the panel's view (0 for an empty row).
long PositionOfRow(TBidPanel& panel, int row);

} // namespace zel::test
