// A pack killed at any moment leaves the old table or the whole new one: the child process packs,
// the parent kills it after a growing delay and reads what is on disk.
#include "data/ZelTable.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zel {
namespace {

using test::RawDbf;
using test::TempDir;

TEST(EngineCrash, AKilledPackLeavesTheOldTableOrTheWholeNewOne) {
    TempDir dir;
    std::vector<test::Row> rows;
    // Every fifth row is marked deleted, so of the 20000 rows 4000 go and a finished pack should
    // leave 16000.
    for (int i = 0; i < 20000; ++i)
        rows.push_back(test::Row{"U1", i, "1"}.Des("row " + std::to_string(i)).Qty(1.5).Deleted(i % 5 == 0));
    test::WriteBill(dir / "PACKED.DBF", rows);
    const std::string original = test::ReadFileBytes(dir / "PACKED.DBF");
    RawDbf old = RawDbf::Load(dir / "PACKED.DBF");
    std::vector<std::string> kept;
    // kept holds the raw bytes of each record whose flag byte is not '*', in file order: exactly
    // the records a whole pack must leave.
    for (std::uint32_t r = 1; r <= old.count; ++r)
        if (old.Record(r)[0] != '*') kept.push_back(old.Record(r));

    int sawOld = 0, sawNew = 0;
    for (int delayUs : {0, 500, 1000, 2000, 4000, 8000, 16000, 32000, 64000, 200000}) {
        SCOPED_TRACE(delayUs);
        // Each round starts again from the unpacked bytes, because an earlier round may have left
        // the packed table behind.
        test::WriteFileBytes(dir / "BID.DBF", original);
        pid_t pid = ::fork();
        if (pid == 0) {
            TZelTable t;
            // _exit ends the child without running exit handlers or destructors copied from the
            // parent.
            if (t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")) t.Pack();
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::string now = test::ReadFileBytes(dir / "BID.DBF");
        // Bytes identical to the original mean the kill came before the pack changed anything.
        if (now == original) {
            ++sawOld;
            continue;
        }
        RawDbf packed = RawDbf::Load(dir / "BID.DBF");
        ASSERT_EQ(packed.count, kept.size());
        // The size must be the header plus 254 bytes per kept record plus one trailing byte: for
        // 16000 records, headerLength + 4064001.
        ASSERT_EQ(now.size(), static_cast<std::size_t>(packed.headerLength) + kept.size() * 254 + 1);
        for (std::uint32_t r = 1; r <= packed.count; ++r)
            ASSERT_EQ(packed.Record(r), kept[r - 1]) << r;
        ++sawNew;
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}

} // namespace
} // namespace zel
