#include "data/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zel {

namespace {

std::atomic<long long> faultBudget{-1}; // -1: no fault injected

// How many of n bytes may still be written before the injected fault; throws when none.
std::size_t AllowedBytes(std::size_t n) {
    long long budget = faultBudget.load();
    if (budget < 0)
        return n;
    if (budget == 0)
        throw std::system_error(ENOSPC, std::generic_category(), "write");
    return static_cast<std::size_t>(std::min<long long>(budget, static_cast<long long>(n)));
}

void Spend(std::size_t n) {
    if (faultBudget.load() >= 0)
        faultBudget -= static_cast<long long>(n);
}

std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

void SetWriteFaultAfterBytes(long long n) { faultBudget = n < 0 ? 0 : n; }
void ClearWriteFault() { faultBudget = -1; }

void WriteAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        std::size_t chunk = AllowedBytes(n);
        ssize_t w = ::write(fd, p, chunk);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "write");
        }
        Spend(static_cast<std::size_t>(w));
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void WriteAllAt(int fd, const void* data, std::size_t n, long long offset) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        std::size_t chunk = AllowedBytes(n);
        ssize_t w = ::pwrite(fd, p, chunk, offset);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "write");
        }
        Spend(static_cast<std::size_t>(w));
        p += w;
        offset += w;
        n -= static_cast<std::size_t>(w);
    }
}

void FsyncDirectoryOf(const std::string& path) {
    int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // a directory we cannot open cannot be flushed; the rename itself has happened
    ::fsync(fd);
    ::close(fd);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    temp_ = DirectoryOf(path) + "/." + base + ".new-XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create a file in " + DirectoryOf(path));
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat st;
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd_, mode);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_)
        ::unlink(temp_.c_str());
}

void AtomicFileWriter::Write(const void* data, std::size_t n) { WriteAll(fd_, data, n); }

void AtomicFileWriter::Commit() {
    if (::fsync(fd_) != 0)
        throw std::system_error(errno, std::generic_category(), "fsync " + temp_);
    if (::close(fd_) != 0) {
        fd_ = -1;
        throw std::system_error(errno, std::generic_category(), "close " + temp_);
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "rename to " + path_);
    committed_ = true;
    FsyncDirectoryOf(path_);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter w(path);
    w.Write(bytes);
    w.Commit();
}

} // namespace zel
