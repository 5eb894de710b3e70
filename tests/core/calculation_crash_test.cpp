// A calculation killed at any instant: a child process starts the bid and calculates a part of a
// bid written by another xBase tool, and dies after a given number of bytes of the calculation's
// writes (the bill's journal, the bill, BID.MEM). The bid always starts again; every row of the
// bill is wholly as before or wholly calculated, all of the part alike; BID.MEM is the old or the
// new file; a part whose total BID.MEM does not hold is reported; nothing of ours is left over.
#include "base/progress.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/dbf_table.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <set>

namespace zel {
namespace {

namespace fs = std::filesystem;
using test::MessageRecorder;
using test::RawDbf;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// A part of the composite bid (a third of the bill: its records go through the journal) and the
// whole single-works bid (written anew and renamed into place).
struct Bid {
    const char* fixture;
    const char* rows;        // F_PART of the rows calculated
    const char* currentPart; // as the window holds it
    const char* interrupted; // the message of the next start when BID.MEM lacks the total
};
const Bid kComposite = {"composite", "U1", "1",
                        "계산이 중단된 공종이 있습니다: 1 토목공사\n해당 공종의 내역서계산을 다시 하십시오."};
const Bid kSingle = {"single", "U ", "",
                     "계산이 중단된 공종이 있습니다: 공사내역 전체\n해당 공종의 내역서계산을 다시 하십시오."};

std::set<std::string> Entries(const fs::path& d) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(d))
        names.insert(e.path().filename().string());
    return names;
}

class KilledCalculation : public ::testing::TestWithParam<Bid> {
public:
    void SetUp() override {
        CloseProgress();
        test::CopyFixture(GetParam().fixture, base.path());
        // New unit prices on every item row of the part, so the calculation changes them all.
        {
            MessageRecorder quiet;
            BidSession s;
            ASSERT_TRUE(RunStartup(s, base.str()));
            TZelTable& t = *s.table;
            TableCommand command(t);
            for (t.GoTop(); !t.Eof(); t.Skip(1))
                if (t.GetString("F_PART") == GetParam().rows && t.GetDouble("F_QQTY") != 0) {
                    t.SetDouble("F_PRIC", 1000 + t.RecNo() * 7);
                    t.SetDouble("F_MA0", 500 + t.RecNo());
                    t.Post();
                }
        }
        CloseProgress();
        Restore();
        oldBill = ReadFileBytes(dir / "BID.DBF");
        oldMem = ReadFileBytes(dir / "BID.MEM");
        EXPECT_EQ(Calculate(-1), 0);
        // The calculated bill as the next start leaves it (group rows take their held quantity);
        // a calculation that finished is not reported.
        {
            MessageRecorder quiet;
            BidSession s;
            ASSERT_TRUE(RunStartup(s, dir.str()));
            EXPECT_TRUE(quiet.messages.empty());
        }
        CloseProgress();
        newBill = ReadFileBytes(dir / "BID.DBF");
        newMem = ReadFileBytes(dir / "BID.MEM");
        ASSERT_NE(oldMem, newMem);
    }
    void TearDown() override { CloseProgress(); }

    void Restore() {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        for (const char* name : {"BID.DBF", "BID.MEM"})
            fs::copy_file(base / name, dir / name);
    }

    // Starts the bid and calculates the part in a child that dies after `crashAt` bytes of the
    // calculation's writes (never when negative). The child's exit status, or -SIGKILL.
    int Calculate(long long crashAt) {
        test::ChildResult r = test::RunInChild([&](std::string&) {
            MessageRecorder quiet;
            BidSession s;
            if (!RunStartup(s, dir.str())) return 3;
            CloseProgress();
            s.currentPart = GetParam().currentPart;
            CalculationResult result;
            {
                std::optional<test::CrashAfter> crash;
                if (crashAt >= 0) crash.emplace(crashAt);
                result = CalculateCurrentPart(s);
            }
            s.table->Close();
            return result.ok ? 0 : 4;
        });
        return r.exited ? r.status : -r.status;
    }

    TempDir base, dir;
    std::string oldBill, oldMem, newBill, newMem;
};

TEST_P(KilledCalculation, LeavesEveryRowWholeTheBidStartingAndThePartReported) {
    // The bytes of the whole calculation first, then kills on every page boundary of its writes
    // and on a stride that meets every position of a record.
    long long total = 0;
    while (true) {
        Restore();
        const int status = Calculate(total);
        if (status == 0) break;
        ASSERT_EQ(status, -SIGKILL);
        total += 4096;
    }
    std::vector<long long> offsets;
    for (long long n = 0; n <= total; n += 4096)
        for (long long d : {-1LL, 0LL, 1LL})
            if (n + d >= 0) offsets.push_back(n + d);
    for (long long n = 0; n <= total; n += 97)
        offsets.push_back(n);

    const RawDbf before = RawDbf::Load(base / "BID.DBF");
    int kills = 0, oldRows = 0, newRows = 0, reported = 0;
    for (long long n : offsets) {
        SCOPED_TRACE("killed after " + std::to_string(n) + " bytes");
        Restore();
        const int status = Calculate(n);
        if (status == 0) continue;
        ASSERT_EQ(status, -SIGKILL);
        ++kills;
        // Readable as it was left, before any start-up finished the flush.
        { DbfTable readable((dir / "BID.DBF").string(), DbfOpenMode::ReadOnly); }

        MessageRecorder messages;
        {
            BidSession s;
            ASSERT_TRUE(RunStartup(s, dir.str()));
            CloseProgress();
        }
        const std::string bill = ReadFileBytes(dir / "BID.DBF");
        const std::string mem = ReadFileBytes(dir / "BID.MEM");
        const RawDbf now = RawDbf::Load(dir / "BID.DBF");
        ASSERT_EQ(now.count, before.count);
        const std::size_t records = std::size_t(now.headerLength);
        const bool allNew = bill.compare(records, std::string::npos, newBill, records) == 0;
        const bool allOld = bill.compare(records, std::string::npos, oldBill, records) == 0;
        EXPECT_TRUE(allNew || allOld) << "the bill is neither the old one nor the calculated one";
        EXPECT_TRUE(mem == oldMem || mem == newMem);
        (allNew ? newRows : oldRows)++;
        // The calculated bill without its total in BID.MEM is said; nothing else is.
        if (allNew && mem == oldMem) {
            ++reported;
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].kind, MsgKind::Warning);
            EXPECT_EQ(messages.messages[0].text, GetParam().interrupted);
        } else {
            for (const test::RecordedMessage& m : messages.messages)
                EXPECT_EQ(m.text, GetParam().interrupted); // the note alone reached the disk
        }
        EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{".zelbid", "BID.CDX", "BID.DBF", "BID.MEM"}));
    }
    // A bill written anew is calculated only from its rename on, so only kills in BID.MEM's own
    // write find it calculated; the journal finishes a bill once its journal is on disk.
    EXPECT_GT(oldRows, 10);
    EXPECT_GE(newRows, 3);
    EXPECT_EQ(reported, newRows);
    RecordProperty("kills", kills);
    std::printf("calculation of %s: %d kills over %lld bytes of writes: %d bills as before, %d calculated "
                "(%d reported)\n",
                GetParam().fixture, kills, total, oldRows, newRows, reported);
}

INSTANTIATE_TEST_SUITE_P(Bids, KilledCalculation, ::testing::Values(kComposite, kSingle),
                         [](const auto& info) { return std::string(info.param.fixture); });

} // namespace
} // namespace zel
