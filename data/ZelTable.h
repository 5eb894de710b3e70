// TZelTable: one table of the bid data directory (the bill BID.DBF, a report table BidRpt*.DBF,
// the BIDChg.DBF of a conversion), opened by directory, file name and index kind, with every table
// operation the bill panel, the calculation, the start-up passes and the reports use.
//
// Texts read from and written to fields are CP949 bytes in std::string (convert with
// data/code_page.h for display). Field names are found without regard to case. Record numbers are
// physical and count from 1.
//
// Errors of the table operations (closed table, unknown field, damaged file, a number too wide for
// its field, an invalid expression, packing a shared table, a failed write) are exceptions derived
// from std::exception; they end the current command and are shown once at the command boundary.
// Only the two open operations and CreateExec report failure by their result, as the callers expect.
//
// Writing: a posted record reaches the file no later than Flush(), which writes every changed
// record and the header and flushes the file to disk once. Wrap each command that posts in a
// TableCommand (below) so the flush cannot be forgotten; Close() flushes too.
#pragma once

#include "data/dbf_environment.h"
#include "data/field_id.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

class DbfTable;

// Table types of the engine. The kind texts "NTX", "CDX", "NSX" map to them. Index files are
// written for ttSXFOX only (a structural .CDX); the orders of the other two types live in memory.
enum TableType { ttSXNTX = 1, ttSXFOX = 2, ttSXNSX = 3 };

class TZelTable {
public:
    TZelTable();
    ~TZelTable(); // closes the table; an error while flushing is swallowed here: Close() first to see it
    TZelTable(const TZelTable&) = delete;
    TZelTable& operator=(const TZelTable&) = delete;

    // --- Directory, name, open and close -------------------------------------------------------

    // Remembered for the next open. False while the table is open (the name of an open table
    // cannot change).
    bool SetDirectory(const std::string& dir);
    bool SetTableName(const std::string& name);
    const std::string& Directory() const { return directory_; }
    const std::string& TableName() const { return tableName_; }
    // Full path of the open table as found on disk (its real spelling); "" when closed.
    std::string Path() const;

    // Shared open. Dir and FileName are trimmed; the path is Dir + "/" + FileName, or Dir + FileName
    // when Dir ends with "/"; the file name is found regardless of case. Kind is "NTX", "CDX" or
    // "NSX". An open wrapper is closed first. False (no message) when the file is missing, the
    // kind is unknown, another program holds the table exclusively or the file is damaged; the
    // reason is kept in LastError(). Takes a shared OS lock, so nobody can open it exclusively
    // meanwhile. A file we may not write opens read-only (posting then raises).
    bool OpenTable(const std::string& dir, const std::string& fileName, const std::string& kind);

    // Exclusive open: path Dir + "/" + FileName always. False without message when the file is
    // missing or the kind unknown. When the table cannot be had (another program or another
    // TZelTable holds it), shows "<path>\r다른 사용자가 사용하고 있습니다." as an error and returns
    // false; a damaged file instead shows the file and what is wrong with it. The OS lock is held
    // until Close(), and kept across Pack().
    // With IndexFile::Ignore the structural index on disk is not read (start-up deletes and
    // rebuilds it, so a damaged one cannot stop the open).
    enum class IndexFile { Read, Ignore };
    bool OpenTableExclusive(const std::string& dir, const std::string& fileName, const std::string& kind,
                            IndexFile index = IndexFile::Read);

    // Why the last open failed ("" after a successful one). UTF-8.
    const std::string& LastError() const { return lastError_; }

    // A copy of the open table held in memory only (DbfTable::MemoryCopy): every operation works on
    // it, and nothing is ever written (flushing and closing it write nothing). Raises when closed.
    std::unique_ptr<TZelTable> MemoryCopy() const;
    // MemoryCopy() and Close() in one, the table's image moved into the copy
    // (DbfTable::MoveIntoMemory). Raises when closed.
    std::unique_ptr<TZelTable> MoveIntoMemory();

    // Posts a pending edit, flushes, writes the index when it is behind, releases the lock.
    void Close();
    bool Active() const;
    bool Exclusive() const;
    bool ReadOnly() const;

