// The history of bulk changes: a save and a restore bring both files back byte for byte, the
// restore itself can be undone, the limits drop the oldest entries, a damaged entry is listed as
// such and refused, and a restore that fails or is cut off at any point leaves the bid whole.
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/file_routines.h"
#include "data/kept_files.h"
#include "history/bill_history.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/sample_bids.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

struct Pair {
    std::string dbf, mem;
    bool operator==(const Pair&) const = default;
};

Pair FilesOf(const fs::path& dir) {
    return {ReadFileBytes(dir / "BID.DBF"), ReadFileBytes(dir / "BID.MEM")};
}

class History : public ::testing::Test {
public:
    void SetUp() override {
        WriteBid(dir.path(), WorkType::Composite, 60);
        CalculateEveryPart(dir.path());
        session.dataDir = dir.str();
    }

    // Changes both files as a bulk change would: a remark of the first row, the total of BID.MEM.
    void Change(char mark) {
        RawDbf raw = RawDbf::Load(dir / "BID.DBF");
        const RawField& remark = raw.FieldNamed("F_REMK");
        raw.bytes[static_cast<std::size_t>(raw.headerLength + remark.offset)] = mark;
        WriteFileBytes(dir / "BID.DBF", raw.bytes);
        SetMemVar(dir.path(), "CMN_IPMT", std::to_string(static_cast<int>(mark)), 'N');
    }

    std::string Save(const BulkChange& change = kImport) {
        const std::string name = SaveBeforeBulkChange(session, change);
        EXPECT_FALSE(name.empty()) << Messages();
        return name;
    }

    std::string Messages() const {
        std::string all;
        for (const RecordedMessage& m : messages.messages)
            all += m.text + "\n";
        return all;
    }

    static constexpr BulkChange kImport{"import", "단가 가져오기"};
    TempDir dir;
    MessageRecorder messages;
    BidSession session;
};

TEST_F(History, RestoreBringsBackBothFilesAndCanItselfBeUndone) {
    const Pair before = FilesOf(dir.path());
    const std::string saved = Save();
    Change('x');
    const Pair changed = FilesOf(dir.path());
    fs::remove(ResolvePathNoCase(dir.str() + "/Bid.CDX"));
    WriteFileBytes(dir / ".BID.DBF.journal", "stale");

    ASSERT_TRUE(RestoreHistoryEntry(session, saved)) << Messages();
    EXPECT_EQ(FilesOf(dir.path()), before);
    EXPECT_FALSE(ResolvePathNoCase(dir.str() + "/Bid.CDX").empty()) << "the index is rebuilt";
    EXPECT_FALSE(fs::exists(dir / ".BID.DBF.journal")) << "the replaced bill's journal goes";
    EXPECT_FALSE(RestoreUnfinished(dir.str()));

    // Newest first: the state the restore replaced, then the one saved before the change.
    const std::vector<HistoryEntry> entries = ListHistory(dir.str());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].what, "restore");
    EXPECT_EQ(entries[0].caption, "되돌리기");
    EXPECT_EQ(entries[1].name, saved);
    EXPECT_EQ(entries[1].caption, "단가 가져오기");
    EXPECT_FALSE(entries[1].total.empty()) << "the grand total of the saved BID.MEM";
    EXPECT_TRUE(entries[0].Whole() && entries[1].Whole());

    ASSERT_TRUE(RestoreHistoryEntry(session, entries[0].name)) << Messages();
    EXPECT_EQ(FilesOf(dir.path()), changed);
}

TEST_F(History, SavesTheOpenBillWithWhatItsTableHoldsAndClosesItForARestore) {
    ASSERT_TRUE(RunStartup(session, dir.str())) << Messages();
    const Pair open = FilesOf(dir.path());
    const std::string saved = Save();
    Change('y');
    ASSERT_TRUE(RestoreHistoryEntry(session, saved)) << Messages();
    EXPECT_FALSE(session.table->Active()) << "the caller opens the bid again";
    EXPECT_EQ(FilesOf(dir.path()), open);
    ASSERT_TRUE(RunStartup(session, dir.str())) << Messages();
}

TEST_F(History, KeepsTheLatestTwentyAndNoMoreThanTenTimesTheBid) {
    // Older entries made by hand, of a chosen size, named for 2025-01-01 00:00:<i>.
    auto oldEntries = [&](int count, std::size_t bytes) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "20250101T0000%02d.000Z-adjust", i);
            KeepPair(dir.str(), HistoryFolder(dir.str()), name, {std::string(bytes, 'd'), "m"});
            names.insert(names.begin(), name); // newest first
        }
        return names;
    };
    auto listed = [&] {
        std::vector<std::string> names;
        for (const HistoryEntry& e : ListHistory(dir.str()))
            names.push_back(e.name);
        return names;
    };

    // Small ones: the count keeps the new entry and the 19 newest before it.
    std::vector<std::string> names = oldEntries(24, 10);
    names.insert(names.begin(), Save());
    names.resize(kHistoryMaxEntries);
    EXPECT_EQ(listed(), names);

    // Entries four times the bid: the new one and two of them fit in ten times the bid, a third
    // would not.
    fs::remove_all(HistoryFolder(dir.str()));
    const std::uintmax_t bid = fs::file_size(dir / "BID.DBF") + fs::file_size(dir / "BID.MEM");
    names = oldEntries(5, 4 * bid - 400);
    names.insert(names.begin(), Save());
    names.resize(3);
    EXPECT_EQ(listed(), names);
}

