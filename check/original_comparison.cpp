/*
 * Compares a bid's bill and BID.MEM with the copies kept in the original folder and appends what
 * differs as findings. CompareWithOriginal reads the kept pair and hands both tables to
 * RowComparison. It then compares the BID.MEM variables. A missing or damaged original gives a
 * warning, and the comparison it blocks is skipped. RowComparison sorts the undeleted rows of each
 * table by F_PART and F_SEQ and merges the two lists. Rows with the same key have their fields
 * compared, and leftover removed and added rows are paired by their identity texts to report
 * moves. Variables are matched by upper-cased name after trimming, and the values every save
 * writes are excused.
 */
#include "check/original_comparison.h"

#include "base/ascii_case.h"
#include "base/file_read.h"
#include "base/text_trim.h"
#include "bill/row_kind.h"
#include "check/check_text.h"
#include "data/dbf_error.h"
#include "data/dbf_number.h"
#include "data/dbf_table.h"
#include "data/file_routines.h"
#include "data/kept_files.h"
#include "data/mem_file.h"
#include "data/system_error_text.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string_view>
#include <unordered_map>

namespace zel {

namespace {

// What the program itself writes into a row: the unit prices and amounts, and the next level that
// start-up keeps. F_PART and F_SEQ are the row's key.
constexpr std::string_view kNotCompared[] = {"F_PRIC", "F_COST", "F_MA0",  "F_LA0",  "F_EQ0", "F_MA",
                                             "F_LA",   "F_EQ",   "F_NLVL", "F_PART", "F_SEQ"};
// The texts that make a row the same row when its key changed (a moved row).
constexpr std::string_view kIdentity[] = {"F_LVL", "F_DES", "F_SIZE", "F_BIGO", "F_REMK", "F_CODE", "F_3SW"};

// Raw bytes of one field in a record, taken from the descriptor's offset and width; substr throws
// only when the offset lies past the end, and a shorter record gives a shorter slice.
std::string_view Slice(std::string_view record, const DbfField& f) {
    return record.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

// N and F fields are read as numbers; every other type is compared as text.
bool IsNumber(const DbfField& f) {
    return f.type == 'N' || f.type == 'F';
}

// A field that does not parse reads as 0, so a blank number and a zero are not told apart here.
double NumberOf(std::string_view bytes) {
    double v = 0;
    return ParseFieldNumber(bytes, v) ? v : 0;
}

// A field of both tables.
struct FieldPair {
    // Upper-cased, the form matched against kIdentity and kNotCompared and looked up by FieldOf.
    std::string name;
    // Points into the original table's field list and is valid only while that table lives; bill
    // points into the bill's list the same way.
    const DbfField* original;
    const DbfField* bill;
};

// One undeleted row: its key, plus the record number used to read its bytes again.
struct RowRef {
    std::string part; // part code without trailing blanks
    // F_SEQ rounded to the nearest integer, so a stored 3.4 and a stored 3 share a key.
    long long seq;
    // 1-based record number in the row's own table.
    long rec;
};

// Part, then seq, then record number; the record tiebreak keeps rows of one key in record order,
// so the merge in Run pairs duplicate keys first with first.
bool KeyLess(const RowRef& a, const RowRef& b) {
    if (a.part != b.part) return a.part < b.part;
    if (a.seq != b.seq) return a.seq < b.seq;
    return a.rec < b.rec;
}

// Ignores rec, unlike KeyLess; Run needs both to tell equal keys apart from ordered ones.
bool SameKey(const RowRef& a, const RowRef& b) {
    return a.part == b.part && a.seq == b.seq;
}

// The rows of a table not marked as deleted, in key order (record order within one key).
std::vector<RowRef> RowsOf(const DbfTable& t) {
    const DbfField& part = t.FieldAt("F_PART");
    const DbfField& seq = t.FieldAt("F_SEQ");
    std::vector<RowRef> rows;
    rows.reserve(static_cast<std::size_t>(t.RecCount()));
    for (long rec = 1; rec <= t.RecCount(); ++rec) {
        const std::string_view r = t.RecordBytes(rec);
        // A leading '*' is the dBASE deletion mark; deleted rows take no part in the comparison.
        if (r[0] == '*') continue;
        // Trailing blanks and NULs are cut from the part code, so "U1  " and "U1" make the same
        // key.
        rows.push_back({std::string(TrimRight(Slice(r, part), TrimRule::BlanksAndNuls)),
                        static_cast<long long>(std::llround(NumberOf(Slice(r, seq)))), rec});
    }
    // A bill is mostly stored in key order already: checked in one pass before sorting.
    if (!std::is_sorted(rows.begin(), rows.end(), KeyLess)) std::sort(rows.begin(), rows.end(), KeyLess);
    return rows;
}

// Equal bytes match at once; two numeric fields that both parse match by value, so the same number
// stored at different widths still matches; anything else matches after trailing blanks and NULs
// are cut.
bool SameStored(const FieldPair& f, std::string_view a, std::string_view b) {
    if (a == b) return true; // nearly every field of nearly every row: no number to read
    if (IsNumber(*f.original) && IsNumber(*f.bill)) {
        double x = 0, y = 0;
        // If either side fails to parse, the text comparison below decides.
        if (ParseFieldNumber(a, x) && ParseFieldNumber(b, y)) return x == y;
    }
    return TrimRight(a, TrimRule::BlanksAndNuls) == TrimRight(b, TrimRule::BlanksAndNuls);
}

// Keeps references to both tables and to the caller's findings; build it and call Run once. des_,
// qqty_ and tqty_ point into compared_, so compared_ must not grow after the constructor.
class RowComparison {
public:
    RowComparison(const DbfTable& original, const DbfTable& bill, std::vector<Finding>& findings)
        : original_(original), bill_(bill), findings_(findings) {
        // Only fields present in both tables are used; a field that only the bill has is never
        // looked at.
        for (const DbfField& f : original.Fields()) {
            const int at = bill.FieldIndex(f.name);
            if (at < 0) continue; // a field the bill no longer has (an earlier layout's)
            const DbfField* mine = &bill.Fields()[static_cast<std::size_t>(at)];
            // Upper-casing before the list lookups makes a field name stored in lower case count
            // all the same.
            const std::string name = AsciiUpper(f.name);
            // A field can land in both lists; F_LVL, for one, is an identity text and is also
            // compared.
            if (std::find(std::begin(kIdentity), std::end(kIdentity), name) != std::end(kIdentity))
                identity_.push_back({name, &f, mine});
            if (std::find(std::begin(kNotCompared), std::end(kNotCompared), name) == std::end(kNotCompared))
                compared_.push_back({name, &f, mine});
        }
        // Looked up only after the loop, once compared_ has stopped growing; each pointer is null
        // when either table lacks the field.
        des_ = FieldOf("F_DES");
        qqty_ = FieldOf("F_QQTY");
        tqty_ = FieldOf("F_TQTY");
        // Taken from the bill alone because GroupRow judges the bill's row; F_NLVL is needed for
        // that even though it is never compared.
        lvl_ = bill.FieldIndex("F_LVL") >= 0 ? &bill.FieldAt("F_LVL") : nullptr;
        nlvl_ = bill.FieldIndex("F_NLVL") >= 0 ? &bill.FieldAt("F_NLVL") : nullptr;
        sw3_ = bill.FieldIndex("F_3SW") >= 0 ? &bill.FieldAt("F_3SW") : nullptr;
        billQqty_ = bill.FieldIndex("F_QQTY") >= 0 ? &bill.FieldAt("F_QQTY") : nullptr;
    }

    // Walks both key-ordered lists at once, collects unmatched rows on each side, and then turns
    // pairs of removed and added rows with the same texts into moves.
    void Run() {
        const std::vector<RowRef> was = RowsOf(original_);
        const std::vector<RowRef> now = RowsOf(bill_);
        std::vector<const RowRef*> removed, added;
        std::size_t i = 0, j = 0;
        while (i < was.size() || j < now.size()) {
            // The original's row is removed when the bill is used up or its key sorts first;
            // SameKey is tested before KeyLess because KeyLess would order two rows of one key by
            // record number.
            if (j == now.size() || (i < was.size() && !SameKey(was[i], now[j]) && KeyLess(was[i], now[j]))) {
                removed.push_back(&was[i++]);
            } else if (i == was.size() || !SameKey(was[i], now[j])) {
                added.push_back(&now[j++]);
            } else {
                // Same key on both sides: compare the fields in place and advance both lists.
                CompareFields(was[i++], now[j++]);
            }
        }
        // A removed row whose texts stand again under another key was moved there.
        std::unordered_multimap<std::string, const RowRef*> gone;
        for (const RowRef* r : removed) {
            // Read with the original's field offsets, since the two layouts may place the fields
            // differently.
            const std::string id = Identity(original_.RecordBytes(r->rec), true);
            // A row with a blank F_DES gives an empty identity and so can never count as moved.
            if (!id.empty()) gone.emplace(id, r);
        }
        std::vector<const RowRef*> moved;
        for (const RowRef* r : added) {
            const std::string id = Identity(bill_.RecordBytes(r->rec), false);
            // The multimap lets several removed rows with the same texts be claimed one each, in
            // the order find hands them out.
            auto it = id.empty() ? gone.end() : gone.find(id);
            if (it == gone.end()) {
                Add(*r, r->rec, "",
                    "원본에 없는 행입니다: \"" + Description(bill_, des_ ? des_->bill : nullptr, *r) + "\"");
                continue;
            }
            const RowRef& from = *it->second;
            // Erased so that each removed row is claimed by at most one added row.
            gone.erase(it);
            moved.push_back(&from);
            Add(*r, r->rec, "",
                "원본의 " + from.part + " " + std::to_string(from.seq) + "번 행이 옮겨졌습니다: \"" +
                    Description(bill_, des_ ? des_->bill : nullptr, *r) + "\"");
            // A moved row still has its fields compared against the row it came from.
            CompareFields(from, *r);
        }
        // Only the removed rows that no added row claimed are left; they get record 0 because the
        // row is no longer in the bill.
        for (const RowRef* r : removed) {
            if (std::find(moved.begin(), moved.end(), r) != moved.end()) continue;
            Add(*r, 0, "",
                "원본에 있는 행이 없습니다: \"" +
                    Description(original_, des_ ? des_->original : nullptr, *r) + "\"");
        }
    }

private:
    const FieldPair* FieldOf(std::string_view name) const {
        for (const FieldPair& f : compared_)
            if (f.name == name) return &f;
        return nullptr;
    }

    // Joins the trimmed identity fields with a 0x1F separator, so "AB"+"C" and "A"+"BC" give
    // different texts; the fields follow the original's field order on both sides.
    std::string Identity(std::string_view record, bool ofOriginal) const {
        std::string id;
        bool described = false;
        for (const FieldPair& f : identity_) {
            const std::string_view v =
                TrimRight(Slice(record, ofOriginal ? *f.original : *f.bill), TrimRule::BlanksAndNuls);
            if (f.name == "F_DES" && !v.empty()) described = true;
            id.append(v);
            id += '\x1f';
        }
        // No description, no identity: the empty string keeps the row out of the move matching.
        return described ? id : std::string();
    }

    // Empty when the tables have no common F_DES.
    static std::string Description(const DbfTable& t, const DbfField* des, const RowRef& r) {
        return des ? ShownValue(Slice(t.RecordBytes(r.rec), *des), false) : std::string();
    }

    // Every row finding of this comparison is an error; seq is narrowed to long for the Finding.
    void Add(const RowRef& row, long rec, std::string field, std::string message) {
        findings_.push_back({FindingLevel::Error, row.part, static_cast<long>(row.seq), rec, std::move(field),
                             std::move(message)});
    }

    // Whether the bill's row is a group row as start-up and the calculation see it.
    bool GroupRow(std::string_view now) const {
        // Without F_LVL, F_NLVL or F_QQTY in the bill no row counts as a group row, and the group
        // allowances never apply.
        if (!lvl_ || !nlvl_ || !billQqty_) return false;
        const int kind = RowKindOf(Slice(now, *lvl_), Slice(now, *nlvl_), sw3_ ? Slice(now, *sw3_) : "",
                                   NumberOf(Slice(now, *billQqty_)));
        return kind == kKindGroup || kind == kKindFixedGroup;
    }

    // On a group row start-up sets F_QQTY to F_TQTY, and the calculation sets F_TQTY to 0 and
    // clears F_QUNIT: values those rules give from the handed-out row are no change.
    bool AllowedOnGroupRow(const FieldPair& f, std::string_view was, std::string_view now) const {
        // On a group row a changed F_QUNIT is excused only when it is now blank.
        if (f.name == "F_QUNIT") return TrimRight(now, TrimRule::BlanksAndNuls).empty();
        if (f.name != "F_QQTY" && f.name != "F_TQTY") return false;
        double value = 0;
        if (!ParseFieldNumber(now, value)) return false;
        // A zero F_QQTY or F_TQTY is excused on a group row.
        if (value == 0) return true;
        // F_QQTY may also equal the original row's F_TQTY: an original F_TQTY of 12 excuses a bill
        // F_QQTY of 12.
        return f.name == "F_QQTY" && tqty_ && value == NumberOf(Slice(was, *tqty_->original));
    }

    // Compares every field in compared_ for one row pair; the row kind is worked out at most once
    // per row, and only when a quantity or F_QUNIT field differs.
    void CompareFields(const RowRef& from, const RowRef& to) {
        const std::string_view was = original_.RecordBytes(from.rec);
        const std::string_view now = bill_.RecordBytes(to.rec);
        bool group = false, groupKnown = false;
        for (const FieldPair& f : compared_) {
            const std::string_view a = Slice(was, *f.original), b = Slice(now, *f.bill);
            if (SameStored(f, a, b)) continue;
            // Comparing pointers is enough because qqty_ and tqty_ point into compared_ itself.
            if (&f == qqty_ || &f == tqty_ || f.name == "F_QUNIT") {
                if (!groupKnown) {
                    group = GroupRow(now);
                    groupKnown = true;
                }
                if (group && AllowedOnGroupRow(f, was, b)) continue;
            }
            // The finding carries the bill row's key and record, so a moved row is reported where
            // it now stands.
            Add(to, to.rec, f.name,
                FieldCaption(f.name) + "이(가) 원본과 다릅니다: 원본 \"" +
                    ShownValue(a, IsNumber(*f.original)) + "\", 현재 \"" + ShownValue(b, IsNumber(*f.bill)) +
                    "\"");
        }
    }

    const DbfTable& original_;
    const DbfTable& bill_;
    std::vector<Finding>& findings_;
    // Filled only in the constructor; keeping their size fixed is what keeps the FieldPair
    // pointers valid.
    std::vector<FieldPair> compared_, identity_;
    const FieldPair* des_ = nullptr;
    const FieldPair* qqty_ = nullptr;
    const FieldPair* tqty_ = nullptr;
    const DbfField* lvl_ = nullptr;
    const DbfField* nlvl_ = nullptr;
    const DbfField* sw3_ = nullptr;
    const DbfField* billQqty_ = nullptr;
};

// The variables of a file by upper-cased name, values without surrounding blanks (the project
// information dialog shows them trimmed and saves what it shows).
std::map<std::string, std::string> VariablesOf(const std::vector<MemVar>& vars) {
    // emplace keeps the first of two variables whose names differ only in case.
    std::map<std::string, std::string> values;
    for (const MemVar& v : vars)
        values.emplace(AsciiUpper(v.name), std::string(Trim(v.value, TrimRule::Controls)));
    return values;
}

// What every save of BID.MEM (a calculation, the project information) writes whatever the
// handed-out file held: such a value is no change.
bool WrittenBySave(const std::string& name, const std::string& value) {
    // These four count as written by a save only when the bid's value is 0; any other value is
    // compared.
    if (name == "CMN_MAXD" || name == "CMN_MRG" || name == "CMN_PRT" || name == "CMN_TOP")
        return value == "0";
    // An empty CMN_WRIT is excused in the same way; only the bid's value is checked, so these
    // values pass whatever the original held.
    return name == "CMN_WRIT" && value.empty();
}

// The total is checked against the bill; company name and representative are the bidder's to fill in.
bool NotCompared(const std::string& name) {
    // These names are never compared, whatever they hold.
    return name == "CMN_IPMT" || name == "CMN_COMP" || name == "CMN_CONA";
}

// A warning about the bid as a whole: no part, seq, record or field.
void Warn(std::vector<Finding>& findings, std::string message) {
    findings.push_back({FindingLevel::Warning, "", 0, 0, "", std::move(message)});
}

} // namespace

void CompareRowsWithOriginal(const DbfTable& original, const DbfTable& bill, std::vector<Finding>& findings) {
    RowComparison(original, bill, findings).Run();
}

void CompareMemWithOriginal(const std::string& originalMem, const std::string& mem,
                            std::vector<Finding>& findings) {
    const std::map<std::string, std::string> was = VariablesOf(ParseMemFile(originalMem));
    const std::map<std::string, std::string> now = VariablesOf(ParseMemFile(mem));
    // A name that only one file holds pairs with an empty string, so a dropped variable shows as
    // changed to empty unless WrittenBySave excuses that empty value (CMN_WRIT).
    std::map<std::string, std::pair<std::string, std::string>> both;
    for (const auto& [name, value] : was)
        both[name].first = value;
    for (const auto& [name, value] : now)
        both[name].second = value;
    // The map keeps names sorted, so these findings come in name order.
    for (const auto& [name, values] : both) {
        const auto& [a, b] = values;
        if (NotCompared(name) || a == b || WrittenBySave(name, b)) continue;
        findings.push_back({FindingLevel::Error, "", 0, 0, name,
                            "BID.MEM의 " + FieldCaption(name) + "이(가) 원본과 다릅니다: 원본 \"" +
                                ShownValue(a, false) + "\", 현재 \"" + ShownValue(b, false) + "\""});
    }
}

void CompareWithOriginal(const std::string& dataDir, const DbfTable& bill, std::vector<Finding>& findings) {
    const std::string folder = OriginalFolder(dataDir);
    const KeptPair original = ReadKeptPair(folder, false);
    // A kept pair that is not whole is either missing or damaged; the two are told apart by
    // whether the folder resolves at all.
    if (!original.Whole()) {
        const bool missing = ResolvePathNoCase(folder).empty();
        Warn(findings, missing ? "배포된 원본 내역(" + folder + ")이 없어 원본과 비교하지 못했습니다."
                               : "배포된 원본 내역(" + folder +
                                     ")이 손상되어 원본과 비교하지 못했습니다: " + original.damage + ".");
        // With no usable original, neither the rows nor BID.MEM are compared.
        return;
    }
    try {
        // The table is local to the try block, so it goes out of scope before BID.MEM is looked
        // at.
        const DbfTable table(ResolvePathNoCase(folder + "/BID.DBF"), DbfOpenMode::ReadOnly, 2, false);
        CompareRowsWithOriginal(table, bill, findings);
    } catch (const std::exception& e) {
        Warn(findings,
             "배포된 원본 내역의 BID.DBF를 읽지 못해 행을 비교하지 못했습니다: " + std::string(e.what()));
    }
    std::string problem;
    // Parsed here only to get the problem text; CompareMemWithOriginal parses the bytes again.
    ParseMemFile(original.files.mem, &problem);
    if (!problem.empty()) {
        Warn(findings, "배포된 원본 내역의 BID.MEM이 손상되어 BID.MEM을 비교하지 못했습니다: " + problem);
        return;
    }
    // The bid's own BID.MEM is read from the data directory, and failing to read it is an error
    // rather than a warning.
    const FileBytes mem = ReadWholeFile(ResolvePathNoCase(dataDir + "/BID.MEM"));
    if (!mem.Whole()) {
        findings.push_back({FindingLevel::Error, "", 0, 0, "",
                            dataDir + "/BID.MEM을 읽지 못했습니다: " + SystemErrorText(mem.error)});
        return;
    }
    CompareMemWithOriginal(original.files.mem, mem.bytes, findings);
}

} // namespace zel
