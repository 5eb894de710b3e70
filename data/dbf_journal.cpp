#include "data/dbf_journal.h"

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "base/file_read.h"
#include "data/atomic_file.h"
#include "data/dbf_error.h"
#include "data/system_error_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

constexpr std::size_t kNoteBlock = 4096;
constexpr std::size_t kNoteHead = 24;
constexpr std::size_t kJournalHead = 56;
constexpr std::size_t kRangeHead = 16;
constexpr char kNoteMagic[8] = {'Z', 'E', 'L', 'N', 'O', 'T', 'E', '1'};
constexpr char kJournalMagic[8] = {'Z', 'E', 'L', 'J', 'R', 'N', 'L', '1'};
constexpr char kJournalSuffix[] = ".journal";

std::uint64_t Rotl(std::uint64_t v, int n) {
    return (v << n) | (v >> (64 - n));
}

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ULL;

std::uint64_t Round(std::uint64_t acc, std::uint64_t word) {
    return Rotl(acc + word * kP2, 31) * kP1;
}

std::uint64_t Word(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The note block: magic, note length, 0, checksum of the first 16 bytes and the note, the note.
std::uint64_t NoteChecksum(const char* block, std::string_view note) {
    std::string covered(block, 16);
    covered += note;
    return JournalChecksum(covered.data(), covered.size());
}

std::string NameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

std::uint64_t JournalChecksum(const char* p, std::size_t n) {
    // Four independent lanes over 32-byte stripes, then the tail and a final mix: fast enough to
    // cover every byte a flush writes, and any damaged byte changes the result.
    std::uint64_t a = kP1 + kP2, b = kP2, c = 0, d = 0 - kP1;
    const std::size_t total = n;
    for (; n >= 32; p += 32, n -= 32) {
        a = Round(a, Word(p));
        b = Round(b, Word(p + 8));
        c = Round(c, Word(p + 16));
        d = Round(d, Word(p + 24));
    }
    std::uint64_t h = Rotl(a, 1) + Rotl(b, 7) + Rotl(c, 12) + Rotl(d, 18) + total;
    for (; n >= 8; p += 8, n -= 8)
        h = Rotl(h ^ Round(0, Word(p)), 27) * kP1 + kP3;
    for (; n > 0; ++p, --n)
        h = Rotl(h ^ (static_cast<unsigned char>(*p) * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

bool IsJournalOf(const std::string& entry, const std::string& name) {
    const std::size_t suffix = sizeof kJournalSuffix - 1;
    if (entry.size() != 1 + name.size() + suffix || entry[0] != '.') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (AsciiUpper(entry[1 + i]) != AsciiUpper(name[i])) return false;
    return entry.compare(1 + name.size(), suffix, kJournalSuffix) == 0;
}

std::string DbfJournal::PathFor(const std::string& tablePath) {
    const std::size_t slash = tablePath.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : tablePath.substr(0, slash + 1);
    return dir + "." + NameOf(tablePath) + kJournalSuffix;
}

DbfJournal::DbfJournal(const std::string& tablePath) : tablePath_(tablePath), path_(PathFor(tablePath)) {}

DbfJournal::~DbfJournal() = default;

JournalContent DbfJournal::Read() {
    JournalContent c;
    FileBytes file = ReadWholeFile(path_);
    if (file.failure == FileBytes::Failure::Open && file.error == ENOENT) {
        noteOnDisk_.clear();
        noteKnown_ = true;
        return c;
    }
    if (file.failure != FileBytes::Failure::Open) exists_ = true;
    if (!file.Whole())
        throw TableError(SystemError(file.error, path_ + " 화일(변경 기록)을 읽지 못했습니다").what());
    c.raw = std::move(file.bytes);
    const std::string& raw = c.raw;

    if (raw.size() >= kNoteHead && std::memcmp(raw.data(), kNoteMagic, 8) == 0) {
        const std::uint32_t length = GetLe32(raw.data() + 8);
        if (length <= kJournalNoteMax && kNoteHead + length <= raw.size()) {
            std::string_view note(raw.data() + kNoteHead, length);
            if (NoteChecksum(raw.data(), note) == GetLe64(raw.data() + 16)) c.note = note;
        }
    }
    noteOnDisk_ = c.note;
    noteKnown_ = true;

    if (raw.size() < kNoteBlock + kJournalHead) return c;
    const char* head = raw.data() + kNoteBlock;
    if (std::memcmp(head, kJournalMagic, 8) != 0 || JournalChecksum(head, 48) != GetLe64(head + 48)) return c;
    const std::uint64_t bodyLength = GetLe64(head + 32);
    const char* body = head + kJournalHead;
    if (bodyLength > raw.size() - kNoteBlock - kJournalHead ||
        JournalChecksum(body, static_cast<std::size_t>(bodyLength)) != GetLe64(head + 40))
        return c;
    c.table.inode = GetLe64(head + 8);
    c.table.headerLength = GetLe32(head + 16);
    c.table.recordLength = GetLe32(head + 20);
    c.table.recordCount = GetLe32(head + 24);
    const std::uint32_t count = GetLe32(head + 28);
    std::uint64_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (bodyLength - at < kRangeHead) return c;
        const std::uint64_t offset = GetLe64(body + at);
        const std::uint64_t length = GetLe64(body + at + 8);
        at += kRangeHead;
        if (length > bodyLength - at) return c;
        c.ranges.push_back({offset, std::string_view(body + at, static_cast<std::size_t>(length))});
        at += length;
    }
    c.complete = at == bodyLength;
    if (!c.complete) c.ranges.clear();
    return c;
}

void DbfJournal::Begin(const JournalTable& table) {
    buffer_.assign(kNoteBlock + kJournalHead, '\0');
    char* head = buffer_.data() + kNoteBlock;
    std::memcpy(head, kJournalMagic, 8);
    PutLe64(head + 8, table.inode);
    PutLe32(head + 16, table.headerLength);
    PutLe32(head + 20, table.recordLength);
    PutLe32(head + 24, table.recordCount);
    ranges_ = 0;
}

void DbfJournal::Add(std::uint64_t offset, const char* bytes, std::size_t n) {
    char range[kRangeHead];
    PutLe64(range, offset);
    PutLe64(range + 8, n);
    buffer_.append(range, kRangeHead);
    buffer_.append(bytes, n);
    ++ranges_;
}

void DbfJournal::Open() {
    if (fd_) return;
    fd_.Reset(::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd_) {
        // The journal holds the table's records: it is as private as the table. Its name must be
        // on disk before the table relies on it.
        TakeOwnerAndMode(fd_.Get(), tablePath_);
        FsyncDirectoryOf(path_);
        noteOnDisk_.clear();
        noteKnown_ = true;
    } else if (errno == EEXIST) {
        fd_.Reset(::open(path_.c_str(), O_RDWR | O_CLOEXEC));
    }
    if (!fd_) throw SystemError(errno, path_ + " 화일(변경 기록)을 만들지 못했습니다");
    exists_ = true;
}

void DbfJournal::PutNoteBlock(const std::string& note) {
    if (note.size() > kJournalNoteMax)
        throw TableError(tablePath_ + ": 작업 메모가 너무 깁니다 (" + std::to_string(note.size()) +
                         "바이트)");
    char* block = buffer_.data();
    std::memset(block, 0, kNoteBlock);
    if (note.empty()) return;
    std::memcpy(block, kNoteMagic, 8);
    PutLe32(block + 8, static_cast<std::uint32_t>(note.size()));
    std::memcpy(block + kNoteHead, note.data(), note.size());
    PutLe64(block + 16, NoteChecksum(block, note));
}

void DbfJournal::Commit(const std::string& note) {
    char* head = buffer_.data() + kNoteBlock;
    const char* body = head + kJournalHead;
    const std::size_t bodyLength = buffer_.size() - kNoteBlock - kJournalHead;
    PutLe32(head + 28, ranges_);
    PutLe64(head + 32, bodyLength);
    PutLe64(head + 40, JournalChecksum(body, bodyLength));
    PutLe64(head + 48, JournalChecksum(head, 48));
    const bool withNote = !noteKnown_ || note != noteOnDisk_;
    if (withNote) PutNoteBlock(note);
    const std::string failed = path_ + " 화일(변경 기록)에 기록하지 못했습니다";
    try {
        Open();
        noteKnown_ = noteKnown_ && !withNote; // unknown until the write below is through
        if (withNote)
            WriteAllAt(fd_.Get(), buffer_.data(), buffer_.size(), 0);
        else
            WriteAllAt(fd_.Get(), head, buffer_.size() - kNoteBlock, static_cast<long long>(kNoteBlock));
    } catch (const std::system_error& e) {
        throw SystemError(e.code().value(), failed);
    }
    if (::fdatasync(fd_.Get()) != 0) throw SystemError(errno, failed);
    noteOnDisk_ = note;
    noteKnown_ = true;
    flushOnDisk_ = true;
    buffer_.clear();
    buffer_.shrink_to_fit();
}

void DbfJournal::Retire() {
    if (!fd_) return;
    // Should the truncation fail, the journal stays whole and valid: writing it again is harmless.
    (void)::ftruncate(fd_.Get(), noteOnDisk_.empty() ? 0 : static_cast<off_t>(kNoteBlock));
}

void DbfJournal::WriteNote(const std::string& note) {
    if (noteKnown_ && note == noteOnDisk_) return;
    if (note.empty() && !exists_) {
        noteOnDisk_.clear();
        noteKnown_ = true;
        return;
    }
    try {
        Open();
        noteKnown_ = false;
        if (note.empty()) {
            if (::ftruncate(fd_.Get(), 0) != 0)
                throw SystemError(errno, path_ + " 화일(변경 기록)에 기록하지 못했습니다");
        } else {
            buffer_.assign(kNoteBlock, '\0');
            PutNoteBlock(note);
            WriteAllAt(fd_.Get(), buffer_.data(), kNoteBlock, 0);
            (void)::ftruncate(fd_.Get(), static_cast<off_t>(kNoteBlock));
            buffer_.clear();
        }
    } catch (const std::system_error& e) {
        throw SystemError(e.code().value(), path_ + " 화일(변경 기록)에 기록하지 못했습니다");
    }
    noteOnDisk_ = note;
    noteKnown_ = true;
}

void DbfJournal::Discard() {
    if (!fd_ || !flushOnDisk_) return;
    Retire();
    if (::fdatasync(fd_.Get()) != 0)
        throw SystemError(errno, path_ + " 화일(변경 기록)에 기록하지 못했습니다");
    flushOnDisk_ = false;
}

void DbfJournal::KeepOnly(const std::string& note) {
    if (note.empty()) {
        if (!exists_) return;
        // Emptied and synced before the name goes, so no journal can come back after a power cut
        // to be written again into a table that other programs may change meanwhile.
        if (!fd_) fd_.Reset(::open(path_.c_str(), O_RDWR | O_CLOEXEC));
        if (fd_) {
            (void)::ftruncate(fd_.Get(), 0);
            (void)::fdatasync(fd_.Get());
            fd_.Reset();
        }
        ::unlink(path_.c_str());
        exists_ = false;
        noteOnDisk_.clear();
        noteKnown_ = true;
        flushOnDisk_ = false;
        return;
    }
    Open();
    WriteNote(note);
    Retire();
    if (::fdatasync(fd_.Get()) != 0)
        throw SystemError(errno, path_ + " 화일(변경 기록)에 기록하지 못했습니다");
    flushOnDisk_ = false;
}

void DbfJournal::Recovered(const std::string& note) {
    KeepOnly(note);
}

void DbfJournal::Close(const std::string& note) {
    KeepOnly(note);
    fd_.Reset();
}

} // namespace zel
