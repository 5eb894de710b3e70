// Owned descriptors and whole-file reads: a descriptor closes exactly once, with its owner, and a
// read gives every byte or says which step failed and why.
#include "base/file_read.h"
#include "base/unique_fd.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {
namespace {

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(UniqueFd, ClosesWithItsOwnerAndOnlyThere) {
    test::TempDir dir;
    const std::string path = (dir / "f").string();
    Write(path, "x");
    int raw = -1;
    {
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd);
        raw = fd.Get();
        UniqueFd moved(std::move(fd));
        EXPECT_FALSE(fd);
        EXPECT_EQ(moved.Get(), raw);
        UniqueFd assigned;
        assigned = std::move(moved);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));

    UniqueFd kept(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    raw = kept.Release();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(IsOpen(raw)); // released: the caller owns it now
    UniqueFd taken(raw);
    EXPECT_EQ(taken.Close(), 0);
    EXPECT_FALSE(taken);
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_EQ(taken.Close(), 0); // nothing left to close

    EXPECT_FALSE(UniqueFd(-5)); // a failed open holds nothing
}

TEST(UniqueFd, ClosingKeepsTheErrorBeingReported) {
    test::TempDir dir;
    UniqueFd fd(::open((dir / "f").string().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd);
    errno = ENOSPC;
    fd.Reset();
    EXPECT_EQ(errno, ENOSPC);
}

TEST(WholeFile, ReadsEveryByteOfFilesOfAnySize) {
    test::TempDir dir;
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65536), std::size_t(300001)}) {
        const auto path = dir / ("f" + std::to_string(size));
        const std::string bytes = Pattern(size);
        Write(path, bytes);
        const FileBytes file = ReadWholeFile(path.string());
        EXPECT_TRUE(file.Whole()) << size;
        EXPECT_EQ(file.bytes, bytes) << size;
    }
    // A file whose size the system does not know beforehand is read to its end all the same.
    const FileBytes status = ReadWholeFile("/proc/self/status");
    ASSERT_TRUE(status.Whole());
    EXPECT_NE(status.bytes.find("Name:"), std::string::npos);
}

TEST(WholeFile, SaysWhichStepFailedAndWhy) {
    test::TempDir dir;
    const FileBytes missing = ReadWholeFile((dir / "none").string());
    EXPECT_FALSE(missing.Whole());
    EXPECT_EQ(missing.failure, FileBytes::Failure::Open);
    EXPECT_EQ(missing.error, ENOENT);

    const FileBytes directory = ReadWholeFile(dir.str()); // opens, but cannot be read
    EXPECT_EQ(directory.failure, FileBytes::Failure::Read);
    EXPECT_EQ(directory.error, EISDIR);
}

TEST(WholeFile, ReadsTheStartOfAnOpenFileWithoutMovingIt) {
    test::TempDir dir;
    const std::string bytes = Pattern(100000);
    Write(dir / "f", bytes);
    const UniqueFd fd(::open((dir / "f").string().c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    ASSERT_EQ(::lseek(fd.Get(), 10, SEEK_SET), 10);
    std::string head;
    EXPECT_EQ(ReadFileStart(fd.Get(), 32, head), 0);
    EXPECT_EQ(head, bytes.substr(0, 32));
    EXPECT_EQ(ReadFileStart(fd.Get(), 1 << 20, head), 0); // more than there is: the whole file
    EXPECT_EQ(head, bytes);
    EXPECT_EQ(::lseek(fd.Get(), 0, SEEK_CUR), 10);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
    EXPECT_EQ(ReadFileStart(readEnd.Get(), 32, head), ESPIPE); // no start to read from
}

} // namespace
} // namespace zel