TEST_F(History, ADamagedEntryIsListedAsSuchAndNotRestored) {
    const std::string good = Save();
    Change('a');
    const std::string bad = Save();
    Change('b');
    const Pair now = FilesOf(dir.path());

    struct Damage {
        const char* what;
        std::function<void(const fs::path&)> apply;
    };
    const Damage damages[] = {
        {"a byte changed",
         [](const fs::path& e) {
             std::string b = ReadFileBytes(e / "BID.DBF");
             b[b.size() - 2] ^= 1;
             WriteFileBytes(e / "BID.DBF", b);
         }},
        {"a file missing", [](const fs::path& e) { fs::remove(e / "BID.MEM"); }},
        {"its list missing", [](const fs::path& e) { fs::remove(e / "MANIFEST"); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const fs::path entry = fs::path(HistoryFolder(dir.str())) / bad;
        fs::remove_all(entry);
        fs::copy(fs::path(HistoryFolder(dir.str())) / good, entry); // whole again, then damaged
        d.apply(entry);
        const std::vector<HistoryEntry> entries = ListHistory(dir.str());
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].name, bad);
        EXPECT_FALSE(entries[0].Whole());
        EXPECT_TRUE(entries[0].total.empty());
        EXPECT_TRUE(entries[1].Whole());

        messages.messages.clear();
        EXPECT_FALSE(RestoreHistoryEntry(session, bad));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].text.find("손상되어 되돌릴 수 없습니다"), std::string::npos);
        EXPECT_EQ(FilesOf(dir.path()), now);
        EXPECT_EQ(ListHistory(dir.str()).size(), 2u) << "nothing saved for a refused restore";
    }
    EXPECT_FALSE(RestoreHistoryEntry(session, "20250101T000000.000Z-none"));
    EXPECT_FALSE(RestoreHistoryEntry(session, "../original"));
    EXPECT_EQ(FilesOf(dir.path()), now);
}

TEST_F(History, ARestoreFailingAtAnyWriteLeavesTheBidAsItWas) {
    const std::string saved = Save();
    Change('c');
    const Pair now = FilesOf(dir.path());
    // Saving the state replaced, the marker, then both new files: a full disk at points spread
    // over all their writes, until the restore gets through.
    const long long step = static_cast<long long>(now.dbf.size() + now.mem.size()) / 9;
    for (long long after = 0; after < 4 * step * 9; after += step) {
        SCOPED_TRACE(after);
        const std::size_t entriesBefore = ListHistory(dir.str()).size();
        bool restored;
        {
            const DiskFullAfter full(after);
            restored = RestoreHistoryEntry(session, saved);
        }
        if (restored) break; // past the last write
        EXPECT_EQ(FilesOf(dir.path()), now);
        EXPECT_FALSE(RestoreUnfinished(dir.str()));
        EXPECT_EQ(ListHistory(dir.str()).size(), entriesBefore) << "no entry for a restore not made";
        for (const HistoryEntry& e : ListHistory(dir.str()))
            EXPECT_TRUE(e.Whole()) << e.name;
    }
    // The disk has room again: the same entry restores.
    ASSERT_TRUE(RestoreHistoryEntry(session, saved)) << Messages();
    EXPECT_NE(FilesOf(dir.path()), now);
}

TEST_F(History, ARestoreCutOffByACrashIsFinishedAtTheNextStart) {
    const std::string saved = Save();
    const Pair wanted = FilesOf(dir.path());
    Change('d');
    const Pair now = FilesOf(dir.path());
    // Killed after the state replaced and the marker are on disk, inside the new files' writes.
    const long long killAt = static_cast<long long>(now.dbf.size() + now.mem.size()) + 200 + 64 +
                             static_cast<long long>(wanted.dbf.size()) / 2;
    const ChildResult child = RunInChild([&](std::string&) {
        const CrashAfter crash(killAt);
        RestoreHistoryEntry(session, saved);
        return 0;
    });
    ASSERT_FALSE(child.exited) << "the child was to be killed in the middle";
    EXPECT_EQ(FilesOf(dir.path()), now) << "nothing renamed yet";
    ASSERT_TRUE(RestoreUnfinished(dir.str()));

    BidSession next;
    ASSERT_TRUE(PrepareBidData(next, dir.str())) << Messages();
    EXPECT_EQ(ReadFileBytes(dir / "BID.MEM"), wanted.mem);
    next.table->Close();
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), wanted.dbf);
    EXPECT_FALSE(RestoreUnfinished(dir.str()));
    for (const fs::directory_entry& e : fs::directory_iterator(HistoryFolder(dir.str())))
        EXPECT_NE(e.path().filename().string()[0], '.') << "temporary folder left: " << e.path();
}

TEST_F(History, ARestoreWaitsForABillInUse) {
    const std::string saved = Save();
    Change('e');
    BidSession other;
    ASSERT_TRUE(RunStartup(other, dir.str())) << Messages();
    const Pair now = FilesOf(dir.path());
    messages.messages.clear();
    EXPECT_FALSE(RestoreHistoryEntry(session, saved));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("다른 사용자가 사용하고 있습니다."), std::string::npos);
    other.table->Close();
    EXPECT_EQ(FilesOf(dir.path()), now);
}

TEST_F(History, ASaveThatCannotBeWrittenSaysTheChangeIsNotMade) {
    const DiskFullAfter full(1000);
    EXPECT_EQ(SaveBeforeBulkChange(session, kImport), "");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("단가 가져오기 작업을 하지 않습니다"), std::string::npos);
    EXPECT_TRUE(ListHistory(dir.str()).empty());
    EXPECT_THROW(SaveBeforeBulkChange(session, BulkChange{"가져오기", "x"}), std::invalid_argument);
}

} // namespace
