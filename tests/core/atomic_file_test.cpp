/*
 * Tests the atomic writer by the bytes, mode and owner it leaves and by the directory's entry
 * count. Each test writes the target with `WriteFileAtomically` or `AtomicFileWriter` and then
 * checks three things: the content, the permission bits read back with `ModeOf`, and that
 * `EntryCount` finds only the target, so no temporary is left beside it. `UmaskGuard` makes the
 * mode of a new file predictable. `test::DiskFullAfter` makes writes fail once a byte budget is
 * spent, both for a whole atomic write and for single `WriteAll` / `WriteAllAt` calls.
 */
#include "base/unique_fd.h"
#include "data/atomic_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace zel;
namespace fs = std::filesystem;

namespace {

// Counts every entry, directories included; tests expect 1 so that any temporary left next to the
// target is caught.
std::size_t EntryCount(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

} // namespace

// Sets the umask for one scope.
struct UmaskGuard {
    // `umask` returns the previous mask; keeping it in `old` lets the destructor put it back even
    // when an assertion leaves the scope early, since the mask is process-wide.
    explicit UmaskGuard(mode_t mask) : old(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old); }
    mode_t old;
};

// Masks with 07777 to keep permission, set-id and sticky bits and drop the file-type bits; a
// failed stat gives 0, so a missing file compares as mode 0.
mode_t ModeOf(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(AtomicFile, ANewFileFollowsTheUmask) {
    for (mode_t mask : {022, 077, 002, 0}) {
        SCOPED_TRACE(mask);
        UmaskGuard guard(mask);
        test::TempDir dir;
        WriteFileAtomically((dir / "BidRpt1.DBF").string(), "new");
        // With mask 022 the expected mode is 0666 & ~022 = 0644, with 077 it is 0600, and with 0
        // it is 0666: no execute bits are expected on a new file.
        EXPECT_EQ(ModeOf(dir / "BidRpt1.DBF"), 0666 & ~mask);
    }
}

TEST(AtomicFile, AReplacementKeepsModeOwnerAndGroup) {
    UmaskGuard guard(022);
    test::TempDir dir;
    const fs::path path = dir / "BID.MEM";
    WriteFileAtomically(path.string(), "old");
    for (mode_t mode : {0600, 0640, 0444, 0664}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        // The length 9 keeps the embedded NUL byte; built from a plain C string the content would
        // stop at "new".
        WriteFileAtomically(path.string(), std::string("new\0bytes", 9));
        EXPECT_EQ(test::ReadFileBytes(path), std::string("new\0bytes", 9));
        EXPECT_EQ(ModeOf(path), mode);
    }
    // Owner and group can only be given away with privileges; they are kept where the process may.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
        ASSERT_EQ(::chmod(path.c_str(), 02640), 0); // the set-group-id bit survives the change of owner
        WriteFileAtomically(path.string(), "newer");
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 8765u);
        EXPECT_EQ(st.st_mode & 07777, 02640u);
    }
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(AtomicFile, AnUncommittedWriterLeavesTheOldFile) {
    test::TempDir dir;
    const fs::path path = dir / "BID.DBF";
    WriteFileAtomically(path.string(), "old contents");
    {
        AtomicFileWriter w(path.string());
        EXPECT_EQ(fs::path(w.TempPath()).parent_path(), dir.path()); // same directory: rename stays atomic
        w.Write("new");
        EXPECT_TRUE(fs::exists(w.TempPath()));
    }
    EXPECT_EQ(test::ReadFileBytes(path), "old contents");
    // The writer went out of scope without a commit: its temporary must be gone and the old
    // content untouched.
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(AtomicFile, AFullDiskLeavesTheOldFile) {
    test::TempDir dir;
    const fs::path path = dir / "BID.DBF";
    WriteFileAtomically(path.string(), "old contents");
    const std::string big(100000, 'x');
    // Faults at the very first byte, after one byte, at a block boundary and one byte short of the
    // 100000-byte content.
    for (long long after : {0LL, 1LL, 4096LL, 99999LL}) {
        const test::DiskFullAfter full(after);
        try {
            WriteFileAtomically(path.string(), big);
            ADD_FAILURE() << "written despite a fault after " << after << " bytes";
        } catch (const std::system_error& e) {
            EXPECT_TRUE(e.code() == std::errc::no_space_on_device);
            EXPECT_STREQ(e.what(), (path.string() + " 화일을 저장하지 못했습니다: 디스크 공간이 부족합니다").c_str());
        }
        EXPECT_EQ(test::ReadFileBytes(path), "old contents") << after;
        EXPECT_EQ(EntryCount(dir.path()), 1u) << after;
    }
    WriteFileAtomically(path.string(), big); // the fault has ended
    EXPECT_EQ(test::ReadFileBytes(path), big);
}

TEST(AtomicFile, TheFaultCountsBytesAcrossWrites) {
    test::TempDir dir;
    const fs::path path = dir / "f";
    UniqueFd fd(::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd);
    {
        const test::DiskFullAfter full(10);
        // With a budget of 10, these 6 bytes fit and 4 of the next 6 do, so the file holds
        // "abcdefghij"; the budget is then spent, and `WriteAllAt` at offset 0 fails with nothing
        // written. Once the fault ends, "XY" at offset 1 replaces "bc", giving "aXYdefghij".
        WriteAll(fd.Get(), "abcdef", 6);
        EXPECT_THROW(WriteAll(fd.Get(), "ghijkl", 6), std::system_error); // 4 of these 6 bytes fit
        EXPECT_THROW(WriteAllAt(fd.Get(), "Z", 1, 0), std::system_error);  // and nothing after
    }
    WriteAllAt(fd.Get(), "XY", 2, 1);
    fd.Reset();
    EXPECT_EQ(test::ReadFileBytes(path), "aXYdefghij");
}

TEST(AtomicFile, AMissingDirectoryIsAnError) {
    test::TempDir dir;
    EXPECT_THROW(WriteFileAtomically((dir / "no" / "BID.MEM").string(), "x"), std::system_error);
}
