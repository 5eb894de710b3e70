#include "bench/bench_util.h"

#include "base/file_read.h"
#include "base/unique_fd.h"
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/sample_bid.h"
#include "data/work_type.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::bench {

namespace {

// path opened with flags; a file that cannot be opened ends the benchmark.
UniqueFd OpenOrThrow(const std::string& path, int flags, mode_t mode = 0) {
    UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC, mode));
    if (!fd) throw std::runtime_error("cannot open " + path);
    return fd;
}

void Sync(const UniqueFd& fd, const std::string& path) {
    if (::fsync(fd.Get()) != 0) throw std::runtime_error("cannot flush " + path);
}

} // namespace

std::string ReadWhole(const std::string& path) {
    FileBytes file = ReadWholeFile(path);
    if (!file.Whole()) throw std::runtime_error("cannot read " + path);
    return std::move(file.bytes);
}

void RewriteInPlace(const std::string& path, const std::string& bytes) {
    const UniqueFd fd = OpenOrThrow(path, O_WRONLY);
    WriteAllAt(fd.Get(), bytes.data(), bytes.size(), 0);
    Sync(fd, path);
}

namespace {

// Runs the loop of a baseline; a failing file operation ends the benchmark with its error instead
// of a figure.
template <class Step> void Measure(benchmark::State& state, Step step) {
    try {
        for (auto _ : state)
            step();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

void PlainRead(benchmark::State& state, const std::string& path) {
    Measure(state, [&] {
        std::string s = ReadWhole(path);
        benchmark::DoNotOptimize(s.data());
    });
}

void PlainReadRewrite(benchmark::State& state, const std::string& path) {
    Measure(state, [&] { RewriteInPlace(path, ReadWhole(path)); });
}

void PlainWrite(benchmark::State& state, const std::string& path, std::size_t size) {
    const std::string bytes(size, 'x');
    Measure(state, [&] {
        const UniqueFd fd = OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        WriteAll(fd.Get(), bytes.data(), bytes.size());
        Sync(fd, path);
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void StartSampleBid(BidSession& session, const std::string& dir, const SampleBidOptions& options) {
    WriteSampleBid(dir, options);
    if (!RunStartup(session, dir))
        throw std::runtime_error("start-up of the sample bid in " + dir + " failed");
}

std::unique_ptr<BidSession> OpenCompositeBid(const std::string& dir, const std::string& dbfBytes) {
    auto session = std::make_unique<BidSession>();
    session->dataDir = dir;
    RewriteInPlace(session->PathOf("BID.DBF"), dbfBytes);
    session->workType = WorkType::Composite;
    session->table = std::make_unique<TZelTable>();
    if (!session->table->OpenTableExclusive(session->dataDir, "BID.DBF", "CDX"))
        throw std::runtime_error("open");
    session->table->SetOrder(1);
    return session;
}

void PriceRows(TZelTable& t, RowsToPrice rows, PricedAmounts amounts) {
    TableCommand command(t);
    long i = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(1), ++i) {
        if (rows == RowsToPrice::DetailOnly && t.GetString("F_PART")[0] != 'U')
            continue;
        const double m = 1000 + (i % 97) * 13, l = 500 + (i % 89) * 7, e = (i % 5) * 11;
        t.SetDouble("F_MA0", m);
        t.SetDouble("F_LA0", l);
        t.SetDouble("F_EQ0", e);
        t.SetDouble("F_PRIC", m + l + e);
        if (amounts == PricedAmounts::Stale)
            for (const char* f : {"F_COST", "F_MA", "F_LA", "F_EQ"})
                t.SetDouble(f, 1);
        t.Post();
    }
}

} // namespace zel::bench