    // --- Creating a new table --------------------------------------------------------------------

    // Declares a new table at path (a full file path) of the given TableType with fieldCount fields.
    void CreateNew(const std::string& path, int tableType, int fieldCount);
    // Declares the next field: name (up to 10 letters, digits, "_"), type letter "C", "N", "F",
    // "L" or "D", width and decimals.
    void CreateField(const std::string& name, const std::string& type, int width, int decimals);
    // Writes the new empty table (version 0x03, code-page mark 0x79, today's date) and leaves it
    // closed. False when the declaration is refused (wrong field count, bad name, width or type,
    // duplicate name) or the file cannot be written or is in use; nothing is changed then.
    bool CreateExec();

    // --- Orders ----------------------------------------------------------------------------------

    // Builds (or rebuilds) the tag on a text key expression such as "F_PART + str(F_Seq,6)" and
    // writes the table's structural index (<table base name>.CDX) at once. An invalid or
    // non-text expression raises. Selects nothing: call SetOrder.
    void IndexTag(const std::string& tag, const std::string& expression);
    // 0 = physical record order, n = the n-th tag of the structural index (1 = the first one).
    // An order that does not exist raises.
    void SetOrder(int n);
    int Order() const;
    int TagCount() const;
    std::string TagName(int n) const;       // 1-based
    std::string TagExpression(int n) const; // 1-based

    // --- Moving (in the current order, inside the filter; deleted rows hidden per SetDeleted) -----

    void GoTop();
    void GoBottom();
    // Skip past the last visible row sets Eof (the row is then the phantom one after the last);
    // moving up from the first visible row stays on it and sets Bof.
    void Skip(long n = 1);
    bool Eof() const;
    bool Bof() const;
    // Physical record number of the current row (RecCount() + 1 at Eof).
    long RecNo() const;
    // Moves to a physical record, whether or not it passes the filter; a number outside
    // 1..RecCount() gives Eof.
    void Go(long recNo);
    // Position (from 1) of the current row among the visible rows of the current order, as a
    // scroll bar over Count() wants it; a current row hidden by the filter gives the position
    // where it would stand; Count() + 1 at Eof.
    long OrderRecNo() const;
    // Visible rows (filter and deleted-hiding applied).
    long Count() const;
    // Physical records, deleted ones included.
    long RecCount() const;

    // --- Fields of the current row ----------------------------------------------------------------

    int FieldCount() const;
    std::string FieldName(int i) const;          // 1-based; raises out of range
    int FieldNum(std::string_view name) const;   // 1-based; 0 when there is no such field
    char FieldType(std::string_view name) const; // 'C', 'N', 'F', 'L', 'D', 'M'; raises when unknown
    int FieldWidth(std::string_view name) const;
    int FieldDecimals(std::string_view name) const;
    // The field of that name, for the overloads below that take it instead of the name (loops
    // over many rows); raises when there is no such field.
    FieldId FieldHandle(std::string_view name) const;

    // The stored bytes, trailing blanks included. At Eof a blank value.
    std::string GetString(std::string_view field) const;
    // Numeric fields: the number (blank = 0). A text field holding a number text is converted;
    // one that does not raises a conversion error naming the field and the record.
    double GetDouble(std::string_view field) const;
    // GetDouble cut toward zero.
    long long GetInteger(std::string_view field) const;
    std::string GetString(FieldId field) const;
    double GetDouble(FieldId field) const;

    // --- Changing --------------------------------------------------------------------------------

