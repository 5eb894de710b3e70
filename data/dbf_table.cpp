#include "data/dbf_table.h"

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "base/file_read.h"
#include "base/text_trim.h"
#include "data/atomic_file.h"
#include "data/cdx_reader.h"
#include "data/cdx_writer.h"
#include "data/code_page.h"
#include "data/dbf_environment.h"
#include "data/dbf_number.h"
#include "data/file_lock.h"
#include "data/file_routines.h"
#include "data/system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

// Field texts are short (numbers at most 20 bytes) and compared and copied on every number a
// calculation writes: up to 16 bytes take two overlapping moves instead of a library call.
std::uint64_t Load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint32_t Load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool SameBytes(const char* a, const char* b, std::size_t n) {
    if (n >= 8 && n <= 16) return Load8(a) == Load8(b) && Load8(a + n - 8) == Load8(b + n - 8);
    if (n >= 4 && n < 8) return Load4(a) == Load4(b) && Load4(a + n - 4) == Load4(b + n - 4);
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    return std::memcmp(a, b, n) == 0;
}

void CopyBytes(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        const std::uint64_t head = Load8(from), tail = Load8(from + n - 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
        return;
    }
    std::memcpy(to, from, n);
}

// The shortest text of a double, for messages: plain digits as the user typed or reads them
// (1200000000000, not 1.2e+12), and the exponent form only for magnitudes no field could hold.
std::string NumberText(double v) {
    char buf[64];
    const bool plain = std::isfinite(v) && std::fabs(v) < 1e21;
    auto r = plain ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// dir part (with its "/") and the name without its last extension.
void SplitTablePath(const std::string& path, std::string& dir, std::string& stem) {
    std::size_t slash = path.find_last_of('/');
    dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The longest stretch of unchanged records a flush writes again to join two runs of changed ones
// into one write: about a page, which costs less to copy than a system call.
constexpr std::size_t kFlushGapBytes = 4096;

std::string StructuralIndexName(const std::string& tablePath, std::string& dir) {
    std::string stem;
    SplitTablePath(tablePath, dir, stem);
    return stem + ".CDX";
}

} // namespace

// --- opening and checking --------------------------------------------------------------------------

DbfTable::DbfTable(const std::string& path, DbfOpenMode mode, int tableType, bool loadIndex)
    : path_(path), mode_(mode), tableType_(tableType) {
    int flags = O_CLOEXEC | (mode == DbfOpenMode::ReadOnly ? O_RDONLY : O_RDWR);
    fd_.Reset(::open(path.c_str(), flags));
    if (!fd_ && mode == DbfOpenMode::Shared && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); // a table we may read but not write
    else
        writable_ = mode != DbfOpenMode::ReadOnly;
    if (!fd_) throw TableError(path + ": 테이블을 열 수 없습니다: " + SystemErrorText(errno));
    // Should anything below throw, the descriptor closes with the half-built table, and its lock
    // goes with it.
    if (!TryLockFile(fd_.Get(), mode == DbfOpenMode::Exclusive ? LockKind::Exclusive : LockKind::Shared))
        throw TableBusyError(path + ": 다른 프로그램이 테이블을 사용하고 있습니다");
    RecoverFromJournal();
    ReadAndCheck(path);
    if (loadIndex && tableType_ == 2)
        LoadIndex();
    else {
        std::string dir;
        std::string name = StructuralIndexName(path_, dir);
        indexPath_ = dir + name;
    }
    GoTop();
}

DbfTable::~DbfTable() = default;

DbfTable::DbfTable(const DbfTable& source, MemoryCopyTag)
    : path_(source.path_), indexPath_(source.indexPath_), mode_(source.mode_), tableType_(source.tableType_),
      writable_(true), layout_(source.layout_), fieldSlots_(source.fieldSlots_),
      headerLength_(source.headerLength_), recordLength_(source.recordLength_),
      recordCount_(source.recordCount_), flushedCount_(source.recordCount_), headerCount_(source.headerCount_),
      blank_(source.blank_), dirtyFlag_(source.recordCount_, 0), memoryOnly_(true), natural_(source.natural_),
      order_(source.order_), filterText_(source.filterText_), hasFilter_(source.hasFilter_),
      watched_(source.watched_), visible_(source.visible_), viewValid_(source.viewValid_),
      viewGeneration_(source.viewGeneration_), posHint_(source.posHint_), orderedCount_(source.orderedCount_),
      cur_(source.cur_), eof_(source.eof_), bof_(source.bof_), softSeek_(source.softSeek_) {
    if (source.closed_) throw TableError(path_ + ": 닫힌 화일입니다.");
    // The orders point at their keys, and expressions are not copied: each tag is set up anew
    // over copies of its keys and record order, which are not computed again.
    for (const auto& t : source.tags_) {
        auto tag = std::make_unique<Tag>();
        tag->name = t->name;
        tag->expression = t->expression;
        tag->key = Expression::Parse(t->expression, layout_.fields);
        tag->keyLength = t->keyLength;
        tag->keys = t->keys;
        tag->order = t->order;
        tag->order.SetKeys(&tag->keys);
        tags_.push_back(std::move(tag));
    }
    if (hasFilter_) filter_ = Expression::Parse(filterText_, layout_.fields);
    view_ = source.view_;
    view_.SetKeys(CurrentKeys());
}

std::unique_ptr<DbfTable> DbfTable::MemoryCopy() const {
    auto copy = std::unique_ptr<DbfTable>(new DbfTable(*this, MemoryCopyTag{}));
    copy->data_ = data_;
    return copy;
}

std::unique_ptr<DbfTable> DbfTable::MoveIntoMemory() {
    auto copy = std::unique_ptr<DbfTable>(new DbfTable(*this, MemoryCopyTag{}));
    Close(); // what is pending reaches the file first, as a copy followed by Close leaves it
    copy->data_ = std::move(data_);
    return copy;
}

std::string_view DbfTable::RecordBytes(long recNo) const {
    if (recNo < 1 || recNo > static_cast<long>(recordCount_))
        throw TableError(path_ + ": there is no record " + std::to_string(recNo));
    return {Record(static_cast<std::uint32_t>(recNo)), recordLength_};
}

void DbfTable::ReadAndCheck(const std::string& path) {
    struct stat st;
    if (::fstat(fd_.Get(), &st) != 0)
        throw TableError(path + ": 테이블을 읽을 수 없습니다: " + SystemErrorText(errno));
    if (const int err = ReadFileStart(fd_.Get(), static_cast<std::size_t>(st.st_size), data_))
        throw TableError(path + ": 테이블을 읽을 수 없습니다: " + SystemErrorText(err));
    const std::size_t got = data_.size();
    ApplyJournalInMemory();
    layout_ = ParseDbfHeader(data_, got, path);
    headerLength_ = layout_.headerLength;
    recordLength_ = layout_.recordLength;
    recordCount_ = RecordsHeld(path);
    headerCount_ = layout_.recordCount;
    flushedCount_ = headerCount_; // a count put right reaches the file with the next write or pack
    data_.resize(headerLength_ + std::size_t(recordCount_) * recordLength_); // drop the end mark
    blank_.assign(recordLength_, ' ');
    BuildFieldSlots();

    // Every number of every record must read as a number: a damaged table is refused here,
    // before any command could write to it.
    std::vector<const DbfField*> numeric;
    for (const DbfField& f : layout_.fields)
        if (f.type == 'N' || f.type == 'F') numeric.push_back(&f);
    for (std::uint32_t r = 1; r <= recordCount_; ++r) {
        const char* rec = Record(r);
        for (const DbfField* f : numeric) {
            std::string_view text(rec + f->offset, static_cast<std::size_t>(f->width));
            if (!IsFieldNumberText(text))
                throw TableError(path + ": " + std::to_string(r) + "번째 레코드의 필드 " + f->name +
                                 "에 숫자가 아닌 \"" + Cp949ToUtf8(text) + "\"이(가) 들어 있습니다");
        }
    }
    dirtyFlag_.assign(recordCount_, 0);
    natural_.resize(recordCount_);
    for (std::uint32_t r = 1; r <= recordCount_; ++r)
        natural_[r - 1] = r;
    orderedCount_ = recordCount_;
}

std::uint32_t DbfTable::RecordsHeld(const std::string& path) const {
    // What follows the counted records: nothing, or the end mark (and whatever lies after it, which
    // is not table data), or more records the count leaves out. Other xBase programs read such
    // records, so they are read here too (and the count is put right) when they are whole records;
    // bytes that are neither are refused rather than dropped without a word.
    const std::size_t counted = headerLength_ + std::size_t(layout_.recordCount) * recordLength_;
    std::string_view tail(data_.data() + counted, data_.size() - counted);
    if (tail.empty() || static_cast<std::uint8_t>(tail[0]) == kDbfEofByte) return layout_.recordCount;
    if (static_cast<std::uint8_t>(tail.back()) == kDbfEofByte) tail.remove_suffix(1);
    bool whole = tail.size() % recordLength_ == 0;
    for (std::size_t at = 0; whole && at < tail.size(); at += recordLength_)
        whole = tail[at] == ' ' || tail[at] == '*';
    const std::uint64_t total = layout_.recordCount + std::uint64_t(tail.size() / recordLength_);
    if (!whole || total > 0xFFFFFFFFu)
        throw TableError(path + ": 머리의 레코드 수(" + std::to_string(layout_.recordCount) +
                         ") 뒤에 온전한 레코드가 아닌 " + std::to_string(tail.size()) + "바이트가 있습니다");
    return static_cast<std::uint32_t>(total);
}

void DbfTable::LoadIndex() {
    std::string dir;
    std::string name = StructuralIndexName(path_, dir);
    std::string found = FindFileNoCase(dir, name);
    indexPath_ = dir + (found.empty() ? name : found);
    if (found.empty()) return;
    for (const CdxTagInfo& info : ReadCdxTags(indexPath_)) {
        // Orders we cannot keep (unique, conditional, descending, non-text keys, expressions we do
        // not evaluate) are left out; the index is rewritten without them when it next changes.
        if ((info.options & 0x09) != 0 || info.descending) continue;
        auto tag = std::make_unique<Tag>();
        tag->name = info.name;
        tag->expression = info.expression;
        try {
            tag->key = Expression::Parse(info.expression, layout_.fields);
        } catch (const ExpressionError&) {
            continue;
        }
        if (tag->key.ResultType() != Expression::Type::Text) continue;
        tag->keyLength = static_cast<int>(tag->key.EvalText(blank_.data()).size());
        if (tag->keyLength < 1 || tag->keyLength > 240) continue;
        BuildTag(*tag);
        tags_.push_back(std::move(tag));
    }
    FindWatchedFields();
}

std::string DbfTable::IndexPath() const {
    return indexPath_;
}

void DbfTable::Close() {
    if (closed_) return;
    struct Closer {
        DbfTable* t;
        ~Closer() {
            t->closed_ = true;
            t->fd_.Reset();
        }
    } closer{this};
    if (writable_ && !memoryOnly_) {
        AutoPost();
        Flush();
        if (mode_ == DbfOpenMode::Exclusive) journal_->Close(note_);
    }
}

void DbfTable::Create(const std::string& path, std::vector<DbfField> fields) {
    if (fields.empty() || fields.size() > 255)
        throw TableError(path + ": 필드는 1개에서 255개까지 둘 수 있습니다.");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string bad = CheckNewField(fields[i]);
        if (!bad.empty()) throw TableError(path + ": " + bad);
        for (std::size_t j = 0; j < i; ++j)
            if (EqualIgnoringAsciiCase(fields[i].name, fields[j].name))
                throw TableError(path + ": 필드 이름 " + fields[i].name + "이(가) 두 번 나옵니다.");
    }
    // A table in use elsewhere is not replaced under its user; the lock taken here keeps others
    // out until the new file has taken its place.
    UniqueFd old(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (old) {
        bool locked = false;
        try {
            locked = TryLockFile(old.Get(), LockKind::Exclusive);
        } catch (...) {
        }
        if (!locked) throw TableBusyError(path + ": 다른 사용자가 사용하고 있어 새로 만들 수 없습니다.");
    }
    try {
        std::string bytes = BuildDbfHeader(fields);
        bytes += static_cast<char>(kDbfEofByte);
        WriteFileAtomically(path, bytes);
    } catch (const std::exception& e) {
        throw TableError(path + ": 새 화일을 만들지 못했습니다. " + e.what() + ".");
    }
    old.Reset();
    // An index left from the table this one replaces describes records that are gone.
    std::string dir;
    std::string name = StructuralIndexName(path, dir);
    std::string stale = FindFileNoCase(dir, name);
    if (!stale.empty()) ::unlink((dir + stale).c_str());
}

// --- fields -------------------------------------------------------------------------------------------

// Field names are looked up on every read and write: a small hash table on the case-folded name
// keeps that to one hash and one comparison.
std::size_t DbfTable::NameHash(std::string_view name) {
    std::size_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 16777619u;
    return h;
}

void DbfTable::BuildFieldSlots() {
    std::size_t size = 16;
    while (size < layout_.fields.size() * 4)
        size *= 2;
    fieldSlots_.assign(size, -1);
    for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
        std::size_t s = NameHash(layout_.fields[i].name) & (size - 1);
        while (fieldSlots_[s] >= 0)
            s = (s + 1) & (size - 1);
        fieldSlots_[s] = static_cast<int>(i);
    }
}

