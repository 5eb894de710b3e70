/*
 * TZelTable wraps one DbfTable owned through a unique_ptr. Opening resolves the path without
 * regard to case, maps an index-kind text to a table type and records errors in lastError_.
 * Cursor, field and edit calls are forwarded to the engine through Open(). A new table is made in
 * three steps: CreateNew records path, type and field count, CreateField adds each field, and
 * CreateExec writes the file only when the count matches. TableCommand flushes the table when a
 * command's scope ends.
 */
#include "data/ZelTable.h"

#include "base/ascii_case.h"
#include "base/message.h"
#include "base/text_trim.h"
#include "data/dbf_table.h"
#include "data/file_routines.h"

#include <cerrno>
#include <exception>
#include <sys/stat.h>

namespace zel {

namespace {

// Kind text to table type; 0 for a kind the engine does not know.
int TypeOfKind(const std::string& kind) {
    // Kind texts are matched exactly, so "ntx" in lower case is not recognised.
    if (kind == "NTX") return ttSXNTX;
    if (kind == "CDX") return ttSXFOX;
    if (kind == "NSX") return ttSXNSX;
    return 0;
}

} // namespace

// The pending definition held between CreateNew and CreateExec.
struct TZelTable::NewTable {
    std::string path;
    int tableType = ttSXFOX;
    int fieldCount = 0;
    std::vector<DbfField> fields;
    // Set by CreateNew for an out-of-range type or a field count below 1; CreateExec then returns
    // false without writing anything.
    bool refused = false;
};

TZelTable::TZelTable() = default;

// Close() can throw, and the exception must not leave the destructor.
TZelTable::~TZelTable() {
    try {
        Close();
    } catch (...) {
        // An error here has no command to end; Close() explicitly to see it.
    }
}

// Directory and name change only while no table is open; otherwise false is returned and nothing
// changes.
bool TZelTable::SetDirectory(const std::string& dir) {
    if (Active()) return false;
    directory_ = dir;
    return true;
}

bool TZelTable::SetTableName(const std::string& name) {
    if (Active()) return false;
    tableName_ = name;
    return true;
}

std::string TZelTable::Path() const {
    return table_ ? table_->Path() : std::string();
}

// Clears lastError_ first; it fails with a message when the path does not resolve or the kind is
// unknown, and on success replaces table_.
bool TZelTable::OpenAs(const std::string& path, const std::string& kind, bool exclusive, bool readIndex) {
    lastError_.clear();
    std::string found = ResolvePathNoCase(path);
    if (found.empty()) {
        lastError_ = path + ": 파일이 없습니다.";
        return false;
    }
    int type = TypeOfKind(kind);
    if (type == 0) {
        lastError_ = path + ": 색인 종류 \"" + kind + "\"은(는) 알 수 없는 종류입니다";
        return false;
    }
    try {
        table_ = std::make_unique<DbfTable>(found, exclusive ? DbfOpenMode::Exclusive : DbfOpenMode::Shared,
                                            type, readIndex);
    } catch (const TableBusyError& e) {
        lastError_ = e.what();
        // A busy table shows a message only for exclusive opens; shared opens leave the text in
        // lastError_ for the caller.
        if (exclusive) ShowMessage(MsgKind::Error, path + "\r" + "다른 사용자가 사용하고 있습니다.");
        return false;
    } catch (const std::exception& e) {
        // A damaged table is reported as what it is, not as a table in use.
        lastError_ = e.what();
        if (exclusive) ShowMessage(MsgKind::Error, lastError_);
        return false;
    }
    // opened_ is set only for shared opens; OpenTable closes the table before reopening when
    // either opened_ or Active() holds.
    opened_ = !exclusive;
    return true;
}

// Trims control characters from both parts and closes any open table, then joins them with a
// single '/': "data/" + "BID.DBF" gives "data/BID.DBF".
bool TZelTable::OpenTable(const std::string& dir, const std::string& fileName, const std::string& kind) {
    std::string d(Trim(dir, TrimRule::Controls));
    std::string n(Trim(fileName, TrimRule::Controls));
    if (opened_ || Active()) Close();
    if (!SetDirectory(d) || !SetTableName(n)) return false;
    std::string path = (!d.empty() && d.back() == '/') ? d + n : d + "/" + n;
    return OpenAs(path, kind, false);
}

// Unlike OpenTable, nothing is trimmed and a '/' is always inserted.
bool TZelTable::OpenTableExclusive(const std::string& dir, const std::string& fileName,
                                   const std::string& kind, IndexFile index) {
    if (Active()) Close();
    if (!SetDirectory(dir) || !SetTableName(fileName)) return false;
    return OpenAs(dir + "/" + fileName, kind, true, index == IndexFile::Read);
}

// Copies the open table into memory under the same directory and name; this wrapper stays open.
std::unique_ptr<TZelTable> TZelTable::MemoryCopy() const {
    auto copy = std::make_unique<TZelTable>();
    copy->directory_ = directory_;
    copy->tableName_ = tableName_;
    copy->table_ = Open().MemoryCopy();
    return copy;
}

// Hands the engine's contents to the copy and leaves this wrapper closed.
std::unique_ptr<TZelTable> TZelTable::MoveIntoMemory() {
    auto copy = std::make_unique<TZelTable>();
    copy->directory_ = directory_;
    copy->tableName_ = tableName_;
    copy->table_ = Open().MoveIntoMemory();
    opened_ = false;
    table_.reset();
    return copy;
}

// table_ is moved out first, so Active() is already false if t->Close() throws, and the table is
// freed either way.
void TZelTable::Close() {
    opened_ = false;
    if (!table_) return;
    std::unique_ptr<DbfTable> t = std::move(table_);
    t->Close();
}

bool TZelTable::Active() const {
    return table_ != nullptr;
}
bool TZelTable::Exclusive() const {
    return table_ && table_->Mode() == DbfOpenMode::Exclusive;
}
bool TZelTable::ReadOnly() const {
    return table_ && !table_->Writable();
}

// Always throws a TableError naming the table.
void TZelTable::RefuseClosed() const {
    throw TableError(tableName_ + ": 테이블이 열려 있지 않습니다");
}

// --- creating ----------------------------------------------------------------------------------

void TZelTable::CreateNew(const std::string& path, int tableType, int fieldCount) {
    // Replaces any pending definition, dropping fields added to it before.
    newTable_ = std::make_unique<NewTable>();
    newTable_->path = path;
    newTable_->tableType = tableType;
    newTable_->fieldCount = fieldCount;
    // The check is only recorded here: CreateField still collects fields after a refused
    // CreateNew.
    if (tableType < ttSXNTX || tableType > ttSXNSX || fieldCount < 1) newTable_->refused = true;
}

void TZelTable::CreateField(const std::string& name, const std::string& type, int width, int decimals) {
    if (!newTable_) throw TableError("새 화일의 필드는 CreateNew 다음에 정할 수 있습니다.");
    DbfField f;
    f.name = name;
    // A type text of other than one character becomes '?'; a single character is upper-cased, so
    // "n" gives 'N'.
    f.type = type.size() == 1 ? AsciiUpper(type[0]) : '?';
    f.width = width;
    f.decimals = decimals;
    newTable_->fields.push_back(f);
}

bool TZelTable::CreateExec() {
    if (!newTable_) return false;
    // The definition is taken out first, so each CreateNew allows one CreateExec, whether it
    // succeeds or not.
    std::unique_ptr<NewTable> t = std::move(newTable_);
    // Fails without setting lastError_ when the definition was refused or the counts disagree, for
    // example CreateNew with 3 followed by two CreateField calls.
    if (t->refused || static_cast<int>(t->fields.size()) != t->fieldCount) return false;
    try {
        // A file that already exists under another letter case is written under the name found;
        // otherwise the given path is used.
        std::string target = ResolvePathNoCase(t->path);
        DbfTable::Create(target.empty() ? t->path : target, t->fields);
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return false;
    }
    return true;
}

// --- forwarding to the engine --------------------------------------------------------------------

void TZelTable::IndexTag(const std::string& tag, const std::string& expression) {
    Open().IndexTag(tag, expression);
}
void TZelTable::SetOrder(int n) {
    Open().SetOrder(n);
}
int TZelTable::Order() const {
    return Open().Order();
}
int TZelTable::TagCount() const {
    return Open().TagCount();
}
std::string TZelTable::TagName(int n) const {
    return Open().TagName(n);
}
std::string TZelTable::TagExpression(int n) const {
    return Open().TagExpression(n);
}

void TZelTable::GoTop() {
    Open().GoTop();
}
void TZelTable::GoBottom() {
    Open().GoBottom();
}
void TZelTable::Skip(long n) {
    Open().Skip(n);
}
bool TZelTable::Eof() const {
    return Open().Eof();
}
bool TZelTable::Bof() const {
    return Open().Bof();
}
long TZelTable::RecNo() const {
    return Open().RecNo();
}
void TZelTable::Go(long recNo) {
    Open().Go(recNo);
}
long TZelTable::OrderRecNo() const {
    return Open().OrderRecNo();
}
long TZelTable::Count() const {
    return Open().Count();
}
long TZelTable::RecCount() const {
    return Open().RecCount();
}

int TZelTable::FieldCount() const {
    return static_cast<int>(Open().Fields().size());
}

// Field numbers here are 1-based, while the engine's list is 0-based.
std::string TZelTable::FieldName(int i) const {
    const auto& fields = Open().Fields();
    if (i < 1 || i > static_cast<int>(fields.size()))
        throw TableError(Open().Path() + ": " + std::to_string(i) + "번째 필드가 없습니다");
    return fields[static_cast<std::size_t>(i - 1)].name;
}

int TZelTable::FieldNum(std::string_view name) const {
    // 1-based as well; an unknown name, which FieldIndex reports with a negative index, gives 0 or
    // less.
    return Open().FieldIndex(name) + 1;
}
char TZelTable::FieldType(std::string_view name) const {
    return Open().FieldAt(name).type;
}
int TZelTable::FieldWidth(std::string_view name) const {
    return Open().FieldAt(name).width;
}
int TZelTable::FieldDecimals(std::string_view name) const {
    return Open().FieldAt(name).decimals;
}
FieldId TZelTable::FieldHandle(std::string_view name) const {
    return Open().FieldHandle(name);
}

std::string TZelTable::GetString(std::string_view field) const {
    return Open().GetString(field);
}
double TZelTable::GetDouble(std::string_view field) const {
    return Open().GetDouble(field);
}
long long TZelTable::GetInteger(std::string_view field) const {
    return Open().GetInteger(field);
}
std::string TZelTable::GetString(FieldId field) const {
    return Open().GetString(field);
}
double TZelTable::GetDouble(FieldId field) const {
    return Open().GetDouble(field);
}

void TZelTable::Append() {
    Open().Append();
}
void TZelTable::Edit() {
    Open().Edit();
}
void TZelTable::SetString(std::string_view field, std::string_view cp949) {
    Open().SetString(field, cp949);
}
void TZelTable::SetDouble(std::string_view field, double value) {
    Open().SetDouble(field, value);
}
// The integer is stored through SetDouble, so values above 2^53 lose precision.
void TZelTable::SetInteger(std::string_view field, long long value) {
    Open().SetDouble(field, static_cast<double>(value));
}
void TZelTable::SetString(FieldId field, std::string_view cp949) {
    Open().SetString(field, cp949);
}
void TZelTable::SetDouble(FieldId field, double value) {
    Open().SetDouble(field, value);
}
void TZelTable::Post() {
    Open().Post();
}
void TZelTable::Cancel() {
    Open().Cancel();
}
void TZelTable::Delete() {
    Open().Delete();
}
void TZelTable::Recall() {
    Open().Recall();
}
bool TZelTable::Deleted() const {
    return Open().Deleted();
}

bool TZelTable::Seek(std::string_view key) {
    return Open().Seek(key);
}
void TZelTable::SetSoftSeek(bool on) {
    Open().SetSoftSeek(on);
}
bool TZelTable::SoftSeek() const {
    return Open().SoftSeek();
}
void TZelTable::Query(const std::string& expression) {
    Open().Query(expression);
}
const std::string& TZelTable::QueryExpression() const {
    return Open().QueryExpression();
}
void TZelTable::Pack() {
    Open().Pack();
}
void TZelTable::Flush() {
    Open().Flush();
}
const std::string& TZelTable::WorkNote() const {
    return Open().WorkNote();
}
void TZelTable::SetWorkNote(const std::string& note) {
    Open().SetWorkNote(note);
}

// --- TableCommand ------------------------------------------------------------------------------

TableCommand::TableCommand(TZelTable& table) : table_(table), uncaught_(std::uncaught_exceptions()) {}

// The count taken at construction tells an unwinding command from a normal end: while unwinding, a
// Flush error is swallowed; otherwise it propagates, which noexcept(false) permits.
TableCommand::~TableCommand() noexcept(false) {
    // A table that was closed during the command is not flushed.
    if (!table_.Active()) return;
    if (std::uncaught_exceptions() > uncaught_) {
        try {
            table_.Flush();
        } catch (...) {
            // The error already under way is the one the command boundary reports.
        }
        return;
    }
    table_.Flush();
}

} // namespace zel
