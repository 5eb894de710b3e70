// The journal of an exclusively open table: a child process changes every record and dies after a
// given number of bytes of its flush (the write under way cut there, as a kill or a crash cuts
// it); the parent opens the table again. A power cut is played by mixing the bytes of the old and
// the new table, or of a whole and a cut journal, in any way the disk might have kept them.
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/dbf_journal.h"
#include "data/dbf_table.h"
#include "tests/support/bill_rows.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <random>
#include <sys/stat.h>

namespace zel {
namespace {

namespace fs = std::filesystem;
using test::RawDbf;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

constexpr std::uint32_t kRows = 120;
const char* const kNote = "calc U1\n";

// Which records a flush changes: a third of them goes through the journal, most of them through a
// new file renamed into place.
struct Changed {
    const char* what;
    std::uint32_t first, last;
};
const Changed kThroughTheJournal = {"a third of the records", 41, 80};
const Changed kWholeFile = {"every record", 1, kRows};

class Journal : public ::testing::Test {
public:
    explicit Journal(Changed rows = kThroughTheJournal) : changed(rows) {}

    void SetUp() override {
        std::vector<test::Row> rows;
        for (std::uint32_t i = 1; i <= kRows; ++i)
            rows.push_back(
                test::Row{"U1", static_cast<int>(i), "1"}.Des("old " + std::to_string(i)).Qty(1.5));
        test::WriteBill(dir / "BID.DBF", rows);
        old = ReadFileBytes(dir / "BID.DBF");
        Flush(-1);
        fresh = ReadFileBytes(dir / "BID.DBF");
        Restore();
        WriteFileBytes(dir / "old.dbf", old);
        WriteFileBytes(dir / "new.dbf", fresh);
    }

    // Changes the name of the rows of `changed` in a child, sets the note and flushes, dying after
    // `crashAt` bytes of the flush (never when it is negative). True when the child was killed.
    bool Flush(long long crashAt, const std::string& text = "new ") {
        test::ChildResult r = test::RunInChild([&](std::string&) {
            TZelTable t;
            if (!t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")) return 2;
            ChangeRows(t, text);
            t.SetWorkNote(kNote);
            {
                std::optional<test::CrashAfter> crash;
                if (crashAt >= 0) crash.emplace(crashAt);
                t.Flush();
            }
            t.SetWorkNote("");
            t.Close();
            return 0;
        });
        EXPECT_TRUE(r.exited ? r.status == 0 : r.status == SIGKILL) << r.output;
        return !r.exited;
    }

    void ChangeRows(TZelTable& t, const std::string& text = "new ") {
        for (long r = changed.first; r <= static_cast<long>(changed.last); ++r) {
            t.Go(r);
            t.SetString("F_DES", text + std::to_string(r) + " " + std::string(20, 'x'));
            t.Post();
        }
    }

    void Restore() {
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string()[0] == '.')
                fs::remove(e.path()); // the journal, a temporary file left by the kill
        WriteFileBytes(dir / "BID.DBF", old);
    }

    static std::string DbfJournalName() { return ".BID.DBF.journal"; }

    // Every record the flush changes is the old one or the new one, all of them alike; the others
    // are as they were. +1 for all new, -1 for all old.
    int WholeState() {
        const RawDbf now = RawDbf::Load(dir / "BID.DBF");
        const RawDbf o = RawDbf::Load(dir / "old.dbf"), n = RawDbf::Load(dir / "new.dbf");
        EXPECT_EQ(now.count, kRows);
        int olds = 0, news = 0;
        for (std::uint32_t r = 1; r <= kRows; ++r) {
            const bool isOld = now.Record(r) == o.Record(r), isNew = now.Record(r) == n.Record(r);
            if (!isOld && !isNew)
                ADD_FAILURE() << "record " << r << " is torn: " << now.Record(r);
            else if (!(isOld && isNew))
                (isOld ? olds : news)++;
        }
        EXPECT_TRUE(olds == 0 || news == 0) << olds << " old, " << news << " new";
        return news > 0 ? 1 : -1;
    }

