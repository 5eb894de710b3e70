// What the benchmarks share: the plain file operations each one measures beside the program's work
// in the same run (so the figures read as ratios on a noisy machine), and the sample bids they run
// on. Scratch directories are test::TempDir (under TMPDIR: set it to measure another disk), and
// messages go to a test::MessageRecorder, so no benchmark ever waits on a box.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>

namespace zel {
class TZelTable;
struct BidSession;
struct SampleBidOptions;
} // namespace zel

namespace zel::bench {

// The whole file, read with read(2). Throws std::runtime_error when it cannot be read.
std::string ReadWhole(const std::string& path);

// Writes bytes over the start of the existing file and flushes it to disk. Throws
// std::runtime_error (or the file layer's error) when it cannot.
void RewriteInPlace(const std::string& path, const std::string& bytes);

// The baselines, one iteration each:
//   PlainRead         the file read whole;
//   PlainReadRewrite  the file read whole, written back over itself and flushed to disk;
//   PlainWrite        a new file of `size` bytes written in one go and flushed to disk.
void PlainRead(benchmark::State& state, const std::string& path);
void PlainReadRewrite(benchmark::State& state, const std::string& path);
void PlainWrite(benchmark::State& state, const std::string& path, std::size_t size);

// Writes a sample bid into dir and starts it as the program does (preparing the data, the
// exclusive open, the level passes): the session holds the bill open. Throws std::runtime_error
// when the start-up fails.
void StartSampleBid(BidSession& session, const std::string& dir, const SampleBidOptions& options);

// The composite bid in dir opened as the window holds it (exclusive, index order), after its
// BID.DBF has been given these bytes again. Throws std::runtime_error when it cannot be opened.
std::unique_ptr<BidSession> OpenCompositeBid(const std::string& dir, const std::string& dbfBytes);

// Which rows PriceRows prices, and whether their amounts are made stale (a calculation changes
// every one) or left as they are.
enum class RowsToPrice { Every, DetailOnly };
enum class PricedAmounts { Kept, Stale };

// Gives the rows a material / labour / expense split that varies from row to row, as one command.
void PriceRows(TZelTable& table, RowsToPrice rows, PricedAmounts amounts);

} // namespace zel::bench