    // Adds a blank record at the end of the file, makes it current and puts it in edit mode.
    void Append();
    // Puts the current row in edit mode. The Set* operations do it themselves when needed, and
    // moving to another row posts a pending edit first (as a data-aware form would).
    void Edit();
    // Text fields: the bytes, blank-padded; a longer value is cut to the field width without
    // splitting a double-byte character. Numeric fields take a number text. Raises at Eof.
    void SetString(std::string_view field, std::string_view cp949);
    // Numeric fields: right-aligned with the field's decimals, rounded half away from zero at
    // those decimals (of the shortest decimal text that gives back the same double). A value too
    // wide for the field raises an error naming the field and the record; nothing is written.
    void SetDouble(std::string_view field, double value);
    void SetInteger(std::string_view field, long long value);
    void SetString(FieldId field, std::string_view cp949);
    void SetDouble(FieldId field, double value);
    // A Set* whose value gives the bytes the field holds already changes nothing and begins no
    // edit, so posting such a row writes nothing.
    // Commits the pending edit to the table (and to its orders and filter); the bytes reach the
    // file at the next Flush(). Without a pending edit nothing happens.
    void Post();
    // Drops the pending edit (an appended record stays, blank).
    void Cancel();
    // Marks / unmarks the current row as deleted (posted at once). Pack() removes marked rows.
    void Delete();
    void Recall();
    bool Deleted() const;

    // --- Seek, filter, pack ------------------------------------------------------------------------

    // Searches the current order (an index order) inside the filter for the first key that begins
    // with key. True when found. Otherwise, with soft seek on, on the first key above it (Eof when
    // there is none); with soft seek off, Eof. Raises in physical order.
    bool Seek(std::string_view key);
    void SetSoftSeek(bool on);
    bool SoftSeek() const;

    // Only rows for which the logical expression holds are visited; "" removes the filter. A
    // non-logical or invalid expression raises "Invalid Query Expression\r\r" + expression, then
    // "\r", the table's path and why (Korean), and leaves the previous filter in place. The
    // matching rows are found once here (the position stays where it was). Posts keep them right
    // at once: a row whose filtered fields change joins or leaves the visible rows; a row whose
    // key changes moves to its new place in the order, and moving goes on from there (as with an
    // index); a current row that no longer matches stays current until the next move, which goes
    // on from where it stands in the order.
    void Query(const std::string& expression);
    const std::string& QueryExpression() const;

    // Removes deleted rows for good. Needs exclusive use (raises otherwise). The new table is
    // written beside the old one and renamed over it, so a failure leaves the old table whole;
    // the lock is kept throughout. Orders are rebuilt and the index rewritten.
    void Pack();

    // Writes every posted record and the header (record count, date of last update) and flushes
    // the file to disk once; rewrites the index file when its content changed. A table open
    // exclusively puts the records it overwrites into its journal first, so a crash at any
    // instant leaves each record wholly old or wholly new (data/dbf_journal.h).
    void Flush();

    // A note of work under way, kept beside a table open exclusively until cleared: set before
    // the work posts, cleared ("") when it is done; Flush() writes it before the records. After
    // an open it is the note a run that never finished left. See data/interrupted_calculation.h.
    const std::string& WorkNote() const;
    void SetWorkNote(const std::string& note);

    // The engine object behind the wrapper (null while closed), for code that needs more.
    DbfTable* Engine() { return table_.get(); }
    const DbfTable* Engine() const { return table_.get(); }

private:
    // The engine of the open table; raises when closed. Inline: every field access passes here.
    DbfTable& Open() const {
        if (!table_) RefuseClosed();
        return *table_;
    }
    [[noreturn]] void RefuseClosed() const;
    bool OpenAs(const std::string& path, const std::string& kind, bool exclusive, bool readIndex = true);

    std::unique_ptr<DbfTable> table_;
    std::string directory_;
    std::string tableName_;
    std::string lastError_;
    bool opened_ = false;

    struct NewTable;
    std::unique_ptr<NewTable> newTable_;
};

// Flushes the table when the command that posted to it ends, so a post reaches the file no later
// than the end of its command with one fsync per command. Declare one at the start of every
// routine that posts. When the scope is left by an exception the flush is still attempted; its own
// failure is then dropped so the first error reaches the command boundary.
class TableCommand {
public:
    explicit TableCommand(TZelTable& table);
    ~TableCommand() noexcept(false);
    TableCommand(const TableCommand&) = delete;
    TableCommand& operator=(const TableCommand&) = delete;

private:
    TZelTable& table_;
    int uncaught_;
};

} // namespace zel
