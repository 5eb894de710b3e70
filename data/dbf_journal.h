// The journal of a table: a file ".<table name>.journal" beside the table that makes each flush
// of changed records all-or-nothing for every record.
//
// Before a flush overwrites records the file holds already, their new bytes are written here with
// a checksum and flushed to disk; only then are they written into the table. A kill, a crash or a
// power cut while the table is written leaves a complete journal, and the next open of the table
// writes its bytes into the table again, so every record it names ends wholly new. A journal cut
// short (the crash came while it was written) fails its checksum and is ignored: the table was not
// touched yet, and every record is wholly old. The kernel cuts a write at any page boundary, and
// records (254 bytes for a bill) do not fall on page boundaries, so the table's own writes alone
// could not promise this. Appended records need no journal: they are on disk before the header
// counts them, so a crash leaves them outside the table.
//
// A journal applies only to the file it was written for: it names the table's inode, header and
// record length and record count, and every range must lie inside the records the table held.
//
// The file also keeps a note, a short text a command leaves while its work is under way and clears
// when it is done (the calculation names the parts it calculates). The note is on disk, synced,
// before the first table byte of that work is written; the next open finds the note of a command
// that never finished.
//
// Layout: bytes 0-4095 the note block, from 4096 the journal of the last flush.
//   note block    "ZELNOTE1", note length (u32), 0 (u32), checksum (u64), the note
//   journal       "ZELJRNL1", inode (u64), header length, record length, record count, range
//                 count (u32 each), body length (u64), body checksum (u64), head checksum (u64);
//                 then per range: table offset (u64), length (u64), the bytes
// Numbers are little-endian. A block whose checksum fails counts as absent.
#pragma once

#include "base/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// The table a journal belongs to.
struct JournalTable {
    std::uint64_t inode = 0;
    std::uint32_t headerLength = 0;
    std::uint32_t recordLength = 0;
    std::uint32_t recordCount = 0;
};

struct JournalRange {
    std::uint64_t offset = 0;
    std::string_view bytes; // into JournalContent::raw
};

// What a journal file holds, as found at the open of its table.
struct JournalContent {
    std::string note;      // "" when none
    bool complete = false; // a whole journal of a flush: its checksums hold
    JournalTable table;
    std::vector<JournalRange> ranges;
    std::string raw; // the file's bytes (the ranges point into it)
};

// The longest note a journal keeps, in bytes.
inline constexpr std::size_t kJournalNoteMax = 4096 - 24;

// Whether `entry` (a name in a table's directory) is the journal of a table called `name`,
// comparing name without regard to case.
bool IsJournalOf(const std::string& entry, const std::string& name);

// A checksum of n bytes (64 bits), used by the journal; exposed for its tests.
std::uint64_t JournalChecksum(const char* data, std::size_t n);

class DbfJournal {
public:
    explicit DbfJournal(const std::string& tablePath);
    ~DbfJournal();
    DbfJournal(const DbfJournal&) = delete;
    DbfJournal& operator=(const DbfJournal&) = delete;

    static std::string PathFor(const std::string& tablePath);
    const std::string& Path() const { return path_; }

    // Reads what an earlier run left (nothing when there is no journal file). Throws TableError
    // when the file is there but cannot be read: the table might need it.
    JournalContent Read();

    // Collects the ranges of one flush, then writes them with the note and flushes the journal to
    // disk (the file is created on first use, with the owner and mode of the table, and its
    // directory flushed). Throws TableError naming the journal when it cannot be written: the
    // table is then not touched.
    void Begin(const JournalTable& table);
    void Add(std::uint64_t offset, const char* bytes, std::size_t n);
    bool Empty() const { return ranges_ == 0; }
    void Commit(const std::string& note);

    // Whether the file holds this note already.
    bool NoteWritten(const std::string& note) const { return noteKnown_ && note == noteOnDisk_; }
    // Whether the file may hold a note.
    bool HoldsNote() const { return !noteKnown_ || !noteOnDisk_.empty(); }

    // The flush is on disk in the table: its journal is dropped (not synced: should it come back
    // after a power cut, writing its bytes again changes nothing, and any later flush replaces it).
    void Retire();
    // Writes a changed note alone; not synced, as no table bytes wait for it.
    void WriteNote(const std::string& note);
    // Makes sure on disk that no journal of a flush survives, before the table's file is replaced
    // by another (whose records lie elsewhere).
    void Discard();
    // The table was recovered from the journal read at its open and is on disk: what stays is the
    // note alone (synced), or no file at all.
    void Recovered(const std::string& note);
    // At the close of the table: the file goes when no note is kept; what stays is synced.
    void Close(const std::string& note);

private:
    void Open();
    void PutNoteBlock(const std::string& note);
    void KeepOnly(const std::string& note);

    std::string tablePath_;
    std::string path_;
    UniqueFd fd_;
    bool exists_ = false; // the file is there (found or made by us)
    std::string buffer_;  // note block and journal being built
    std::uint32_t ranges_ = 0;
    bool flushOnDisk_ = false; // a journal of a flush was written and not yet dropped for sure
    std::string noteOnDisk_;
    bool noteKnown_ = false; // noteOnDisk_ is what the file holds
};

} // namespace zel