    Changed changed;
    TempDir dir;
    std::string old, fresh;
};

class KilledFlush : public Journal, public ::testing::WithParamInterface<Changed> {
protected:
    KilledFlush() : Journal(GetParam()) {}
};

TEST_P(KilledFlush, LeavesEveryRecordWholeAndTheTableOpens) {
    // The first sweep finds the bytes of the whole flush; kills then fall on every page boundary
    // of its writes and, in between, on a stride that meets every position of a record.
    long long total = 0;
    while (Flush(total)) {
        total += 4096;
        Restore();
    }
    std::vector<long long> offsets;
    for (long long n = 0; n <= total; n += 4096)
        for (long long d : {-1LL, 0LL, 1LL})
            if (n + d >= 0) offsets.push_back(n + d);
    for (long long n = 0; n <= total; n += 131)
        offsets.push_back(n);
    int killed = 0, sawOld = 0, sawNew = 0;
    for (long long n : offsets) {
        SCOPED_TRACE("killed after " + std::to_string(n) + " bytes");
        Restore();
        if (!Flush(n)) continue;
        ++killed;
        {
            TZelTable t;
            ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")) << t.LastError();
            (WholeState() > 0 ? sawNew : sawOld)++;
            // The note went to disk before the first byte of the table and stays until cleared.
            if (ReadFileBytes(dir / "BID.DBF") != old) {
                EXPECT_EQ(t.WorkNote(), kNote);
            }
            t.SetWorkNote("");
            t.Close();
        }
        EXPECT_FALSE(fs::exists(dir / DbfJournalName()));
    }
    EXPECT_GT(sawOld, 5);
    // A new file takes the table's name only once it is whole and on disk, after its last byte;
    // a journal is finished by the next open once it is on disk, before the table's first byte.
    if (GetParam().first == kWholeFile.first && GetParam().last == kWholeFile.last) {
        EXPECT_EQ(sawNew, 0);
    } else {
        EXPECT_GT(sawNew, 5);
    }
    RecordProperty("kills", killed);
    std::printf("%s: %d kills over %lld bytes of a flush: %d all old, %d all new\n", GetParam().what, killed,
                total, sawOld, sawNew);
}

INSTANTIATE_TEST_SUITE_P(Flushes, KilledFlush, ::testing::Values(kThroughTheJournal, kWholeFile),
                         [](const auto& info) {
                             return info.index == 0 ? "ThroughTheJournal" : "WholeFile";
                         });

// The state a kill leaves right after the journal is on disk: the table not yet touched.
class JournalOnDisk : public Journal {
public:
    void SetUp() override {
        Journal::SetUp();
        // The largest kill point that leaves the table as it was holds the whole journal.
        long long lo = 0, hi = 1 << 20;
        while (hi - lo > 1) {
            const long long mid = (lo + hi) / 2;
            Restore();
            Flush(mid);
            (ReadFileBytes(dir / "BID.DBF") == old ? lo : hi) = mid;
        }
        Restore();
        ASSERT_TRUE(Flush(lo, "other "));
        earlier = ReadFileBytes(dir / DbfJournalName());
        Restore();
        ASSERT_TRUE(Flush(lo));
        journal = ReadFileBytes(dir / DbfJournalName());
        ASSERT_EQ(ReadFileBytes(dir / "BID.DBF"), old);
        ASSERT_EQ(earlier.size(), journal.size());
    }
    std::string journal;
    std::string earlier; // the whole journal of another flush of the same table
};

TEST_F(JournalOnDisk, APowerCutMixingOldAndNewBytesAnyWayEndsAllNew) {
    std::mt19937 random(13);
    const RawDbf o = RawDbf::Load(dir / "old.dbf");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Each record keeps its old bytes up to a random point and the new ones after it, or the
        // other way round; the disk may have written the pages of the run in any order.
        std::string mixed = old;
        for (std::uint32_t r = 1; r <= kRows; ++r) {
            const std::size_t at = o.headerLength + (r - 1) * std::size_t(o.recordLength);
            const std::size_t cut = random() % (o.recordLength + 1);
            const bool newFirst = random() % 2 != 0;
            for (std::size_t i = 0; i < std::size_t(o.recordLength); ++i)
                if ((i < cut) == newFirst) mixed[at + i] = fresh[at + i];
        }
        WriteFileBytes(dir / "BID.DBF", mixed);
        WriteFileBytes(dir / DbfJournalName(), journal);
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")) << t.LastError();
        EXPECT_EQ(WholeState(), 1);
        EXPECT_EQ(t.WorkNote(), kNote);
    }
}

TEST_F(JournalOnDisk, AJournalCutShortOrMixedIsNeverApplied) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        std::string torn = journal;
        switch (round % 3) {
        case 0: // cut at a random length
            torn.resize(4096 + random() % (journal.size() - 4096));
            break;
        case 1: // one sector never reached the disk
            std::fill_n(torn.begin() + 4096 + 512 * (random() % ((journal.size() - 4096) / 512)), 512, '\0');
            break;
        default: // sectors of another flush's journal among the new ones
            for (std::size_t s = 4096; s + 512 <= torn.size(); s += 512)
                if (random() % 4 == 0)
                    std::copy_n(earlier.begin() + static_cast<long>(s), 512,
                                torn.begin() + static_cast<long>(s));
            if (torn == journal) continue;
        }
        WriteFileBytes(dir / "BID.DBF", old);
        WriteFileBytes(dir / DbfJournalName(), torn);
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")) << t.LastError();
        t.Close();
        EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), old);
    }
}

