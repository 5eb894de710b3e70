// The whole start-up of a bid (preparing the data with the index rebuilt, the exclusive open and
// pack, the next-level pass and the group-quantity reset) on a 100,000-row sample bid, beside a
// plain read and rewrite (write back, fsync) of the same BID.DBF in the same run, so the figures
// read as a ratio on a noisy machine. Start-up must stay within 4x of the plain rewrite.
//
// The sample is written once by the sample generator into a scratch directory under the system's
// temporary directory (set TMPDIR to measure another disk); each start-up runs on fresh copies of
// its files, copied while the clock is stopped.
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/sample_bid.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Bench {
    fs::path dir;
    fs::path source; // the generated sample, never changed
    fs::path work;   // the copy each run starts

    Bench() {
        std::string templ = (fs::temp_directory_path() / "zelbid-bench-startup-XXXXXX").string();
        if (!::mkdtemp(templ.data()))
            throw std::runtime_error("cannot create a scratch directory");
        dir = templ;
        source = dir / "sample";
        work = dir / "work";
        zel::SampleBidOptions o;
        o.workType = zel::WorkType::Composite;
        o.parts = 5;
        o.rows = 100000;
        o.seed = 1;
        zel::WriteSampleBid(source.string(), o);
        fs::create_directories(work);
    }
    ~Bench() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void FreshCopy() const {
        for (const auto& e : fs::directory_iterator(work))
            fs::remove(e.path());
        for (const char* name : {"BID.DBF", "BID.MEM"})
            fs::copy_file(source / name, work / name);
    }
};

Bench& TheBench() {
    static Bench b;
    return b;
}

std::string ReadAll(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    struct stat st;
    ::fstat(fd, &st);
    std::string s(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < s.size()) {
        ssize_t n = ::read(fd, s.data() + got, s.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return s;
}

void BM_PlainReadRewrite(benchmark::State& state) {
    Bench& b = TheBench();
    b.FreshCopy();
    const std::string path = (b.work / "BID.DBF").string();
    for (auto _ : state) {
        std::string s = ReadAll(path);
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        zel::WriteAllAt(fd, s.data(), s.size(), 0);
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_PlainReadRewrite)->Unit(benchmark::kMillisecond);

void BM_Startup(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        b.FreshCopy();
        state.ResumeTiming();
        zel::BidSession session;
        if (!zel::RunStartup(session, b.work.string())) {
            state.SkipWithError("start-up failed");
            break;
        }
        session.table->Close();
    }
    state.counters["rows"] = 100000;
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);

} // namespace
