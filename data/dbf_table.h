// DbfTable: the table engine over one FoxPro-variant DBF file, standing in for the xBase engine.
//
// The whole table is read into memory at open and checked (header lengths against the field
// descriptors and the file size, field types, every numeric field of every record), so a damaged
// file is refused before anything is written to it. Orders (tags on a text key expression) are
// sorted vectors of record numbers kept up to date on every post; the rows visible under the
// current order, filter and deleted-hiding are a second such vector, computed once per query and
// then maintained per post, so moving costs O(1) and seeking O(log n).
//
// Writing. Posts change the in-memory records and mark them dirty; Flush() writes the dirty
// records in runs of neighbouring records, each run with one pwrite of whole records from the
// in-memory image, then the header, then one fsync. The kernel may cut a write at any page
// boundary, and records do not fall on page boundaries, so a kill -9 or a power cut in the middle
// of a run would leave a record half new. A table open exclusively (the bill) is therefore written
// so that every flush is all-or-nothing:
//  - a flush that overwrites less than half of the file first writes the records it overwrites
//    into the table's journal (data/dbf_journal.h) and flushes that to disk; the next open writes
//    a complete journal into the table again;
//  - a flush that overwrites more (a calculation of a large part) writes the whole table anew under
//    a temporary name and renames it into place, as Pack does: one write of the file instead of the
//    journal's two (not for a table reached through a symbolic link or with a second hard link,
//    which the rename would cut off).
// Either way each record ends wholly old or wholly new, and the table always opens. Appended
// records are written and synced before the header counts them, so the count never claims records
// the disk does not hold. A shared mapping was rejected: there every byte store reaches the file
// at once (bench/bench_engine.cpp). A shared table is written in place without a journal.
//
// The structural index (<base name>.CDX) is read at open for its tag names and key expressions;
// the orders themselves are always built in memory from the key expressions. It is rewritten
// whole (under a temporary name, then renamed) when its content changed: tag made, pack, appends,
// key fields changed; at the Flush that ends the command. Table flag bit 0 ("has a structural
// index") is left as found: BID.DBF travels alone to the procuring body, and a flag promising a
// CDX that is not there stops other xBase programs from opening it.
//
// Locks: open-file-description locks over the whole file (F_OFD_SETLK): shared opens take a read
// lock, exclusive opens a write lock, both without waiting. They conflict between processes and
// between two DbfTable objects of one process alike, and closing another descriptor of the same
// file does not drop them.
#pragma once

#include "base/unique_fd.h"
#include "data/dbf_error.h"
#include "data/dbf_header.h"
#include "data/dbf_journal.h"
#include "data/dbf_order.h"
#include "data/expression.h"
#include "data/field_id.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

enum class DbfOpenMode {
    Shared,    // read lock; writable when the file permits it
    Exclusive, // write lock; needed for Pack
    ReadOnly,  // read lock; never writes (posting raises)
};

class DbfTable {
public:
    // Opens and checks the table. tableType: 1 NTX, 2 FoxPro/CDX, 3 NSX. loadIndex: read the tag
    // list of the structural CDX (only for type 2). Throws TableBusyError when the lock is held
    // elsewhere, TableError when the file is missing, unreadable or damaged (naming the file and
    // what is wrong), or when its CDX is damaged.
    DbfTable(const std::string& path, DbfOpenMode mode, int tableType = 2, bool loadIndex = true);
    // Releases the lock without flushing: call Close() to keep posted changes.
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Writes a new empty table with these fields (offsets are filled in). Throws TableError when a
    // field is refused, the file is locked by someone, or writing fails.
    static void Create(const std::string& path, std::vector<DbfField> fields);

    // A copy of the table as it stands (posted records, orders, filter, current row), held in
    // memory with no file and no lock behind it: it moves, filters and takes posts like the table,
    // but nothing it holds is ever written (Flush and Close write nothing, Pack refuses). For
    // working out what a command would change without changing the table. A pending edit of the
    // table is not part of the copy.
    std::unique_ptr<DbfTable> MemoryCopy() const;
    // MemoryCopy() followed by Close(), with the image of the file moved into the copy instead of
    // copied: a whole bill is never held twice. This table is closed afterwards.
    std::unique_ptr<DbfTable> MoveIntoMemory();
    bool MemoryOnly() const { return memoryOnly_; }
    // Records whose bytes were changed by posts since the last Flush (of a memory copy: since it
    // was made), each once, in no particular order.
    const std::vector<std::uint32_t>& ChangedRecords() const { return dirty_; }
    // The bytes of a record as the table holds them, deleted mark first (recNo from 1; raises
    // outside the table).
    std::string_view RecordBytes(long recNo) const;