int DbfTable::FieldIndex(std::string_view name) const {
    const std::size_t mask = fieldSlots_.size() - 1;
    for (std::size_t s = NameHash(name) & mask; fieldSlots_[s] >= 0; s = (s + 1) & mask) {
        const int i = fieldSlots_[s];
        if (EqualIgnoringAsciiCase(layout_.fields[static_cast<std::size_t>(i)].name, name)) return i;
    }
    return -1;
}

const DbfField& DbfTable::FieldAt(std::string_view name) const {
    int i = FieldIndex(name);
    if (i < 0) throw TableError(path_ + ": " + std::string(name) + " 필드가 없습니다.");
    return layout_.fields[static_cast<std::size_t>(i)];
}

FieldId DbfTable::FieldHandle(std::string_view name) const {
    int i = FieldIndex(name);
    if (i < 0) throw TableError(path_ + ": " + std::string(name) + " 필드가 없습니다.");
    return FieldId{i};
}

void DbfTable::RefuseField(FieldId field) const {
    throw TableError(path_ + ": " + std::to_string(field.index + 1) + "번째 필드가 없습니다.");
}

std::string DbfTable::Where(std::uint32_t recNo, const DbfField& f) const {
    return path_ + ": 레코드 " + std::to_string(recNo) + ", 필드 " + f.name;
}

