// Writing files so that the bid is never lost: every file we replace (BID.MEM, a packed or
// converted BID.DBF, an index, the copies on the medium) is written under a temporary name in the
// same directory, flushed to disk and renamed over the old one, and the directory is flushed after
// the rename. A crash or a full disk at any moment leaves the old file or the whole new one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

// Writes all n bytes to fd, retrying short writes. Throws std::system_error on failure. Every
// write of the program's files goes through here so tests can make the disk "full".
void WriteAll(int fd, const void* data, std::size_t n);
// The same at an offset (pwrite).
void WriteAllAt(int fd, const void* data, std::size_t n, long long offset);

// Test hook: after n more bytes have been written through WriteAll/WriteAllAt, every further write
// fails with ENOSPC. ClearWriteFault() ends it.
void SetWriteFaultAfterBytes(long long n);
void ClearWriteFault();

// fsync of the directory that holds path, so a rename in it survives a power cut.
void FsyncDirectoryOf(const std::string& path);

// A new version of one file, written beside it under a temporary name. Commit() flushes it, renames
// it over the target and flushes the directory; destroying an uncommitted writer removes the
// temporary file, so the old file stays as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    int fd() const { return fd_; }
    const std::string& TempPath() const { return temp_; }
    void Write(const void* data, std::size_t n);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    void Commit();

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// The whole file at once.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace zel
