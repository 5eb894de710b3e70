// Sample bids: the same bytes for the same seed, every class of row present, and a clean start;
// and zelbid-cli sample / open run as the separate program they are.
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/code_page.h"
#include "data/mem_file.h"
#include "data/sample_bid.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The file without the date of last update (bytes 1-3), which is today's.
std::string WithoutDate(std::string bytes) {
    bytes.replace(1, 3, "   ");
    return bytes;
}

} // namespace

TEST(SampleBid, SameSeedSameFilesOtherSeedOtherBill) {
    TempDir d;
    SampleBidOptions o;
    o.seed = 42;
    WriteSampleBid((d / "a").string(), o);
    WriteSampleBid((d / "b").string(), o);
    o.seed = 43;
    WriteSampleBid((d / "c").string(), o);
    const std::string a = ReadFileBytes(d / "a" / "BID.DBF");
    EXPECT_EQ(WithoutDate(a), WithoutDate(ReadFileBytes(d / "b" / "BID.DBF")));
    EXPECT_EQ(ReadFileBytes(d / "a" / "BID.MEM"), ReadFileBytes(d / "b" / "BID.MEM"));
    EXPECT_NE(WithoutDate(a), WithoutDate(ReadFileBytes(d / "c" / "BID.DBF")));
}

TEST(SampleBid, CompositeBidHasEveryClassOfRow) {
    TempDir d;
    SampleBidOptions o;
    o.parts = 4;
    o.rows = 2000;
    o.seed = 7;
    WriteSampleBid(d.str(), o);
    const RawDbf raw = RawDbf::Load(d / "BID.DBF");
    ASSERT_EQ(raw.count, 2000u);
    EXPECT_EQ(ReadMemVar((d / "BID.MEM").string(), "CMN_TYPE"), "2");

    std::map<std::string, int> parts;
    std::set<char> levels;
    int groups = 0, heldSeveral = 0, negative = 0, fractional = 0, fixed = 0, summaryMarks = 0, unitPriced = 0,
        split = 0, unpriced = 0;
    std::map<std::string, double> lastSeq;
    for (std::uint32_t r = 1; r <= raw.count; ++r) {
        const std::string part = raw.Field(r, "F_PART");
        ++parts[part];
        const double seq = Number(raw.Field(r, "F_SEQ"));
        EXPECT_GT(seq, lastSeq[part]) << "record " << r; // written in F_SEQ order within each part
        lastSeq[part] = seq;
        if (part[0] == 'T') {
            EXPECT_FALSE(Cp949ToUtf8(raw.Field(r, "F_DES")).find("공사") == std::string::npos);
            continue;
        }
        const char lvl = raw.Field(r, "F_LVL")[0], next = raw.Field(r, "F_NLVL")[0];
        levels.insert(lvl);
        const double q = Number(raw.Field(r, "F_QQTY")), held = Number(raw.Field(r, "F_TQTY"));
        if (lvl < next) {
            ++groups;
            EXPECT_EQ(q, held) << "record " << r;
            EXPECT_GE(held, 1);
            heldSeveral += held > 1;
            summaryMarks += raw.Field(r, "F_REMK")[11] == '*';
            continue;
        }
        negative += q < 0;
        fractional += q != static_cast<long long>(q);
        fixed += raw.Field(r, "F_3SW") == "*";
        const double price = Number(raw.Field(r, "F_PRIC")), ma0 = Number(raw.Field(r, "F_MA0"));
        if (ma0 > 0) {
            ++split;
            EXPECT_EQ(price, ma0 + Number(raw.Field(r, "F_LA0")) + Number(raw.Field(r, "F_EQ0")));
        } else if (price > 0) {
            ++unitPriced;
        } else {
            ++unpriced;
        }
    }
    EXPECT_EQ(parts, (std::map<std::string, int>{{"T1", 1}, {"T2", 1}, {"T3", 1}, {"T4", 1},
                                                 {"U1", 499}, {"U2", 499}, {"U3", 499}, {"U4", 499}}));
    EXPECT_EQ(levels, (std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    EXPECT_GT(groups, 100);
    EXPECT_GT(heldSeveral, 0);
    EXPECT_GT(summaryMarks, 0);
    EXPECT_GT(negative, 0);
    EXPECT_GT(fractional, 500);
    EXPECT_GT(fixed, 0);
    EXPECT_GT(split, 0);
    EXPECT_GT(unitPriced, 0);
    EXPECT_GT(unpriced, unitPriced + split + fixed); // most rows still wait for a price
}

TEST(SampleBid, StartsUpCleanlyAndTheLevelPassesFindNothingToChange) {
    for (WorkType type : {WorkType::Single, WorkType::Composite}) {
        SCOPED_TRACE(WorkTypeCode(type));
        TempDir d;
        SampleBidOptions o;
        o.workType = type;
        o.rows = 500;
        WriteSampleBid(d.str(), o);
        const std::string before = ReadFileBytes(d / "BID.DBF");
        MessageRecorder rec;
        BidSession s;
        ASSERT_TRUE(RunStartup(s, d.str()));
        EXPECT_TRUE(rec.messages.empty());
        EXPECT_EQ(s.workType, type);
        s.table->Close();
        EXPECT_EQ(ReadFileBytes(d / "BID.DBF"), before);
        EXPECT_EQ(ReadMemVar((d / "BID.MEM").string(), "CMN_TYPE"), WorkTypeCode(type));
        if (type == WorkType::Single) {
            const RawDbf raw = RawDbf::Load(d / "BID.DBF");
            for (std::uint32_t r = 1; r <= raw.count; ++r)
                ASSERT_EQ(raw.Field(r, "F_PART"), "U ");
        }
    }
}

TEST(SampleBid, RefusesImpossibleOptionsAndNeverOverwritesABid) {
    TempDir d;
    constexpr WorkType composite = WorkType::Composite;
    for (SampleBidOptions o :
         {SampleBidOptions{composite, 0, 300, 1}, SampleBidOptions{composite, 36, 300, 1},
          SampleBidOptions{composite, 3, 5, 1}, SampleBidOptions{WorkType::Single, 1, 0, 1}})
        EXPECT_THROW(WriteSampleBid((d / "x").string(), o), std::invalid_argument);
    WriteSampleBid(d.str(), {});
    const std::string before = ReadFileBytes(d / "BID.DBF");
    fs::remove(d / "BID.DBF");
    WriteFileBytes(d / "bid.dbf", before);
    EXPECT_THROW(WriteSampleBid(d.str(), {WorkType::Single, 1, 10, 9}), std::runtime_error);
    EXPECT_EQ(ReadFileBytes(d / "bid.dbf"), before);
}

// A shuffled sample holds the records of the sample in key order with the same seed, stored in
// another order, and starts up as cleanly.
TEST(SampleBid, ShuffledHoldsTheSameRecordsOutOfKeyOrder) {
    TempDir d;
    SampleBidOptions o;
    o.parts = 4;
    o.rows = 800;
    o.seed = 8;
    WriteSampleBid((d / "sorted").string(), o);
    o.shuffled = true;
    WriteSampleBid((d / "shuffled").string(), o);
    const RawDbf sorted = RawDbf::Load(d / "sorted" / "BID.DBF");
    const RawDbf shuffled = RawDbf::Load(d / "shuffled" / "BID.DBF");
    ASSERT_EQ(shuffled.count, sorted.count);
    std::multiset<std::string> a, b;
    long outOfPlace = 0;
    for (std::uint32_t r = 1; r <= sorted.count; ++r) {
        a.insert(sorted.Record(r));
        b.insert(shuffled.Record(r));
        outOfPlace += sorted.Record(r) != shuffled.Record(r);
    }
    EXPECT_EQ(a, b);
    EXPECT_GT(outOfPlace, 700);
    EXPECT_EQ(ReadFileBytes(d / "shuffled" / "BID.MEM"), ReadFileBytes(d / "sorted" / "BID.MEM"));

    MessageRecorder rec;
    BidSession s;
    ASSERT_TRUE(RunStartup(s, (d / "shuffled").string()));
    EXPECT_TRUE(rec.messages.empty());
    s.table->Close();
}

// A part holds at most 999999 rows (F_SEQ has six digits); a bid of a million rows needs parts.
TEST(SampleBid, RowLimitIsPerPart) {
    struct Case {
        WorkType type;
        int parts;
        long rows;
        bool fine;
    };
    for (const Case& c :
         {Case{WorkType::Single, 1, 999999, true}, Case{WorkType::Single, 1, 1000000, false},
          Case{WorkType::Composite, 5, 1000000, true}, Case{WorkType::Composite, 2, 2000000, true},
          Case{WorkType::Composite, 2, 2000001, false}}) {
        SampleBidOptions o;
        o.workType = c.type;
        o.parts = c.parts;
        o.rows = c.rows;
        EXPECT_EQ(CheckSampleBidOptions(o).empty(), c.fine) << c.rows << " rows in " << c.parts << " parts";
    }
}

TEST(CliSampleOpen, WritesASampleAndOpensItWithASummary) {
    TempDir d;
    const fs::path bid = d / "bid";
    CliRun made =
        RunCli({"sample", bid.string(), "--type", "2", "--parts", "2", "--rows", "40", "--seed", "3"});
    ASSERT_EQ(made.status, 0) << made.err;
    CliRun opened = RunCli({"open", bid.string()});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.err, ""); // no terminal: no progress line
    EXPECT_EQ(opened.out, "work type: 2 (복합공사)\n"
                          "part 1: 토목공사, 19 rows\n"
                          "part 2: 건축공사, 19 rows\n"
                          "rows: 40\n"
                          "CMN_IPMT: 0\n");

    CliRun again = RunCli({"sample", bid.string()});
    EXPECT_EQ(again.status, 1);
    CliRun bad = RunCli({"sample", (d / "other").string(), "--rows", "many"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("--rows takes a whole number"), std::string::npos) << bad.err;
    for (const char* type : {"3", "", "12"}) {
        CliRun badType = RunCli({"sample", (d / "other").string(), "--type", type});
        EXPECT_EQ(badType.status, 1) << type;
        EXPECT_NE(badType.err.find("the work type must be 1 (single works) or 2 (composite works)"),
                  std::string::npos)
            << badType.err;
    }
    EXPECT_FALSE(fs::exists(d / "other"));
}

TEST(CliSampleOpen, FailedStartExitsWithOneAndTheMessageOnStandardError) {
    TempDir d;
    CliRun r = RunCli({"open", d.str()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "확인: \"" + d.str() + "\"디렉토리에 데이타화일(BID.DBF)이 없습니다.\n");
}
