#include "base/file_read.h"

#include "base/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 16;

// Reads into bytes until the end of the file or most bytes, reading straight into the string:
// read(at, room) reads at the offset `at` into room bytes. A regular file is read in one go, its
// size taken from fstat (one byte more to see its end); a file that grows meanwhile is read on.
template <typename ReadAt> int ReadInto(int fd, std::size_t most, std::string& bytes, ReadAt read) {
    std::size_t expected = kChunk;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) expected = static_cast<std::size_t>(st.st_size) + 1;
    bytes.resize(std::min(most, expected));
    std::size_t got = 0;
    int error = 0;
    while (got < most) {
        if (got == bytes.size()) bytes.resize(std::min(most, std::max(got * 2, got + kChunk)));
        const ssize_t n = read(bytes.data() + got, bytes.size() - got, got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return error;
}

} // namespace

FileBytes ReadWholeFile(const std::string& path) {
    FileBytes file;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        file.failure = FileBytes::Failure::Open;
        file.error = errno;
        return file;
    }
    file.error =
        ReadInto(fd.Get(), file.bytes.max_size(), file.bytes,
                 [&](char* to, std::size_t room, std::size_t) { return ::read(fd.Get(), to, room); });
    if (file.error != 0) file.failure = FileBytes::Failure::Read;
    return file;
}

int ReadFileStart(int fd, std::size_t most, std::string& bytes) {
    return ReadInto(fd, most, bytes, [&](char* to, std::size_t room, std::size_t at) {
        return ::pread(fd, to, room, static_cast<off_t>(at));
    });
}

} // namespace zel
