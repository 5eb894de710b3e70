#include "data/atomic_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace zel;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t EntryCount(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Ends an injected fault however the test leaves.
struct FaultGuard {
    explicit FaultGuard(long long n) { SetWriteFaultAfterBytes(n); }
    ~FaultGuard() { ClearWriteFault(); }
};

} // namespace

TEST(AtomicFile, ReplacesTheFileAndKeepsItsPermissions) {
    test::TempDir dir;
    const fs::path path = dir / "BID.MEM";
    WriteFileAtomically(path.string(), "old");
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    WriteFileAtomically(path.string(), std::string("new\0bytes", 9));
    EXPECT_EQ(ReadBytes(path), std::string("new\0bytes", 9));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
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
    EXPECT_EQ(ReadBytes(path), "old contents");
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(AtomicFile, AFullDiskLeavesTheOldFile) {
    test::TempDir dir;
    const fs::path path = dir / "BID.DBF";
    WriteFileAtomically(path.string(), "old contents");
    const std::string big(100000, 'x');
    for (long long after : {0LL, 1LL, 4096LL, 99999LL}) {
        FaultGuard fault(after);
        try {
            WriteFileAtomically(path.string(), big);
            ADD_FAILURE() << "written despite a fault after " << after << " bytes";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), ENOSPC);
        }
        EXPECT_EQ(ReadBytes(path), "old contents") << after;
        EXPECT_EQ(EntryCount(dir.path()), 1u) << after;
    }
    WriteFileAtomically(path.string(), big); // the fault has ended
    EXPECT_EQ(ReadBytes(path), big);
}

TEST(AtomicFile, TheFaultCountsBytesAcrossWrites) {
    test::TempDir dir;
    const fs::path path = dir / "f";
    int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    {
        FaultGuard fault(10);
        WriteAll(fd, "abcdef", 6);
        EXPECT_THROW(WriteAll(fd, "ghijkl", 6), std::system_error); // 4 of these 6 bytes fit
        EXPECT_THROW(WriteAllAt(fd, "Z", 1, 0), std::system_error);  // and nothing after
    }
    WriteAllAt(fd, "XY", 2, 1);
    ::close(fd);
    EXPECT_EQ(ReadBytes(path), "aXYdefghij");
}

TEST(AtomicFile, AMissingDirectoryIsAnError) {
    test::TempDir dir;
    EXPECT_THROW(WriteFileAtomically((dir / "no" / "BID.MEM").string(), "x"), std::system_error);
}
