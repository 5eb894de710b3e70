// The bid as handed out, kept in .zelbid/original at the first open: byte for byte what was there
// before start-up changed anything, never replaced by later opens, a bid that cannot keep it
// opening all the same, and start-up clearing what a crash left in .zelbid/ and nothing else.
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/kept_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh scratch bid folder and a recorder that collects every message start-up
// shows.
class KeptOriginal : public ::testing::Test {
public:
    // Opens the folder the way the program starts and returns RunStartup's verdict. The table
    // start-up left open is closed, so the next Open starts over and the files can be read
    // directly.
    bool Open() {
        BidSession session;
        const bool ok = RunStartup(session, dir.str());
        if (session.table && session.table->Active()) session.table->Close();
        return ok;
    }
    fs::path Original() const { return OriginalFolder(dir.str()); }

    TempDir dir;
    MessageRecorder messages;
};

TEST_F(KeptOriginal, TheFirstOpenKeepsTheFilesAsHandedOutAndLaterOpensLeaveThem) {
    for (const char* fixture : {"composite", "single", "old-layout"}) {
        SCOPED_TRACE(fixture);
        // Each fixture starts in an emptied folder, so its first Open is really the first and has
        // no kept folder to find.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        CopyFixture(fixture, dir.path());
        // The bytes are taken before any Open, so the comparison is with the bid exactly as handed
        // out.
        const std::string dbf = ReadFileBytes(dir / "BID.DBF"), mem = ReadFileBytes(dir / "BID.MEM");
        ASSERT_TRUE(Open());
        EXPECT_EQ(ReadFileBytes(Original() / "BID.DBF"), dbf);
        EXPECT_EQ(ReadFileBytes(Original() / "BID.MEM"), mem);
        EXPECT_TRUE(ReadKeptPair(Original()).Whole());

        // Rewriting BID.MEM stands for a later save. The second Open must still leave the kept
        // copies holding the first bytes.
        WriteFileBytes(dir / "BID.MEM", ReadFileBytes(dir / "BID.MEM")); // as any later save
        ASSERT_TRUE(Open());
        EXPECT_EQ(ReadFileBytes(Original() / "BID.DBF"), dbf);
        EXPECT_EQ(ReadFileBytes(Original() / "BID.MEM"), mem);
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(KeptOriginal, TakesThePermissionsOfTheBidFolder) {
    CopyFixture("composite", dir.path());
    // The bid folder is given mode 0750. Both .zelbid and its original folder are expected to
    // carry the same permission bits, with the 07777 mask.
    fs::permissions(dir.path(), fs::perms(0750));
    ASSERT_TRUE(Open());
    for (const fs::path& folder : {fs::path(KeptFolder(dir.str())), Original()}) {
        struct stat st;
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0750u) << folder;
    }
}

TEST_F(KeptOriginal, ABidThatCannotKeepItOpensAfterOneWarning) {
    CopyFixture("composite", dir.path());
    WriteFileBytes(dir / ".zelbid", "not a folder"); // as a read-only folder or a full disk: mkdir fails
    ASSERT_TRUE(Open());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MsgKind::Warning);
    EXPECT_NE(messages.messages[0].text.find("원본과 비교할 수 없습니다"), std::string::npos);
    // The plain file standing where the folder should be is left exactly as it was.
    EXPECT_EQ(ReadFileBytes(dir / ".zelbid"), "not a folder");
}

TEST_F(KeptOriginal, ADamagedOriginalIsNeverReplaced) {
    CopyFixture("composite", dir.path());
    fs::create_directories(Original());
    // A truncated original is planted before the first Open. Start-up must keep it rather than
    // rewrite it, and reading it reports it as not whole.
    WriteFileBytes(Original() / "BID.DBF", "short");
    ASSERT_TRUE(Open());
    EXPECT_EQ(ReadFileBytes(Original() / "BID.DBF"), "short");
    EXPECT_FALSE(ReadKeptPair(Original(), false).Whole());
}

TEST_F(KeptOriginal, StartUpRemovesTheKeptCopiesACrashLeftAndNothingElse) {
    CopyFixture("composite", dir.path());
    ASSERT_TRUE(Open());
    const fs::path kept = KeptFolder(dir.str());
    const fs::path history = HistoryFolder(dir.str());
    // Kept and history entries whose names start with a dot and carry ".new-" plus a suffix stand
    // for a crash's leftovers. notes.txt and the undotted history folder are ordinary content that
    // must survive.
    fs::create_directories(kept / ".original.new-Ab12Cd");
    fs::create_directories(history / ".20250101T000000.000Z-import.new-x1y2z3");
    WriteFileBytes(history / ".20250101T000000.000Z-import.new-x1y2z3" / "BID.DBF", "half");
    WriteFileBytes(kept / ".restoring.new-q9w8e7", "history/x");
    WriteFileBytes(kept / "notes.txt", "the user's");
    fs::create_directories(history / "20250101T000000.000Z-import");
    ASSERT_TRUE(Open());
    EXPECT_FALSE(fs::exists(kept / ".original.new-Ab12Cd"));
    EXPECT_FALSE(fs::exists(history / ".20250101T000000.000Z-import.new-x1y2z3"));
    EXPECT_FALSE(fs::exists(kept / ".restoring.new-q9w8e7"));
    EXPECT_TRUE(fs::exists(kept / "notes.txt"));
    EXPECT_TRUE(fs::exists(history / "20250101T000000.000Z-import"));
    // The original kept by the first Open is untouched by the clean-up.
    EXPECT_TRUE(ReadKeptPair(Original()).Whole());
}

} // namespace