    // Posts a pending edit, flushes, writes a stale index and releases the lock. The object is
    // unusable afterwards.
    void Close();

    const std::string& Path() const { return path_; }
    DbfOpenMode Mode() const { return mode_; }
    bool Writable() const { return writable_; }
    int TableType() const { return tableType_; }
    std::string IndexPath() const; // the structural CDX path (existing spelling, or the one we write)

    // Fields
    const std::vector<DbfField>& Fields() const { return layout_.fields; }
    int FieldIndex(std::string_view name) const;          // 0-based; -1 when missing
    const DbfField& FieldAt(std::string_view name) const; // raises when missing
    FieldId FieldHandle(std::string_view name) const;     // raises when missing
    const DbfField& FieldAt(FieldId field) const {        // raises when the table has no such field
        if (static_cast<std::size_t>(field.index) >= layout_.fields.size()) RefuseField(field);
        return layout_.fields[static_cast<std::size_t>(field.index)];
    }

    // Orders
    void IndexTag(const std::string& tag, const std::string& expression);
    void SetOrder(int n);
    int Order() const { return order_; }
    int TagCount() const { return static_cast<int>(tags_.size()); }
    const std::string& TagName(int n) const;
    const std::string& TagExpression(int n) const;
    // Record numbers in the order of tag n (1-based), deleted ones included, as the index holds them.
    const std::vector<std::uint32_t>& TagRecords(int n) const;
    const std::string& TagKey(int n, std::uint32_t recNo) const;
    int TagKeyLength(int n) const;

    // Navigation
    void GoTop();
    void GoBottom();
    void Skip(long n);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    long RecNo() const;
    void Go(long recNo);
    long OrderRecNo() const;
    long Count() const;
    // The record numbers of the visible rows in the current order (what a walk from GoTop
    // visits), valid until the next post, order, filter or settings change.
    const std::vector<std::uint32_t>& VisibleRecords() const;
    long RecCount() const { return static_cast<long>(recordCount_); }
    // The record count the file's header gave when the table was opened. Lower than RecCount()
    // when the file held whole records beyond it: they are read, and the header is put right by the
    // next flush that writes records, or by Pack.
    long HeaderRecordCount() const { return static_cast<long>(headerCount_); }

    // Field values of the current row (of the pending edit when there is one)
    std::string GetString(std::string_view field) const;
    double GetDouble(std::string_view field) const;
    long long GetInteger(std::string_view field) const;
    std::string GetString(FieldId field) const;
    double GetDouble(FieldId field) const;
    bool Deleted() const;

    // Changing
    void Append();
    void Edit();
    bool Editing() const { return editing_; }
    void SetString(std::string_view field, std::string_view value);
    void SetDouble(std::string_view field, double value);
    // A value whose stored bytes are already the field's leaves the row alone (no edit begins).
    void SetString(FieldId field, std::string_view value);
    void SetDouble(FieldId field, double value);
    void Post();
    void Cancel();
    void Delete();
    void Recall();

    // Seek and filter
    bool Seek(std::string_view key);
    void SetSoftSeek(bool on) { softSeek_ = on; }
    bool SoftSeek() const { return softSeek_; }
    void Query(const std::string& expression);
    const std::string& QueryExpression() const { return filterText_; }

    void Pack();
    void Flush();
    // True when posted changes wait for Flush().
    bool Dirty() const;

    // A note kept beside the table while a command's work is under way: set it before the work
    // posts, clear it ("") once the work is done. The next Flush() puts it on disk, before any
    // record of that flush. Opening a table gives the note an earlier run left, i.e. of work that
    // never finished. Only a table open exclusively keeps its note on disk (a shared one keeps no
    // journal). A note longer than kJournalNoteMax bytes raises.
    const std::string& WorkNote() const { return note_; }
    void SetWorkNote(std::string note);

private:
    struct MemoryCopyTag {};
    DbfTable(const DbfTable& source, MemoryCopyTag);

    struct Tag {
        std::string name;
        std::string expression;
        Expression key;
        int keyLength = 0;
        std::vector<std::string> keys; // by record number - 1
        DbfOrder order;
    };

