// The table engine on a bill of 100,000 rows (21 fields, 254-byte records, about 25 MB): opening
// with the index order built, walking in order, walking and posting every row, pack, filter and
// walk; and, in the same run, a plain read and a plain rewrite (read, write back, fsync) of the
// same file, so the figures read as ratios on a noisy machine. Walking and posting every row must
// stay within 3x of the plain rewrite.
//
// The bill is generated here in a scratch directory under the system's temporary directory (set
// TMPDIR to measure another disk).
#include "bench/bench_util.h"
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/bid_table.h"
#include "data/dbf_header.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using zel::TZelTable;

constexpr int kRows = 100000;
constexpr int kParts = 5;

// Right-aligned number text of a field.
void PutNumber(char* at, int width, long long whole, int decimals) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, whole);
    std::string s(buf, r.ptr);
    if (decimals > 0) s += "." + std::string(static_cast<std::size_t>(decimals), '0');
    std::memset(at, ' ', static_cast<std::size_t>(width));
    std::memcpy(at + width - static_cast<int>(s.size()), s.data(), s.size());
}

void PutText(char* at, int width, const std::string& s) {
    std::memset(at, ' ', static_cast<std::size_t>(width));
    std::memcpy(at, s.data(), std::min<std::size_t>(s.size(), static_cast<std::size_t>(width)));
}

// A bill of kRows rows: a summary row per part, then the part's rows, written partly out of
// index order (as bills that grew do); every tenth row marked as deleted when asked.
std::string MakeBillBytes(bool withDeleted) {
    std::vector<zel::DbfField> fields;
    for (const zel::BidFieldDef& f : zel::kBidFields)
        fields.push_back({f.name, f.type, 0, f.width, f.decimals});
    std::string bytes = zel::BuildDbfHeader(fields);
    const std::size_t hl = bytes.size();
    const std::size_t rl = 254;
    bytes.resize(hl + kRows * rl, ' ');
    auto field = [&](const char* name) -> const zel::DbfField& {
        for (const auto& f : fields)
            if (f.name == name) return f;
        throw std::logic_error(name);
    };
    const int perPart = (kRows - kParts) / kParts;
    for (int i = 0; i < kRows; ++i) {
        char* rec = bytes.data() + hl + static_cast<std::size_t>(i) * rl;
        std::string part;
        int seq;
        if (i < kParts) {
            part = "T" + std::to_string(i + 1);
            seq = i + 1;
        } else {
            int j = i - kParts;
            part = "U" + std::to_string(std::min(j / perPart, kParts - 1) + 1);
            seq = (j % perPart) * 37 % 999983 % 999999 + 1; // not in index order
        }
        rec[0] = (withDeleted && i % 10 == 9) ? '*' : ' ';
        PutNumber(rec + field("F_SEQ").offset, 6, seq % 1000000, 0);
        PutText(rec + field("F_LVL").offset, 1, std::to_string(i % 9 + 1));
        PutText(rec + field("F_NLVL").offset, 1, std::to_string((i + 1) % 9 + 1));
        PutText(rec + field("F_DES").offset, 40, "\xB0\xF8\xBB\xE7 item " + std::to_string(i)); // "공사"
        PutText(rec + field("F_SIZE").offset, 40, "size " + std::to_string(i % 100));
        PutNumber(rec + field("F_QQTY").offset, 14, i % 1000, 3);
        PutNumber(rec + field("F_TQTY").offset, 14, 0, 3);
        PutText(rec + field("F_QUNIT").offset, 6, "m2");
        PutNumber(rec + field("F_PRIC").offset, 12, 1000 + i % 5000, 0);
        PutNumber(rec + field("F_COST").offset, 12, (1000 + i % 5000) * (i % 1000), 0);
        PutText(rec + field("F_REMK").offset, 12, i % 4 == 0 ? "           *" : "");
        for (const char* n : {"F_MA0", "F_LA0", "F_EQ0", "F_MA", "F_LA", "F_EQ"})
            PutNumber(rec + field(n).offset, 12, i % 777, 0);
        PutText(rec + field("F_PART").offset, 2, part);
    }
    bytes[4] = static_cast<char>(kRows & 0xFF);
    bytes[5] = static_cast<char>((kRows >> 8) & 0xFF);
    bytes[6] = static_cast<char>((kRows >> 16) & 0xFF);
    bytes += '\x1A';
    return bytes;
}

// The scratch directory with BID.DBF and its index, made once per run.
struct Bench {
    zel::test::TempDir dir{"zelbid-bench"};
    std::string clean;       // BID.DBF bytes
    std::string withDeleted; // the same with every tenth row deleted