TEST_F(JournalOnDisk, AJournalIsAppliedOnlyToTheFileItWasWrittenFor) {
    // The torn bill replaced by another file (a fresh copy of the bid): the journal is left out.
    std::string other = old;
    other[RawDbf::Load(dir / "old.dbf").headerLength + 12] = 'Z'; // in the name of the first row
    WriteFileBytes(dir / "copy.dbf", other);
    fs::rename(dir / "copy.dbf", dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")) << t.LastError();
    t.Close();
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), other);
}

TEST_F(JournalOnDisk, AReadOnlyOpenSeesTheFinishedFlushWithoutWriting) {
    // Half the table written when the process died.
    const std::size_t half = old.size() / 2;
    std::string torn = fresh.substr(0, half) + old.substr(half);
    WriteFileBytes(dir / "BID.DBF", torn);
    {
        DbfTable t((dir / "BID.DBF").string(), DbfOpenMode::ReadOnly);
        t.Go(changed.last);
        EXPECT_EQ(t.GetString("F_DES").substr(0, 7), "new " + std::to_string(changed.last) + " ");
        EXPECT_EQ(t.WorkNote(), kNote);
    }
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), torn);
    // A shared open while another reader holds the table cannot write it either: it reads the
    // journal's records and refuses to post until the table is recovered.
    {
        DbfTable reader((dir / "BID.DBF").string(), DbfOpenMode::ReadOnly);
        TZelTable t;
        ASSERT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "CDX")) << t.LastError();
        EXPECT_TRUE(t.ReadOnly());
        t.Go(changed.last);
        EXPECT_EQ(t.GetString("F_DES").substr(0, 7), "new " + std::to_string(changed.last) + " ");
    }
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), torn);
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "CDX")) << t.LastError();
    EXPECT_FALSE(t.ReadOnly());
    EXPECT_EQ(WholeState(), 1);
}

