// The bytes of one report table (BidRpt1.DBF .. BidRpt4.DBF), built in memory line by line and
// written whole. A report table is ours alone and always made new, so it is not posted record by
// record through the table engine: the finished file goes to disk in one write under a temporary
// name and is renamed into place, so a crash or a full disk leaves no half report behind.
//
// The file is the one the engine makes for the same declarations and appends: a FoxPro 2.x table
// (version 0x03, code-page mark 0x79, today's date, the record count), blank-padded records with the
// deleted flag blank, numbers right-aligned with the field's decimals, and the end-of-file mark.
#pragma once

#include "data/dbf_header.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// The fields of the report tables, in file order. BidRpt1-3 have no material, labour and expense
// fields (Ma0 .. Eq).
enum class ReportField { Des, Size, Qqty, Qunit, Ma0, Ma, La0, La, Eq0, Eq, Pric, Cost, Bigo, Page };

// The declarations of a report table: 8 fields, or 14 with the split.
std::vector<DbfField> ReportTableFields(bool split);

class ReportTableImage {
public:
    // path: the file it will be written to, named in errors.
    ReportTableImage(bool split, std::string path);

    // Room for this many lines, so appending does not move the bytes built so far.
    void Reserve(long lines);
    // Appends a blank line and makes it the current one.
    void AppendLine();
    // Text fields: indent blanks and the CP949 bytes, cut to the field without splitting a
    // double-byte character and padded with blanks.
    void SetText(ReportField field, std::string_view cp949, int indent = 0);
    // Number fields: as the engine writes them (rounded half away from zero at the field's
    // decimals). A number too wide for its field throws TableError naming the field and the line.
    void SetNumber(ReportField field, double value);

    long Lines() const { return static_cast<long>(count_); }
    const std::string& Path() const { return path_; }

    // The whole file: header with the record count, the records, the end-of-file mark.
    std::string Finish();

private:
    const DbfField& Field(ReportField field) const;
    char* Current();

    std::string path_;
    std::vector<DbfField> fields_;
    std::vector<int> index_; // ReportField -> position in fields_, -1 when the table has none
    std::string bytes_;
    std::size_t headerLength_ = 0;
    std::size_t recordLength_ = 0;
    std::uint32_t count_ = 0;
};

} // namespace zel
