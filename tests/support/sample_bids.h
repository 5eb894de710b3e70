// Sample bids for the tests, made by the program's own sample generator, and brought up to date as
// a user would leave them before printing or copying to a medium.
#pragma once

#include "data/work_type.h"

#include <filesystem>
#include <string>

namespace zel::test {

// A sample bid in dir: rows in all, parts for composite works.
void WriteBid(const std::filesystem::path& dir, WorkType workType, long rows, int parts = 3);

// Starts the bid in dir as the program does and calculates every part, so its amounts are up to
// date (no question about them before a report or the submission copy); leaves the bill closed.
void CalculateEveryPart(const std::filesystem::path& dir);

// As CalculateEveryPart, after giving every item row without a price a unit price of 1,000 won:
// a bid ready to be handed in, which the check before submission passes.
void PriceAndCalculate(const std::filesystem::path& dir);

} // namespace zel::test
