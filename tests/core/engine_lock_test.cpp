// Exclusive use is a real OS lock: another process, or another table object of this one, cannot
// open the table exclusively while it is held, and the failing exclusive open says so.
#include "data/ZelTable.h"
#include "data/dbf_table.h"
#include "tests/support/child_process.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zel {
namespace {

using test::TempDir;

// What a second process gets when it tries to open path: 0 opened, 1 busy, 2 other error.
int TryInChild(const std::string& path, DbfOpenMode mode) {
    const test::ChildResult r = test::RunInChild([&](std::string&) {
        try {
            DbfTable t(path, mode);
            return 0;
        } catch (const TableBusyError&) {
            return 1;
        } catch (...) {
            return 2;
        }
    });
    return r.exited ? r.status : 3;
}

TEST(EngineLock, ExclusiveKeepsOtherProcessesOut) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    const std::string path = dir.str() + "/BID.DBF";
    {
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        EXPECT_EQ(TryInChild(path, DbfOpenMode::Exclusive), 1);
        EXPECT_EQ(TryInChild(path, DbfOpenMode::Shared), 1);
        EXPECT_EQ(TryInChild(path, DbfOpenMode::ReadOnly), 1);
        t.Close();
        EXPECT_EQ(TryInChild(path, DbfOpenMode::Exclusive), 0);
    }
    {
        TZelTable t;
        ASSERT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "CDX"));
        EXPECT_EQ(TryInChild(path, DbfOpenMode::Shared), 0);
        EXPECT_EQ(TryInChild(path, DbfOpenMode::Exclusive), 1);
    }
}

TEST(EngineLock, AnotherProcessHoldingTheTableGivesTheInUseMessage) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        char c = 'x';
        try {
            DbfTable t(dir.str() + "/BID.DBF", DbfOpenMode::Exclusive);
            c = 'L';
            (void)!::write(toParent[1], &c, 1);
            (void)!::read(toChild[0], &c, 1); // hold the lock until the parent is done
        } catch (...) {
            (void)!::write(toParent[1], &c, 1);
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    test::MessageRecorder messages;
    TZelTable t;
    EXPECT_FALSE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    EXPECT_FALSE(t.OpenTable(dir.str(), "BID.DBF", "CDX")); // no message for the shared open
    (void)!::write(toChild[1], &c, 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(messages.messages[0].text, dir.str() + "/BID.DBF\r다른 사용자가 사용하고 있습니다.");
    EXPECT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")); // free again
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

TEST(EngineLock, TwoTableObjectsOfOneProcessConflictToo) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    test::MessageRecorder messages;
    TZelTable a, b, c;
    ASSERT_TRUE(a.OpenTableExclusive(dir.str() + "/", "BID.DBF", "CDX"));
    EXPECT_FALSE(b.OpenTableExclusive(dir.str() + "/", "BID.DBF", "CDX"));
    ASSERT_EQ(messages.messages.size(), 1u);
    // The path is always Dir + "/" + FileName, even when Dir ends with "/".
    EXPECT_EQ(messages.messages[0].text, dir.str() + "//BID.DBF\r다른 사용자가 사용하고 있습니다.");
    EXPECT_FALSE(b.OpenTable(dir.str(), "bid.dbf", "CDX"));
    a.Close();
    ASSERT_TRUE(b.OpenTable(dir.str(), "bid.dbf", "CDX"));
    ASSERT_TRUE(c.OpenTable(dir.str(), "BID.DBF", "CDX")); // shared with shared is fine
    EXPECT_FALSE(a.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    EXPECT_EQ(messages.messages.size(), 2u);
}

} // namespace
} // namespace zel
