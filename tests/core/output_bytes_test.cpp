// The bytes zelbid-cli open and calc leave on disk, held against checksums taken from a known good
// build: any change of speed work must leave every byte of BID.DBF, Bid.CDX and BID.MEM as it was.
// The bids are samples made with fixed seeds (stored in key order and shuffled, single and
// composite works) and the bids written by another xBase tool. The date the bill's header carries
// (bytes 1 to 3, today's date) is left out of its checksum.
#include "data/sample_bid.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zel::test::CliRun;
using zel::test::RunCli;

// FNV-1a, 64 bits: fixed by its definition, so the figures hold on every machine.
std::uint64_t Checksum(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string FileChecksum(const fs::path& p, bool dbf) {
    std::string bytes = zel::test::ReadFileBytes(p);
    if (dbf && bytes.size() >= 4) bytes.replace(1, 3, 3, '\0'); // the date of the last write
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, Checksum(bytes));
    return text;
}

// The three files after a step, "BID.DBF BID.CDX BID.MEM".
std::string Checksums(const fs::path& bid) {
    return FileChecksum(bid / "BID.DBF", true) + " " + FileChecksum(bid / "BID.CDX", false) + " " +
           FileChecksum(bid / "BID.MEM", false);
}

struct Bid {
    const char* name;
    const char* fixture; // a bid written by another tool, or nullptr for a sample
    zel::SampleBidOptions sample;
    const char* part; // the part calculated alone after the whole bill
    // After open, calc --all, calc --part part.
    const char* expected[3];
};

zel::SampleBidOptions Sample(zel::WorkType type, int parts, long rows, std::uint64_t seed, bool shuffled) {
    zel::SampleBidOptions o;
    o.workType = type;
    o.parts = parts;
    o.rows = rows;
    o.seed = seed;
    o.shuffled = shuffled;
    return o;
}

TEST(OutputBytes, OpenAndCalcWriteTheKnownBytes) {
    using zel::WorkType;
    const Bid bids[] = {
        {"composite in key order",
         nullptr,
         Sample(WorkType::Composite, 5, 3000, 7, false),
         "3",
         {"b201cff08e8a7fd1 7ff10229eba4a342 716cef051f246b19",
          "1923f0c1534ab38d 7ff10229eba4a342 9733314c6a180422",
          "9ab6dd9ea7512bf8 7ff10229eba4a342 9733314c6a180422"}},
        {"composite shuffled",
         nullptr,
         Sample(WorkType::Composite, 5, 3000, 7, true),
         "2",
         {"5f487d84dead711d cd24338a07f1e860 716cef051f246b19",
          "0eff52c7b310fe29 cd24338a07f1e860 9733314c6a180422",
          "2049604d65fb1624 cd24338a07f1e860 9733314c6a180422"}},
        {"composite, many parts, shuffled",
         nullptr,
         Sample(WorkType::Composite, 12, 1500, 3, true),
         "B",
         {"846aa20022c92dfb f6fd1a7c3a0c4453 4b1d3b3b41ad7d17",
          "4b5bd0477623fe71 f6fd1a7c3a0c4453 bfe66fe0c3a92479",
          "22b6f88c4d7b89c8 f6fd1a7c3a0c4453 bfe66fe0c3a92479"}},
        {"single shuffled",
         nullptr,
         Sample(WorkType::Single, 1, 2000, 5, true),
         "U",
         {"3442afd0cfab2972 4acd125740646f68 93465a5cd3f5ba2f",
          "80bf12b6a956c927 4acd125740646f68 cd3e2dd92476f4ff",
          "6c39e03f93453caf 4acd125740646f68 cd3e2dd92476f4ff"}},
        {"fixture composite",
         "composite",
         {},
         "2",
         {"0f973a8c4bc0a205 245b391e6669b352 2e18f689ab1b1756",
          "5bf1cae59dc7f5f9 245b391e6669b352 fc9d917b1d2e1289",
          "e7d89a3329a5343b 245b391e6669b352 fc9d917b1d2e1289"}},
        {"fixture single",
         "single",
         {},
         "U",
         {"1d71b982d3366a16 64442e4e8788655a 616cbad2d6641570",
          "8c645cba823b8063 64442e4e8788655a 20f5c1d84ea936b0",
          "45111ee11b9165c1 64442e4e8788655a 20f5c1d84ea936b0"}},
        {"fixture old layout",
         "old-layout",
         {},
         "1",
         {"f5ed01bfb701975b 22fa3972ad58362a 21843d902155c842",
          "3aff81b0242d3b9d 22fa3972ad58362a 7f057ada2bad91ab",
          "27dfd7b848ec82de 22fa3972ad58362a 7f057ada2bad91ab"}},
    };
    const char* steps[] = {"open", "calc --all", "calc --part"};
    for (const Bid& b : bids) {
        SCOPED_TRACE(b.name);
        zel::test::TempDir dir;
        const fs::path bid = dir / "bid";
        if (b.fixture)
            zel::test::CopyFixture(b.fixture, bid);
        else
            zel::WriteSampleBid(bid.string(), b.sample);
        const std::vector<std::vector<std::string>> commands = {{"open", bid.string()},
                                                                {"calc", bid.string(), "--all"},
                                                                {"calc", bid.string(), "--part", b.part}};
        std::string got[3];
        for (int i = 0; i < 3; ++i) {
            const CliRun r = RunCli(commands[static_cast<std::size_t>(i)]);
            ASSERT_EQ(r.status, 0) << steps[i] << ": " << r.err;
            got[i] = Checksums(bid);
        }
        EXPECT_TRUE(got[0] == b.expected[0] && got[1] == b.expected[1] && got[2] == b.expected[2])
            << "now: {\"" << got[0] << "\", \"" << got[1] << "\", \"" << got[2] << "\"}";
    }
}

} // namespace