const char* DbfTable::CurrentImage() const {
    if (editing_) return editImage_.data();
    if (eof_ || cur_ == 0) return blank_.data();
    return Record(cur_);
}

std::string DbfTable::GetString(std::string_view field) const {
    return GetString(FieldHandle(field));
}

std::string DbfTable::GetString(FieldId field) const {
    const DbfField& f = FieldAt(field);
    return std::string(CurrentImage() + f.offset, static_cast<std::size_t>(f.width));
}

double DbfTable::GetDouble(std::string_view field) const {
    return GetDouble(FieldHandle(field));
}

double DbfTable::GetDouble(FieldId field) const {
    const DbfField& f = FieldAt(field);
    std::string_view text(CurrentImage() + f.offset, static_cast<std::size_t>(f.width));
    double v = 0;
    if (f.type == 'L') return (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y') ? 1 : 0;
    if (!ParseFieldNumber(text, v)) RefuseNotANumber(f, text);
    return v;
}

void DbfTable::RefuseNotANumber(const DbfField& f, std::string_view text) const {
    throw TableError(Where(static_cast<std::uint32_t>(RecNo()), f) + ": 값 \"" + Cp949ToUtf8(text) +
                     "\"은(는) 숫자가 아닙니다.");
}

long long DbfTable::GetInteger(std::string_view field) const {
    double v = std::trunc(GetDouble(field));
    if (!(std::fabs(v) < 9.2e18))
        throw TableError(Where(static_cast<std::uint32_t>(RecNo()), FieldAt(field)) +
                         ": 정수로 다루기에는 너무 큰 값입니다.");
    return static_cast<long long>(v);
}

bool DbfTable::Deleted() const {
    return CurrentImage()[0] == '*';
}

// --- orders and the visible rows ------------------------------------------------------------------------

std::string DbfTable::MakeKey(const Tag& tag, const char* record) const {
    std::string k = tag.key.EvalText(record);
    k.resize(static_cast<std::size_t>(tag.keyLength), ' ');
    return k;
}

void DbfTable::BuildTag(Tag& tag) {
    tag.keys.resize(recordCount_);
    for (std::uint32_t r = 1; r <= recordCount_; ++r)
        tag.keys[r - 1] = MakeKey(tag, Record(r));
    tag.order.SetKeys(&tag.keys);
    tag.order.Records() = natural_;
    tag.order.Sort();
}

const std::vector<std::string>* DbfTable::CurrentKeys() const {
    return order_ == 0 ? nullptr : &tags_[static_cast<std::size_t>(order_ - 1)]->keys;
}

bool DbfTable::Visible(const char* record) const {
    if (DeletedHidden() && record[0] == '*') return false;
    return !hasFilter_ || filter_.EvalLogical(record);
}

// The positions of the order a filter can match at all. For `field = "text"` (or its first bytes,
// SubStr(field, 1, n) = "text") under an order whose key begins with that field, the rows it takes
// are among the keys that begin with the text (its trailing blanks dropped, cut to the bytes
// compared), under either rule of comparing texts: one stretch of the order, found by two
// searches, so a part of the bill is found without reading the rows of the others. Otherwise the
// whole order.
std::pair<std::size_t, std::size_t> DbfTable::FilterRange(const Tag& tag) const {
    const std::vector<std::uint32_t>& recs = tag.order.Records();
    const auto equality = filter_.AsFieldEqualsText();
    const auto leading = tag.key.LeadingField();
    if (!equality || !leading || equality->field.offset != leading->offset ||
        equality->field.width > leading->width)
        return {0, recs.size()};
    std::string_view prefix = TrimRight(equality->text, TrimRule::Blanks);
    prefix = prefix.substr(0, std::min(prefix.size(), static_cast<std::size_t>(equality->field.width)));
    const std::size_t first = tag.order.LowerBoundKey(prefix);
    const auto end =
        std::partition_point(recs.begin() + static_cast<std::ptrdiff_t>(first), recs.end(),
                             [&](std::uint32_t r) { return tag.keys[r - 1].starts_with(prefix); });
    return {first, static_cast<std::size_t>(end - recs.begin())};
}

void DbfTable::RebuildView() const {
    const Tag* tag = order_ == 0 ? nullptr : tags_[static_cast<std::size_t>(order_ - 1)].get();
    const std::vector<std::uint32_t>& source = tag ? tag->order.Records() : natural_;
    const auto [first, last] =
        tag && hasFilter_ ? FilterRange(*tag) : std::pair<std::size_t, std::size_t>{0, source.size()};
    view_.SetKeys(CurrentKeys());
    auto& recs = view_.Records();
    recs.clear();
    recs.reserve(last - first);
    visible_.assign(recordCount_, 0);
    const bool hideDeleted = DeletedHidden();
    if (last - first == recordCount_ && source.size() == recordCount_) {
        // Every row is looked at: in the order the rows are stored, one after the other, and the
        // rows found are then taken in the order's sequence from their marks. Walking the records
        // in key order instead jumps through memory in a bill stored out of that order.
        for (std::uint32_t r = 1; r <= recordCount_; ++r) {
            const char* record = Record(r);
            visible_[r - 1] = !(hideDeleted && record[0] == '*') && (!hasFilter_ || filter_.EvalLogical(record));
        }
        for (const std::uint32_t r : source)
            if (visible_[r - 1]) recs.push_back(r);
        viewValid_ = true;
        viewGeneration_ = EnvironmentGeneration();
        posHint_ = 0;
        return;
    }
    for (std::size_t i = first; i < last; ++i) {
        const std::uint32_t r = source[i];
        // The deleted mark and the filtered fields of a row some rows ahead are fetched into the
        // cache while this one is looked at.
        if (i + 8 < last) PrefetchRecord(source[i + 8]);
        const char* record = Record(r);
        if ((hideDeleted && record[0] == '*') || (hasFilter_ && !filter_.EvalLogical(record))) continue;
        visible_[r - 1] = 1;
        recs.push_back(r);
    }
    viewValid_ = true;
    viewGeneration_ = EnvironmentGeneration();
    posHint_ = 0;
}

void DbfTable::EnsureOrders() const {
    if (orderedCount_ == recordCount_) return;
    std::vector<std::uint32_t> added;
    for (std::uint32_t r = orderedCount_ + 1; r <= recordCount_; ++r)
        added.push_back(r);
    const bool few = added.size() <= 8;
    for (const auto& tag : tags_) {
        if (few) {
            for (std::uint32_t r : added)
                tag->order.Insert(r);
        } else {
            tag->order.Merge(added);
        }
    }
    if (few && viewValid_ && viewGeneration_ == EnvironmentGeneration()) {
        for (std::uint32_t r : added) {
            if (Visible(Record(r))) {
                visible_[r - 1] = 1;
                view_.Insert(r);
            }
        }
    } else {
        viewValid_ = false;
    }
    orderedCount_ = recordCount_;
}

void DbfTable::EnsureView() const {
    EnsureOrders();
    if (!viewValid_ || viewGeneration_ != EnvironmentGeneration()) RebuildView();
}

void DbfTable::IndexTag(const std::string& tagName, const std::string& expression) {
    if (closed_) throw TableError(path_ + ": 닫힌 화일입니다.");
    if (tagName.empty() || tagName.size() > 10)
        throw TableError(path_ + ": 인덱스 태그 이름 \"" + tagName + "\"은(는) 1자에서 10자까지여야 합니다.");
    AutoPost();
    auto tag = std::make_unique<Tag>();
    tag->name = AsciiUpper(tagName);
    tag->expression = expression;
    try {
        tag->key = Expression::Parse(expression, layout_.fields);
    } catch (const ExpressionError& e) {
        throw ExpressionError("Invalid Index Expression\r\r" + expression + "\r" + path_ + ": " + e.what());
    }
    if (tag->key.ResultType() != Expression::Type::Text)
        throw ExpressionError("Invalid Index Expression\r\r" + expression + "\r" + path_ +
                              ": 색인의 키는 문자값이어야 합니다");
    tag->keyLength = static_cast<int>(tag->key.EvalText(blank_.data()).size());
    if (tag->keyLength < 1 || tag->keyLength > 240)
        throw ExpressionError("Invalid Index Expression\r\r" + expression + "\r" + path_ +
                              ": 색인의 키는 1에서 240바이트여야 합니다");
    EnsureOrders();
    BuildTag(*tag);
    auto same = std::find_if(tags_.begin(), tags_.end(), [&](const auto& t) { return t->name == tag->name; });
    if (same != tags_.end()) {
        if (order_ == static_cast<int>(same - tags_.begin()) + 1) viewValid_ = false;
        *same = std::move(tag);
    } else {
        tags_.push_back(std::move(tag));
    }
    FindWatchedFields();
    indexStale_ = true;
    if (writable_) Flush();
}

void DbfTable::SetOrder(int n) {
    if (n < 0 || n > TagCount())
        throw TableError(path_ + ": 인덱스 순서 " + std::to_string(n) + "번이 없습니다.");
    AutoPost();
    if (n != order_) {
        order_ = n;
        viewValid_ = false;
    }
}

const std::string& DbfTable::TagName(int n) const {
    if (n < 1 || n > TagCount())
        throw TableError(path_ + ": 인덱스 순서 " + std::to_string(n) + "번이 없습니다.");
    return tags_[static_cast<std::size_t>(n - 1)]->name;
}

const std::string& DbfTable::TagExpression(int n) const {
    TagName(n);
    return tags_[static_cast<std::size_t>(n - 1)]->expression;
}

const std::vector<std::uint32_t>& DbfTable::TagRecords(int n) const {
    TagName(n);
    EnsureOrders();
    return tags_[static_cast<std::size_t>(n - 1)]->order.Records();
}

const std::string& DbfTable::TagKey(int n, std::uint32_t recNo) const {
    TagName(n);
    return tags_[static_cast<std::size_t>(n - 1)]->keys.at(recNo - 1);
}

int DbfTable::TagKeyLength(int n) const {
    TagName(n);
    return tags_[static_cast<std::size_t>(n - 1)]->keyLength;
}

void DbfTable::Query(const std::string& expression) {
    if (closed_) throw TableError(path_ + ": 닫힌 화일입니다.");
    AutoPost();
    if (hasFilter_ && expression == filterText_) {
        // The filter in force: its rows were found when it was set and kept right by every post
        // since (and are found again if the environment changed), so they are not looked for again.
        EnsureView();
        return;
    }
    if (expression.find_first_not_of(' ') == std::string::npos) {
        filter_ = Expression();
        filterText_.clear();
        hasFilter_ = false;
        viewValid_ = false;
        FindWatchedFields();
        return;
    }
    Expression parsed;
    try {
        parsed = Expression::Parse(expression, layout_.fields);
    } catch (const ExpressionError& e) {
        throw ExpressionError("Invalid Query Expression\r\r" + expression + "\r" + path_ + ": " + e.what());
    }
    if (parsed.ResultType() != Expression::Type::Logical)
        throw ExpressionError("Invalid Query Expression\r\r" + expression + "\r" + path_ +
                              ": 조건식의 결과가 참/거짓이 아닙니다");
    filter_ = std::move(parsed);
    filterText_ = expression;
    hasFilter_ = true;
    viewValid_ = false;
    FindWatchedFields();
    EnsureView(); // the matching rows are found once, here
}

// --- moving -------------------------------------------------------------------------------------------

void DbfTable::AutoPost() {
    if (editing_) Post();
}

void DbfTable::SetCurrent(std::uint32_t recNo) {
    cur_ = recNo;
    eof_ = false;
    bof_ = false;
}

void DbfTable::SetEof() {
    cur_ = 0;
    eof_ = true;
}

std::size_t DbfTable::CurrentPosition() const {
    const auto& recs = view_.Records();
    if (posHint_ < recs.size() && recs[posHint_] == cur_) return posHint_;
    std::size_t p = view_.LowerBound(view_.KeyOf(cur_), cur_);
    if (p < recs.size() && recs[p] == cur_) posHint_ = p;
    return p;
}

void DbfTable::GoTop() {
    AutoPost();
    EnsureView();
    if (view_.empty()) {
        SetEof();
        bof_ = true;
        return;
    }
    SetCurrent(view_[0]);
    posHint_ = 0;
}

void DbfTable::GoBottom() {
    AutoPost();
    EnsureView();
    if (view_.empty()) {
        SetEof();
        bof_ = true;
        return;
    }
    posHint_ = view_.size() - 1;
    SetCurrent(view_[posHint_]);
}

void DbfTable::Skip(long n) {
    AutoPost();
    EnsureView();
    const long size = static_cast<long>(view_.size());
    if (size == 0) {
        SetEof();
        bof_ = true;
        return;
    }
    if (n == 0) return;
    long target;
    if (eof_) {
        if (n > 0) return;
        target = size + n;
    } else {
        long pos = static_cast<long>(CurrentPosition());
        bool onRow = pos < size && view_[static_cast<std::size_t>(pos)] == cur_;
        // A current row outside the visible rows stands just before position pos.
        target = (n > 0 && !onRow) ? pos + n - 1 : pos + n;
    }
    if (target >= size) {
        SetEof();
        bof_ = false;
        return;
    }
    if (target < 0) {
        posHint_ = 0;
        SetCurrent(view_[0]);
        bof_ = true;
        return;
    }
    posHint_ = static_cast<std::size_t>(target);
    SetCurrent(view_[posHint_]);
    // A walk over the rows goes on the same way: a record two rows on is fetched into the cache
    // while this one is worked on.
    const long ahead = target + (n > 0 ? 2 : -2);
    if (ahead >= 0 && ahead < size) PrefetchRecord(view_[static_cast<std::size_t>(ahead)]);
}

void DbfTable::PrefetchRecord(std::uint32_t recNo) const {
    const char* record = Record(recNo);
    for (std::size_t at = 0; at < recordLength_; at += 64)
        __builtin_prefetch(record + at);
    __builtin_prefetch(record + recordLength_ - 1);
}

long DbfTable::RecNo() const {
    return eof_ || cur_ == 0 ? static_cast<long>(recordCount_) + 1 : static_cast<long>(cur_);
}

void DbfTable::Go(long recNo) {
    AutoPost();
    if (recNo >= 1 && recNo <= static_cast<long>(recordCount_)) {
        SetCurrent(static_cast<std::uint32_t>(recNo));
    } else {
        SetEof();
        bof_ = false;
    }
}

long DbfTable::OrderRecNo() const {
    EnsureView();
    if (eof_ || cur_ == 0) return static_cast<long>(view_.size()) + 1;
    return static_cast<long>(CurrentPosition()) + 1;
}

long DbfTable::Count() const {
    EnsureView();
    return static_cast<long>(view_.size());
}

const std::vector<std::uint32_t>& DbfTable::VisibleRecords() const {
    EnsureView();
    return view_.Records();
}

bool DbfTable::Seek(std::string_view key) {
    if (order_ == 0) throw TableError(path_ + ": 인덱스 순서를 고르지 않아 찾을 수 없습니다.");
    AutoPost();
    EnsureView();
    std::size_t p = view_.LowerBoundKey(key);
    bof_ = false;
    if (p < view_.size()) {
        std::string_view k = view_.KeyOf(view_[p]);
        if (k.substr(0, key.size()) == key) {
            posHint_ = p;
            SetCurrent(view_[p]);
            return true;
        }
        if (softSeek_) {
            posHint_ = p;
            SetCurrent(view_[p]);
            return false;
        }
    }
    SetEof();
    return false;
}

// --- changing -----------------------------------------------------------------------------------------

void DbfTable::RefuseWrite(const char* what) const {
    if (closed_) throw TableError(path_ + ": 닫힌 화일이라 " + what + " 수 없습니다.");
    throw TableError(path_ + ": 읽기 전용으로 연 화일이라 " + what + " 수 없습니다.");
}

void DbfTable::RefuseNoRow(const char* what) const {
    throw TableError(path_ + ": 현재 레코드가 없어(화일의 끝) " + what + " 수 없습니다.");
}

void DbfTable::MarkDirty(std::uint32_t recNo) {
    if (!dirtyFlag_[recNo - 1]) {
        dirtyFlag_[recNo - 1] = 1;
        dirty_.push_back(recNo);
    }
}

bool DbfTable::Dirty() const {
    return !dirty_.empty() || headerDirty_;
}

void DbfTable::Append() {
    RequireWritable("레코드를 추가할");
    AutoPost();
    if (recordCount_ == 0xFFFFFFFFu)
        throw TableError(path_ + ": 레코드 수가 한도에 이르러 더 추가할 수 없습니다.");
    data_.append(blank_);
    const std::uint32_t r = ++recordCount_;
    dirtyFlag_.push_back(0);
    natural_.push_back(r);
    visible_.push_back(0);
    for (auto& tag : tags_)
        tag->keys.push_back(MakeKey(*tag, Record(r)));
    MarkDirty(r);
    headerDirty_ = true;
    indexStale_ = indexStale_ || !tags_.empty();
    SetCurrent(r);
    editing_ = true;
    editImage_ = blank_;
}

void DbfTable::Edit() {
    RequireWritable("레코드를 고칠");
    RequireRow("고칠");
    if (!editing_) {
        editImage_.resize(recordLength_); // keeps its buffer from row to row
        std::memcpy(editImage_.data(), Record(cur_), recordLength_);
        editing_ = true;
    }
}

void DbfTable::SetString(std::string_view field, std::string_view value) {
    SetString(FieldHandle(field), value);
}

void DbfTable::SetString(FieldId field, std::string_view value) {
    const DbfField& f = FieldAt(field);
    if (f.type == 'N' || f.type == 'F') {
        double v = 0;
        if (!ParseFieldNumber(value, v))
            throw TableError(Where(cur_, f) + ": \"" + Cp949ToUtf8(value) + "\"은(는) 숫자가 아닙니다.");
        SetDouble(field, v);
        return;
    }
    if (f.type == 'M') throw TableError(Where(cur_, f) + ": 메모 필드에는 기록할 수 없습니다.");
    RequireWritable("레코드를 고칠");
    RequireRow("고칠");
    const std::size_t width = static_cast<std::size_t>(f.width);
    const std::size_t n = Cp949CutLength(value, width);
    const char* now = CurrentImage() + f.offset;
    if ((n == 0 || std::memcmp(now, value.data(), n) == 0) &&
        std::all_of(now + n, now + width, [](char c) { return c == ' '; }))
        return; // the field holds these bytes already
    Edit();
    char* p = editImage_.data() + f.offset;
    std::memcpy(p, value.data(), n);
    std::memset(p + n, ' ', width - n);
}

void DbfTable::SetDouble(std::string_view field, double value) {
    SetDouble(FieldHandle(field), value);
}

void DbfTable::SetDouble(FieldId field, double value) {
    const DbfField& f = FieldAt(field);
    if (f.type != 'N' && f.type != 'F') RefuseNotNumeric(f);
    RequireWritable("레코드를 고칠");
    RequireRow("고칠");
    const std::size_t width = static_cast<std::size_t>(f.width);
    char text[32]; // the header check allows numeric fields of 1 to 20 bytes
    if (width > sizeof text || !FormatFieldNumberInto(value, f.width, f.decimals, text))
        RefuseTooWide(f, value);
    // A value the field holds already begins no edit, so a row whose numbers all come out as they
    // were (most rows of a calculation run again) is neither copied nor posted.
    if (SameBytes(CurrentImage() + f.offset, text, width)) return;
    Edit();
    CopyBytes(editImage_.data() + f.offset, text, width);
}

void DbfTable::RefuseNotNumeric(const DbfField& f) const {
    throw TableError(Where(cur_, f) + ": 숫자 필드가 아닙니다.");
}

void DbfTable::RefuseTooWide(const DbfField& f, double value) const {
    throw TableError(Where(cur_, f) + ": 숫자 " + NumberText(value) + "이(가) 필드에 들어가지 않습니다 (폭 " +
                     std::to_string(f.width) + ", 소수 " + std::to_string(f.decimals) + "자리).");
}

void DbfTable::Post() {
    if (!editing_) return;
    editing_ = false;
    CommitImage(cur_, editImage_);
}

void DbfTable::Cancel() {
    editing_ = false;
}

void DbfTable::Delete() {
    Edit();
    editImage_[0] = '*';
    Post();
}

void DbfTable::Recall() {
    Edit();
    editImage_[0] = ' ';
    Post();
}

void DbfTable::FindWatchedFields() {
    watched_.clear();
    for (const auto& tag : tags_)
        watched_.insert(watched_.end(), tag->key.FieldsUsed().begin(), tag->key.FieldsUsed().end());
    if (hasFilter_) watched_.insert(watched_.end(), filter_.FieldsUsed().begin(), filter_.FieldsUsed().end());
    std::sort(watched_.begin(), watched_.end());
    watched_.erase(std::unique(watched_.begin(), watched_.end()), watched_.end());
}

// Puts a finished record image into the table and moves the record in every order and in or out
// of the visible rows when its key or its visibility changed.
void DbfTable::CommitImage(std::uint32_t r, const std::string& image) {
    char* rec = Record(r);
    if (std::memcmp(rec, image.data(), recordLength_) == 0) return;
    auto fieldChanged = [&](int i) {
        const DbfField& f = layout_.fields[static_cast<std::size_t>(i)];
        return !SameBytes(rec + f.offset, image.data() + f.offset, static_cast<std::size_t>(f.width));
    };
    // Most posts (prices, amounts) change neither the deleted mark nor a field of a key or of the
    // filter: the orders and the visible rows stay as they are.
    if (rec[0] == image[0] && std::none_of(watched_.begin(), watched_.end(), fieldChanged)) {
        std::memcpy(rec, image.data(), recordLength_);
        MarkDirty(r);
        return;
    }
    auto changed = [&](const Expression& e) {
        return std::any_of(e.FieldsUsed().begin(), e.FieldsUsed().end(), fieldChanged);
    };
    std::vector<std::pair<Tag*, std::string>> newKeys;
    for (auto& tag : tags_) {
        if (changed(tag->key)) {
            std::string k = MakeKey(*tag, image.data());
            if (k != tag->keys[r - 1]) newKeys.emplace_back(tag.get(), std::move(k));
        }
    }
    if (r > orderedCount_) {
        // Not in the orders yet: its keys are all there is to keep up to date.
        std::memcpy(rec, image.data(), recordLength_);
        MarkDirty(r);
        for (auto& [tag, key] : newKeys)
            tag->keys[r - 1] = std::move(key);
        return;
    }
    Tag* current = order_ == 0 ? nullptr : tags_[static_cast<std::size_t>(order_ - 1)].get();
    const bool currentKeyChanged =
        current &&
        std::any_of(newKeys.begin(), newKeys.end(), [&](const auto& nk) { return nk.first == current; });

    bool viewTouched = false;
    bool newVisible = false;
    if (viewValid_ && viewGeneration_ != EnvironmentGeneration())
        viewValid_ = false; // the settings changed: the rows are found afresh on the next move
    if (viewValid_) {
        const bool oldVisible = visible_[r - 1] != 0;
        newVisible = oldVisible;
        if (rec[0] != image[0] || (hasFilter_ && changed(filter_))) newVisible = Visible(image.data());
        viewTouched = oldVisible != newVisible || (currentKeyChanged && oldVisible);
        if (viewTouched && oldVisible) view_.Erase(r, view_.KeyOf(r)); // still the old key
    }

    std::memcpy(rec, image.data(), recordLength_);
    MarkDirty(r);
    for (auto& [tag, key] : newKeys) {
        tag->order.Erase(r, tag->keys[r - 1]);
        tag->keys[r - 1] = std::move(key);
        tag->order.Insert(r);
        indexStale_ = true;
    }
    if (viewTouched) {
        if (newVisible) view_.Insert(r);
        visible_[r - 1] = newVisible ? 1 : 0;
    }
}

// --- writing ------------------------------------------------------------------------------------------

void DbfTable::RefuseFlush(const std::string& what, int err) const {
    throw TableError(path_ + ": " + what + ": " + SystemErrorText(err) + ".");
}

void DbfTable::Flush() {
    if (closed_ || !writable_ || memoryOnly_) return;
    const bool journaled = mode_ == DbfOpenMode::Exclusive;
    if (!dirty_.empty() || headerDirty_) {
        if (dirty_.size() > recordCount_ / 8) {
            // Many changed records (a calculation): read them off the flags in record order,
            // cheaper than sorting the list.
            dirty_.clear();
            for (std::uint32_t r = 1; r <= recordCount_; ++r)
                if (dirtyFlag_[r - 1]) dirty_.push_back(r);
        } else {
            std::sort(dirty_.begin(), dirty_.end());
        }
        // Neighbouring records go out in one write; every write holds whole records only. With
        // the table to ourselves, a run also takes the clean records of a short gap between two
        // changed ones: their bytes are the file's already, so writing them again changes nothing,
        // and scattered changes (a calculation that changes every few rows) cost one system call
        // per run instead of one per record. In a shared table another program may have changed a
        // record of the gap meanwhile, so there only the changed records are written.
        const std::uint32_t gap =
            mode_ == DbfOpenMode::Exclusive ? static_cast<std::uint32_t>(kFlushGapBytes / recordLength_) : 0;
        std::vector<Run> runs;
        for (std::size_t i = 0; i < dirty_.size();) {
            std::size_t j = i + 1;
            while (j < dirty_.size() && dirty_[j] - dirty_[j - 1] <= gap + 1)
                ++j;
            runs.push_back({dirty_[i], dirty_[j - 1]});
            i = j;
        }
        std::size_t overwritten = 0;
        for (const Run& run : runs)
            if (run.first <= flushedCount_)
                overwritten += std::size_t(std::min(run.last, flushedCount_) - run.first + 1) * recordLength_;
        StampDbfDate(data_.data());
        PutLe32(data_.data() + kDbfCountOffset, recordCount_);
        if (journaled && replaceable_ && overwritten > data_.size() / 2) {
            // Most of the file changes: the whole table is written anew and renamed into place,
            // after a changed note.
            const char* failed = "변경한 레코드를 저장하지 못했습니다 (화일은 그대로입니다)";
            if (!journal_->NoteWritten(note_)) CommitNoteAlone(failed);
            ReplaceFile(data_, failed);
        } else {
            WriteInPlace(runs, journaled);
        }
        for (std::uint32_t r : dirty_)
            dirtyFlag_[r - 1] = 0;
        dirty_.clear();
        headerDirty_ = false;
        flushedCount_ = recordCount_;
    }
    // A note that no record went with waits in memory for its first records; a note on disk is
    // kept up to date (a finished work takes its part off).
    if (journaled && !journal_->NoteWritten(note_) && journal_->HoldsNote()) {
        try {
            journal_->WriteNote(note_);
        } catch (const std::system_error& e) {
            throw TableError(path_ + ": 작업 메모를 저장하지 못했습니다. " + std::string(e.what()) + ".");
        }
    }
    if (indexStale_) {
        if (!tags_.empty() && tableType_ == 2) WriteIndex();
        indexStale_ = false;
    }
}

// The runs written where they stand, the records the file holds already through the journal
// first: once it is on disk, the table may be written in any order and cut anywhere.
void DbfTable::WriteInPlace(const std::vector<Run>& runs, bool journaled) {
    bool journalWritten = false;
    if (journaled) {
        journal_->Begin(JournalIdentity());
        for (const Run& run : runs)
            if (run.first <= flushedCount_) {
                const std::uint32_t last = std::min(run.last, flushedCount_);
                journal_->Add(static_cast<std::uint64_t>(OffsetOf(run.first)), Record(run.first),
                              std::size_t(last - run.first + 1) * recordLength_);
            }
        // A changed note goes with the first records written while it stands.
        if (!journal_->Empty() || (!runs.empty() && !journal_->NoteWritten(note_))) {
            try {
                journal_->Commit(note_);
            } catch (const std::system_error& e) {
                throw TableError(path_ + ": 변경한 레코드를 저장하지 못했습니다 (화일은 그대로입니다). " +
                                 e.what() + ".");
            }
            journalWritten = true;
        }
    }
    for (const Run& run : runs) {
        try {
            WriteAllAt(fd_.Get(), Record(run.first), std::size_t(run.last - run.first + 1) * recordLength_,
                       OffsetOf(run.first));
        } catch (const std::system_error& e) {
            RefuseFlush("레코드 " + std::to_string(run.first) +
                            (run.last != run.first ? "~" + std::to_string(run.last) : std::string()) +
                            "을(를) 저장하지 못했습니다",
                        e.code().value());
        }
    }
    if (recordCount_ != flushedCount_) {
        const char eof = static_cast<char>(kDbfEofByte);
        try {
            WriteAllAt(fd_.Get(), &eof, 1, OffsetOf(recordCount_ + 1));
        } catch (const std::system_error& e) {
            RefuseFlush("화일 끝 표시를 저장하지 못했습니다", e.code().value());
        }
        // The new records are on disk before the header counts them.
        if (::fdatasync(fd_.Get()) != 0)
            RefuseFlush("추가한 레코드를 디스크에 기록하지 못했습니다", errno);
    }
    try {
        WriteAllAt(fd_.Get(), data_.data() + kDbfDateOffset, 7, kDbfDateOffset); // date and record count
    } catch (const std::system_error& e) {
        RefuseFlush("화일 머리(날짜, 레코드 수)를 저장하지 못했습니다", e.code().value());
    }
    if (::fsync(fd_.Get()) != 0) RefuseFlush("화일을 디스크에 기록하지 못했습니다", errno);
    if (journalWritten) journal_->Retire();
}

// A changed note on disk (synced) before a flush that needs no journal of records.
void DbfTable::CommitNoteAlone(const char* failed) {
    journal_->Begin(JournalIdentity());
    try {
        journal_->Commit(note_);
    } catch (const std::system_error& e) {
        throw TableError(path_ + ": " + failed + ". " + e.what() + ".");
    }
    journal_->Retire();
}

// Writes image (header and records) and the end mark as a new file, flushes it and renames it over
// the table; the old file stays whole until then. The new file is locked before it takes the
// table's name, through a second descriptor of the same open, so the table is never without its
// lock. No journal of the old file may outlive it: its records lie elsewhere in the new one.
void DbfTable::ReplaceFile(const std::string& image, const std::string& failed) {
    UniqueFd keep;
    {
        AtomicFileWriter writer(path_);
        keep.Reset(::fcntl(writer.fd(), F_DUPFD_CLOEXEC, 0));
        if (!keep) RefuseFlush(failed, errno);
        try {
            if (!TryLockFile(keep.Get(), LockKind::Exclusive))
                throw TableError(path_ + ": " + failed + ": 새 화일을 잠그지 못했습니다.");
            writer.Write(image);
            const char eof = static_cast<char>(kDbfEofByte);
            writer.Write(&eof, 1);
            journal_->Discard();
            writer.Commit();
        } catch (const std::system_error& e) {
            RefuseFlush(failed, e.code().value());
        }
    }
    fd_ = std::move(keep);
    struct stat st;
    inode_ = ::fstat(fd_.Get(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
}

void DbfTable::SetWorkNote(std::string note) {
    RequireWritable("작업 메모를 기록할");
    if (note.size() > kJournalNoteMax)
        throw TableError(path_ + ": 작업 메모가 너무 깁니다 (" + std::to_string(note.size()) + "바이트).");
    note_ = std::move(note);
}

// --- the journal --------------------------------------------------------------------------------------

JournalTable DbfTable::JournalIdentity() const {
    return {inode_, static_cast<std::uint32_t>(headerLength_), static_cast<std::uint32_t>(recordLength_),
            flushedCount_};
}

// Whether a journal was written for this very file and every range lies in its records.
bool DbfTable::JournalFits(const JournalContent& journal) const {
    struct stat st;
    char head[12];
    if (::fstat(fd_.Get(), &st) != 0 || static_cast<std::uint64_t>(st.st_ino) != journal.table.inode ||
        ::pread(fd_.Get(), head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
        return false;
    const std::uint32_t count = GetLe32(head + 4);
    const std::uint64_t hl = journal.table.headerLength, rl = journal.table.recordLength;
    if (GetLe16(head + 8) != hl || GetLe16(head + 10) != rl || rl == 0 || count < journal.table.recordCount)
        return false;
    const std::uint64_t end = hl + std::uint64_t(journal.table.recordCount) * rl;
    if (static_cast<std::uint64_t>(st.st_size) < end) return false;
    for (const JournalRange& r : journal.ranges)
        if (r.offset < hl || r.offset > end || r.bytes.size() > end - r.offset || (r.offset - hl) % rl != 0 ||
            r.bytes.size() % rl != 0)
            return false;
    return true;
}

// A flush that an earlier run did not finish is finished here, before the table is read: each
// record of its journal is written again whole. A table that cannot be written now (read-only, or
// shared with another reader) takes the journal's records in memory only and stays read-only, so
// nothing is written over them before they are in the file.
void DbfTable::RecoverFromJournal() {
    journal_ = std::make_unique<DbfJournal>(path_);
    struct stat st;
    inode_ = ::fstat(fd_.Get(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
    // A table reached through a symbolic link, or with a second name, would lose the link to a
    // new file renamed into place: such a table is always written where it stands.
    struct stat link;
    replaceable_ = ::lstat(path_.c_str(), &link) == 0 && S_ISREG(link.st_mode) && link.st_nlink == 1;
    JournalContent journal = journal_->Read();
    note_ = journal.note;
    const bool fits = journal.complete && JournalFits(journal);
    const bool mine = mode_ == DbfOpenMode::Exclusive || (mode_ == DbfOpenMode::Shared && writable_ && fits &&
                                                          TryLockFile(fd_.Get(), LockKind::Exclusive));
    if (!mine) {
        if (fits) {
            unapplied_ = std::move(journal);
            writable_ = false;
        }
        return;
    }
    if (fits) {
        for (const JournalRange& r : journal.ranges) {
            try {
                WriteAllAt(fd_.Get(), r.bytes.data(), r.bytes.size(), static_cast<long long>(r.offset));
            } catch (const std::system_error& e) {
                RefuseFlush("중단되었던 저장을 마치지 못했습니다", e.code().value());
            }
        }
        if (::fsync(fd_.Get()) != 0)
            RefuseFlush("중단되었던 저장을 마치지 못했습니다", errno);
    }
    try {
        journal_->Recovered(note_);
    } catch (const std::system_error& e) {
        throw TableError(path_ + ": " + e.what() + ".");
    }
    if (mode_ == DbfOpenMode::Shared) TryLockFile(fd_.Get(), LockKind::Shared); // back to sharing it
}

void DbfTable::ApplyJournalInMemory() {
    for (const JournalRange& r : unapplied_.ranges)
        if (r.offset + r.bytes.size() <= data_.size())
            std::memcpy(data_.data() + r.offset, r.bytes.data(), r.bytes.size());
    unapplied_ = JournalContent();
}

void DbfTable::WriteIndex() {
    EnsureOrders();
    std::vector<CdxTagSource> sources;
    for (const auto& tag : tags_)
        sources.push_back({tag->name, tag->expression, tag->keyLength, &tag->order.Records(), &tag->keys});
    WriteFileAtomically(indexPath_, BuildCdx(sources, recordCount_));
}

void DbfTable::Pack() {
    RequireWritable("삭제 표시된 레코드를 지울");
    if (memoryOnly_) throw TableError(path_ + ": 메모리 안의 사본은 화일에 쓰지 않으므로 지울(pack) 수 없습니다.");
    if (mode_ != DbfOpenMode::Exclusive)
        throw TableError(path_ + ": 삭제 표시된 레코드를 지우려면(pack) 화일을 혼자 열어야 합니다.");
    AutoPost();
    std::uint32_t kept = 0;
    for (std::uint32_t r = 1; r <= recordCount_; ++r)
        if (Record(r)[0] != '*') ++kept;
    if (kept == recordCount_) {
        headerDirty_ = headerDirty_ || recordCount_ != flushedCount_; // a count put right at open
        Flush(); // nothing to remove
        return;
    }
    std::string bytes;
    bytes.reserve(headerLength_ + std::size_t(kept) * recordLength_ + 1);
    bytes.append(data_, 0, headerLength_);
    StampDbfDate(bytes.data());
    PutLe32(bytes.data() + kDbfCountOffset, kept);
    for (std::uint32_t r = 1; r <= recordCount_; ++r)
        if (Record(r)[0] != '*') bytes.append(Record(r), recordLength_);
    ReplaceFile(bytes, "삭제 표시된 레코드를 지운 화일을 저장하지 못했습니다");

    data_ = std::move(bytes);
    recordCount_ = kept;
    flushedCount_ = kept;
    dirty_.clear();
    dirtyFlag_.assign(recordCount_, 0);
    headerDirty_ = false;
    natural_.resize(recordCount_);
    for (std::uint32_t r = 1; r <= recordCount_; ++r)
        natural_[r - 1] = r;
    orderedCount_ = recordCount_;
    for (auto& tag : tags_)
        BuildTag(*tag);
    viewValid_ = false;
    indexStale_ = !tags_.empty();
    Flush();
    GoTop();
}

} // namespace zel
