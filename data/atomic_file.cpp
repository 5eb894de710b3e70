#include "data/atomic_file.h"

#include "base/ascii_case.h"
#include "data/system_error_text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

std::atomic<long long> faultBudget{-1}; // -1: no fault injected
std::atomic<bool> crashAtFault{false};  // the fault kills the process instead of failing the write

const char* const kWriteFailed = "화일에 기록하지 못했습니다";

// How many of n bytes may still be written before the injected fault; at the fault, throws or
// ends the process.
std::size_t AllowedBytes(std::size_t n) {
    long long budget = faultBudget.load();
    if (budget < 0)
        return n;
    if (budget == 0) {
        if (crashAtFault.load())
            ::raise(SIGKILL);
        throw SystemError(ENOSPC, kWriteFailed);
    }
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

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

constexpr const char kTempMark[] = ".new-";
constexpr std::size_t kTempSuffix = 6;
constexpr const char kTempLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool TempLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Six letters or digits that no other writer is likely to pick at the same moment.
std::string TempSuffix() {
    unsigned char random[kTempSuffix];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        auto t = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<unsigned long long>(::getpid()) << 32);
        for (unsigned char& r : random) {
            r = static_cast<unsigned char>(t);
            t = t * 6364136223846793005ULL + 1442695040888963407ULL;
            t ^= t >> 29;
        }
    }
    std::string s;
    for (unsigned char r : random)
        s += kTempLetters[r % (sizeof kTempLetters - 1)];
    return s;
}

} // namespace

void SetWriteFaultAfterBytes(long long n) {
    crashAtFault = false;
    faultBudget = n < 0 ? 0 : n;
}

void SetCrashAfterBytes(long long n) {
    crashAtFault = true;
    faultBudget = n < 0 ? 0 : n;
}

void ClearWriteFault() {
    faultBudget = -1;
    crashAtFault = false;
}

void WriteAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        std::size_t chunk = AllowedBytes(n);
        ssize_t w = ::write(fd, p, chunk);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw SystemError(errno, kWriteFailed);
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
            throw SystemError(errno, kWriteFailed);
        }
        Spend(static_cast<std::size_t>(w));
        p += w;
        offset += w;
        n -= static_cast<std::size_t>(w);
    }
}

void FsyncDirectoryOf(const std::string& path) {
    const UniqueFd fd(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return; // a directory we cannot open cannot be flushed; the rename itself has happened
    ::fsync(fd.Get());
}

bool TakeOwnerAndMode(int fd, const std::string& model) {
    struct stat st;
    if (::stat(model.c_str(), &st) != 0)
        return false;
    // Giving a file away needs privileges; the group alone may still be given (to a group the
    // user belongs to). The mode is set last, as a change of owner clears the set-id bits.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    (void)::fchmod(fd, st.st_mode & 07777);
    return true;
}

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    const std::size_t markAt = 1 + name.size();
    if (entry.size() != markAt + (sizeof kTempMark - 1) + kTempSuffix || entry[0] != '.')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (AsciiUpper(entry[1 + i]) != AsciiUpper(name[i]))
            return false;
    if (entry.compare(markAt, sizeof kTempMark - 1, kTempMark) != 0)
        return false;
    return std::all_of(entry.end() - kTempSuffix, entry.end(), TempLetter);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
    const std::string dir = DirectoryOf(path);
    // Created 0666 so the umask decides the mode of a new file; a replacement takes the mode of
    // the file it replaces below.
    for (int attempt = 0; !fd_; ++attempt) {
        temp_ = dir + "/." + NameOf(path) + kTempMark + TempSuffix();
        fd_.Reset(::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd_ && (errno != EEXIST || attempt >= 100))
            throw SystemError(errno, dir + " 디렉토리에 " + NameOf(path) + " 화일을 만들지 못했습니다");
    }
    TakeOwnerAndMode(fd_.Get(), path);
}

AtomicFileWriter::~AtomicFileWriter() {
    fd_.Reset();
    if (!committed_)
        ::unlink(temp_.c_str());
}

void AtomicFileWriter::Write(const void* data, std::size_t n) {
    try {
        WriteAll(fd_.Get(), data, n);
    } catch (const std::system_error& e) {
        throw SystemError(e.code().value(), path_ + " 화일을 저장하지 못했습니다");
    }
}

void AtomicFileWriter::Commit() {
    const std::string failed = path_ + " 화일을 저장하지 못했습니다";
    if (::fsync(fd_.Get()) != 0)
        throw SystemError(errno, failed);
    if (fd_.Close() != 0)
        throw SystemError(errno, failed);
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
        throw SystemError(errno, path_ + " 화일을 새 내용으로 바꾸지 못했습니다");
    committed_ = true;
    FsyncDirectoryOf(path_);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter w(path);
    w.Write(bytes);
    w.Commit();
}

} // namespace zel
