// Writing files so that the bid is never lost: every file we replace (BID.MEM, a packed or
// converted BID.DBF, an index, a report table) is written under a temporary name in the same
// directory, flushed to disk and renamed over the old one, and the directory is flushed after the
// rename. A crash or a full disk at any moment leaves the old file or the whole new one.
//
// A replacement keeps the mode, owner and group of the file it replaces (as far as this process
// may set them); a new file is created with mode 0666 and takes what the umask lets through, as
// any file the user's programs create.
//
// Errors are std::system_error in SystemErrorCategory(): their texts say in Korean what failed on
// which file, and why.
#pragma once

#include "base/unique_fd.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

// Writes all n bytes to fd, retrying short writes. Throws std::system_error on failure (its text
// names no file: callers that know the file say which). Every write of the program's files goes
// through here so tests can make the disk "full" or the process die half-way.
void WriteAll(int fd, const void* data, std::size_t n);
// The same at an offset (pwrite).
void WriteAllAt(int fd, const void* data, std::size_t n, long long offset);

// Test hook: after n more bytes have been written through WriteAll/WriteAllAt, every further write
// fails with ENOSPC. ClearWriteFault() ends it.
void SetWriteFaultAfterBytes(long long n);
// Test hook for crash tests in a child process: after n more bytes have been written through
// WriteAll/WriteAllAt (the write under way stops after exactly those bytes), the process kills
// itself with SIGKILL, as a crash or a kill -9 at that instant would end it. ClearWriteFault()
// ends it.
void SetCrashAfterBytes(long long n);
void ClearWriteFault();

// fsync of the directory that holds path, so a rename in it survives a power cut.
void FsyncDirectoryOf(const std::string& path);

// Gives the file open as fd the owner, group and mode of the file at `model` (as far as this
// process may: an owner it may not give is left, the group is still tried). False when `model`
// does not exist.
bool TakeOwnerAndMode(int fd, const std::string& model);

// The name part of the temporary files AtomicFileWriter writes beside a file called `name`:
// "." + name + ".new-" followed by six letters or digits. True when `entry` (a name in the same
// directory) is one of them, comparing name without regard to case.
bool IsTemporaryOf(const std::string& entry, const std::string& name);

// A new version of one file, written beside it under a temporary name. Commit() flushes it, renames
// it over the target and flushes the directory; destroying an uncommitted writer removes the
// temporary file, so the old file stays as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    int fd() const { return fd_.Get(); }
    const std::string& TempPath() const { return temp_; }
    void Write(const void* data, std::size_t n);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    void Commit();

private:
    std::string path_;
    std::string temp_;
    UniqueFd fd_;
    bool committed_ = false;
};

// The whole file at once.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace zel