    Bench() {
        clean = MakeBillBytes(false);
        withDeleted = MakeBillBytes(true);
        zel::WriteFileAtomically((dir / "BID.DBF").string(), clean);
        TZelTable t;
        if (!t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")) throw std::runtime_error("open");
        t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
        t.Close();
    }
    std::string Path() const { return (dir / "BID.DBF").string(); }
};

Bench& TheBench() {
    static Bench b;
    return b;
}

void BM_PlainRead(benchmark::State& state) {
    zel::bench::PlainRead(state, TheBench().Path());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_PlainRewrite(benchmark::State& state) {
    zel::bench::PlainReadRewrite(state, TheBench().Path());
}
BENCHMARK(BM_PlainRewrite)->Unit(benchmark::kMillisecond);

// The shared-mapping alternative, for comparison: change one field of every record in a shared
// mapping of the file and flush it.
void BM_MappedRewrite(benchmark::State& state) {
    const std::string path = TheBench().Path();
    long round = 0;
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDWR);
        struct stat st;
        ::fstat(fd, &st);
        auto* p = static_cast<char*>(
            ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        char text[12];
        PutNumber(text, 12, ++round % 1000, 0);
        for (int i = 0; i < kRows; ++i)
            std::memcpy(p + 705 + static_cast<std::size_t>(i) * 254 + 135, text, 12);
        ::msync(p, static_cast<std::size_t>(st.st_size), MS_SYNC);
        ::munmap(p, static_cast<std::size_t>(st.st_size));
        ::close(fd);
    }
}
BENCHMARK(BM_MappedRewrite)->Unit(benchmark::kMillisecond);

void BM_OpenWithOrder(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) {
        TZelTable t;
        t.OpenTableExclusive(b.dir.str(), "BID.DBF", "CDX");
        t.SetOrder(1);
        t.GoTop();
        benchmark::DoNotOptimize(t.Count());
        t.Close();
    }
}
BENCHMARK(BM_OpenWithOrder)->Unit(benchmark::kMillisecond);

void BM_WalkReadFiveFields(benchmark::State& state) {
    Bench& b = TheBench();
    TZelTable t;
    t.OpenTable(b.dir.str(), "BID.DBF", "CDX");
    t.SetOrder(1);
    for (auto _ : state) {
        double sum = 0;
        std::size_t bytes = 0;
        for (t.GoTop(); !t.Eof(); t.Skip(1)) {
            bytes += t.GetString("F_PART").size() + t.GetString("F_DES").size() + t.GetString("F_LVL").size();
            sum += t.GetDouble("F_QQTY") + t.GetDouble("F_PRIC");
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WalkReadFiveFields)->Unit(benchmark::kMillisecond);

void BM_WalkPostEveryRowAndFlush(benchmark::State& state) {
    Bench& b = TheBench();
    TZelTable t;
    t.OpenTableExclusive(b.dir.str(), "BID.DBF", "CDX");
    t.SetOrder(1);
    long round = 0;
    for (auto _ : state) {
        ++round;
        zel::TableCommand command(t);
        for (t.GoTop(); !t.Eof(); t.Skip(1)) {
            t.SetDouble("F_COST", static_cast<double>(round % 1000) * t.GetDouble("F_QQTY"));
            t.Post();
        }
    }
}
BENCHMARK(BM_WalkPostEveryRowAndFlush)->Unit(benchmark::kMillisecond);

void BM_Pack(benchmark::State& state) {
    Bench& b = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        zel::WriteFileAtomically(b.Path(), b.withDeleted);
        state.ResumeTiming();
        TZelTable t;
        t.OpenTableExclusive(b.dir.str(), "BID.DBF", "CDX");
        t.SetOrder(1);
        t.Pack();
        benchmark::DoNotOptimize(t.RecCount());
        t.Close();
    }
    zel::WriteFileAtomically(b.Path(), b.clean);
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond);

void BM_QueryAndWalk(benchmark::State& state) {
    Bench& b = TheBench();
    TZelTable t;
    t.OpenTable(b.dir.str(), "BID.DBF", "CDX");
    t.SetOrder(1);
    for (auto _ : state) {
        t.Query("SubStr(F_REMK,12,1)=\"*\" .and. F_PART=\"U1\"");
        long n = 0;
        for (t.GoTop(); !t.Eof(); t.Skip(1))
            n += static_cast<long>(t.GetString("F_DES").size());
        benchmark::DoNotOptimize(n);
        t.Query("");
    }
}
BENCHMARK(BM_QueryAndWalk)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Appending a whole bill to an indexed table, as converting an old-layout bill does: one append,
// three fields and a post per row, then the end of the command.
void BM_AppendIndexedRows(benchmark::State& state) {
    Bench& b = TheBench();
    const std::string path = (b.dir / "NEW.DBF").string();
    for (auto _ : state) {
        state.PauseTiming();
        {
            TZelTable t;
            t.CreateNew(path, zel::ttSXFOX, 3);
            t.CreateField("F_SEQ", "N", 6, 0);
            t.CreateField("F_DES", "C", 40, 0);
            t.CreateField("F_PART", "C", 2, 0);
            t.CreateExec();
        }
        state.ResumeTiming();
        TZelTable t;
        t.OpenTableExclusive(b.dir.str(), "NEW.DBF", "CDX");
        t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
        t.SetOrder(1);
        {
            zel::TableCommand command(t);
            for (int i = 0; i < kRows; ++i) {
                t.Append();
                t.SetInteger("F_SEQ", (i * 37) % 99991);
                t.SetString("F_DES", "item");
                t.SetString("F_PART", i % 2 ? "U1" : "U2");
                t.Post();
            }
        }
        benchmark::DoNotOptimize(t.Count());
        t.Close();
    }
}
BENCHMARK(BM_AppendIndexedRows)->Unit(benchmark::kMillisecond);

} // namespace
