#include "bench/bench_util.h"

#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/sample_bid.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::bench {

namespace {

// An open file descriptor, closed when it goes.
class Fd {
public:
    Fd(const std::string& path, int flags, mode_t mode = 0)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, mode)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    }
    ~Fd() { ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void Sync(const Fd& fd, const std::string& path) {
    if (::fsync(fd.get()) != 0) throw std::runtime_error("cannot flush " + path);
}

} // namespace

std::string ReadWhole(const std::string& path) {
    const Fd fd(path, O_RDONLY);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) throw std::runtime_error("cannot read " + path);
    std::string s(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < s.size()) {
        const ssize_t n = ::read(fd.get(), s.data() + got, s.size() - got);
        if (n <= 0) throw std::runtime_error("cannot read " + path);
        got += static_cast<std::size_t>(n);
    }
    return s;
}

void RewriteInPlace(const std::string& path, const std::string& bytes) {
    const Fd fd(path, O_WRONLY);
    WriteAllAt(fd.get(), bytes.data(), bytes.size(), 0);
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
        const Fd fd(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        WriteAll(fd.get(), bytes.data(), bytes.size());
        Sync(fd, path);
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void StartSampleBid(BidSession& session, const std::string& dir, const SampleBidOptions& options) {
    WriteSampleBid(dir, options);
    if (!RunStartup(session, dir))
        throw std::runtime_error("start-up of the sample bid in " + dir + " failed");
}

} // namespace zel::bench