    // storage
    void ReadAndCheck(const std::string& path);
    std::uint32_t RecordsHeld(const std::string& path) const;
    static std::size_t NameHash(std::string_view name);
    void BuildFieldSlots();
    void LoadIndex();
    char* Record(std::uint32_t recNo) {
        return data_.data() + headerLength_ + std::size_t(recNo - 1) * recordLength_;
    }
    const char* Record(std::uint32_t recNo) const {
        return data_.data() + headerLength_ + std::size_t(recNo - 1) * recordLength_;
    }
    const char* CurrentImage() const;               // pending edit, record, or a blank record at Eof
    void PrefetchRecord(std::uint32_t recNo) const; // a hint to the processor's cache only
    // The checks run on every field written, so only their failures are out of line.
    void RequireWritable(const char* what) const {
        if (closed_ || !writable_) RefuseWrite(what);
    }
    void RequireRow(const char* what) const {
        if (eof_ || cur_ == 0) RefuseNoRow(what);
    }
    [[noreturn]] void RefuseWrite(const char* what) const;
    [[noreturn]] void RefuseNoRow(const char* what) const;
    [[noreturn]] void RefuseField(FieldId field) const;
    [[noreturn]] void RefuseNotNumeric(const DbfField& f) const;
    [[noreturn]] void RefuseTooWide(const DbfField& f, double value) const;
    [[noreturn]] void RefuseNotANumber(const DbfField& f, std::string_view text) const;
    void MarkDirty(std::uint32_t recNo);
    void RecoverFromJournal();
    bool JournalFits(const JournalContent& journal) const;
    void ApplyJournalInMemory();
    JournalTable JournalIdentity() const;
    long long OffsetOf(std::uint32_t recNo) const {
        return static_cast<long long>(headerLength_ + std::size_t(recNo - 1) * recordLength_);
    }
    [[noreturn]] void RefuseFlush(const std::string& what, int err) const;
    struct Run { // neighbouring records written with one write
        std::uint32_t first, last;
    };
    void WriteInPlace(const std::vector<Run>& runs, bool journaled);
    void ReplaceFile(const std::string& image, const std::string& failed);
    void CommitNoteAlone(const char* failed);
    void WriteIndex();
    std::string Where(std::uint32_t recNo, const DbfField& f) const;

    // orders and view
    std::string MakeKey(const Tag& tag, const char* record) const;
    void BuildTag(Tag& tag);
    const std::vector<std::string>* CurrentKeys() const;
    bool Visible(const char* record) const;
    std::pair<std::size_t, std::size_t> FilterRange(const Tag& tag) const;
    void EnsureOrders() const;
    void RebuildView() const;
    void EnsureView() const;
    void CommitImage(std::uint32_t recNo, const std::string& image);
    void FindWatchedFields();            // after the tags or the filter changed
    std::size_t CurrentPosition() const; // lower bound of the current row in the view
    void AutoPost();
    void SetCurrent(std::uint32_t recNo);
    void SetEof();

    std::string path_;
    std::string indexPath_;
    DbfOpenMode mode_;
    int tableType_;
    UniqueFd fd_;
    bool writable_ = false;

    DbfLayout layout_;
    std::vector<int> fieldSlots_; // open-addressing table of field indices by folded name
    std::size_t headerLength_ = 0;
    std::size_t recordLength_ = 0;
    std::uint32_t recordCount_ = 0;
    std::uint32_t flushedCount_ = 0; // record count the file's header holds
    std::uint32_t headerCount_ = 0;  // record count of the header as opened
    std::string data_;               // header + records, as in the file
    std::string blank_;              // a blank record: the phantom row at Eof, new records
    std::vector<std::uint32_t> dirty_;
    std::vector<std::uint8_t> dirtyFlag_;
    bool headerDirty_ = false;
    bool indexStale_ = false;
    bool closed_ = false;
    bool memoryOnly_ = false; // a MemoryCopy(): never written

    std::unique_ptr<DbfJournal> journal_;
    JournalContent unapplied_; // a journal this open could not write into the file (read-only)
    std::uint64_t inode_ = 0;
    bool replaceable_ = false; // a flush may write a new file and rename it over the table
    std::string note_;

    std::vector<std::unique_ptr<Tag>> tags_; // Tag holds an order that points at its keys: never moved
    std::vector<std::uint32_t> natural_;     // physical order 1..n
    int order_ = 0;

    Expression filter_;
    std::string filterText_;
    bool hasFilter_ = false;
    std::vector<int> watched_; // the fields of the tag keys and of the filter

    // the visible rows of the current order (maintained per post; rebuilt on order, filter or
    // environment change)
    mutable DbfOrder view_;
    mutable std::vector<std::uint8_t> visible_; // by record number - 1
    mutable bool viewValid_ = false;
    mutable unsigned viewGeneration_ = 0;
    mutable std::size_t posHint_ = 0;
    // Records 1..orderedCount_ stand in the tag orders and the visible rows; appended ones join
    // them at the next move, seek or count (one merge for a run of appends).
    mutable std::uint32_t orderedCount_ = 0;

    std::uint32_t cur_ = 0; // current record; 0 when the table is empty or at Eof
    bool eof_ = true;
    bool bof_ = true;
    bool softSeek_ = false;

    bool editing_ = false;
    std::string editImage_;
};

} // namespace zel