TEST_F(Journal, TheNoteStaysUntilCleared) {
    // The journal holds the bill's records: it is as private as the bill.
    ASSERT_EQ(::chmod((dir / "BID.DBF").c_str(), 0600), 0);
    {
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        t.GoTop();
        t.SetString("F_DES", "priced");
        t.SetWorkNote(kNote);
        t.Post();
        t.Flush();
        // Ended without clearing it, as a process that dies would.
        t.Close();
    }
    EXPECT_EQ(fs::status(dir / DbfJournalName()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    for (int open = 0; open < 2; ++open) {
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        EXPECT_EQ(t.WorkNote(), kNote);
    }
    {
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        t.SetWorkNote("");
        t.Close();
    }
    EXPECT_FALSE(fs::exists(dir / DbfJournalName()));
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    EXPECT_EQ(t.WorkNote(), "");
}

} // namespace
} // namespace zel

namespace zel {
namespace {

// A flush of every record would write a new file and rename it into place; a table reached
// through a symbolic link or with a second name is written where it stands instead, so both
// names keep showing the same, new, table.
TEST_F(Journal, ALinkedTableKeepsItsLinksThroughAFlushOfEveryRecord) {
    changed = kWholeFile;
    for (bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "second hard link");
        Restore();
        fs::remove(dir / "other.dbf");
        if (symbolic) {
            fs::rename(dir / "BID.DBF", dir / "other.dbf");
            fs::create_symlink("other.dbf", dir / "BID.DBF");
        } else {
            fs::create_hard_link(dir / "BID.DBF", dir / "other.dbf");
        }
        {
            TZelTable t;
            ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
            ChangeRows(t);
            t.Close();
        }
        EXPECT_EQ(fs::is_symlink(dir / "BID.DBF"), symbolic);
        EXPECT_EQ(ReadFileBytes(dir / "other.dbf"), ReadFileBytes(dir / "BID.DBF"));
        EXPECT_EQ(RawDbf::Load(dir / "other.dbf").Field(kRows, "F_DES").substr(0, 4), "new ");
        fs::remove(dir / "BID.DBF");
    }
}

// A disk that fills during a flush: the message names the file, the records and the reason, and
// says when the table was left as it was; nothing is lost, the same flush goes through later.
TEST_F(Journal, AFullDiskDuringAFlushSaysWhatWasNotSavedAndLosesNothing) {
    const std::string path = (dir / "BID.DBF").string();
    int keptWhole = 0, recordsNamed = 0;
    for (const Changed& c : {kThroughTheJournal, kWholeFile}) {
        changed = c;
        for (long long after : {0LL, 4000LL, 12000LL, 20000LL, 40000LL}) {
            SCOPED_TRACE(std::string(c.what) + ", disk full after " + std::to_string(after) + " bytes");
            Restore();
            TZelTable t;
            ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
            ChangeRows(t);
            std::string what;
            {
                const test::DiskFullAfter full(after);
                try {
                    t.Flush();
                } catch (const TableError& e) {
                    what = e.what();
                }
            }
            if (what.empty()) continue; // the flush needed fewer bytes
            EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
            EXPECT_NE(what.find("디스크 공간이 부족합니다."), std::string::npos) << what;
            if (what.find(": 변경한 레코드를 저장하지 못했습니다 (화일은 그대로입니다)") !=
                std::string::npos) {
                ++keptWhole;
                EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), old);
            } else {
                ++recordsNamed;
                EXPECT_NE(what.find(": 레코드 " + std::to_string(c.first) + "~" + std::to_string(c.last) +
                                    "을(를) 저장하지 못했습니다: "),
                          std::string::npos)
                    << what;
            }
            // With room again the same changes reach the file.
            t.Close();
            const RawDbf now = RawDbf::Load(dir / "BID.DBF");
            for (std::uint32_t r = 1; r <= kRows; ++r) {
                const bool changed = r >= c.first && r <= c.last;
                EXPECT_EQ(now.Field(r, "F_DES").substr(0, 4), changed ? "new " : "old ") << r;
            }
        }
    }
    EXPECT_GT(keptWhole, 2);
    EXPECT_GT(recordsNamed, 0);
}

} // namespace
} // namespace zel
