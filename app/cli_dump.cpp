// zelbid-cli dump FILE.DBF [--order EXPR] [--filter EXPR] [--format tsv|csv|json]: the visible rows
// of a DBF table (rows marked as deleted hidden) as UTF-8 text: a header with RECNO and the field
// names, then one row per record with its record number and each field as stored, trailing blanks
// removed. tsv (the default) separates fields by tabs and escapes tab, line feed, carriage return
// and backslash in the texts; csv writes RFC 4180 lines; json writes an array with one object per
// row, numeric fields as numbers (null when blank), logical fields as true, false or null.
// --order walks the rows in the order of a key expression, built in memory (equal keys by record
// number); --filter applies a query expression under the exact-comparison rule. The table is
// opened read-only under a shared lock and its index is neither read nor written.
#include "app/cli_commands.h"
#include "app/cli_output.h"
#include "base/record_formats.h"
#include "base/text_trim.h"
#include "data/code_page.h"
#include "data/dbf_environment.h"
#include "data/dbf_table.h"
#include "data/file_routines.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace zel::cli {

namespace {

enum class DumpFormat { Tsv, Csv, Json };

DumpFormat FormatOption(const ParsedArgs& args) {
    const std::string format = args.Value("--format").value_or("tsv");
    if (format == "tsv") return DumpFormat::Tsv;
    if (format == "csv") return DumpFormat::Csv;
    if (format == "json") return DumpFormat::Json;
    throw UsageError("--format 옵션의 값은 tsv, csv, json 가운데 하나입니다: \"" + format + "\"");
}

// Errors of the engine may hold line breaks (an invalid expression); the CLI prints one line.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "zelbid-cli dump: %s\n", OneLine(what).c_str());
    return 1;
}

// A logical field's value in JSON.
std::string JsonLogical(const std::string& stored) {
    const char c = stored.empty() ? ' ' : stored[0];
    if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return "true";
    if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "false";
    return "null";
}

// Writes the rows in one format: the header and the separators around rows and fields.
class RowWriter {
public:
    explicit RowWriter(DumpFormat format) : format_(format) {}

    void Begin(const std::vector<DbfField>& fields) {
        if (format_ == DumpFormat::Json) {
            out_ = "[\n";
            return;
        }
        out_ = "RECNO";
        for (const DbfField& f : fields)
            out_ += Separator() + (format_ == DumpFormat::Csv ? CsvField(f.name) : TsvEscape(f.name));
        out_ += LineEnd();
    }

    // One row: its record number and the fields' texts (UTF-8, trailing blanks removed).
    void Row(long recNo, const std::vector<DbfField>& fields, const std::vector<std::string>& values) {
        if (format_ == DumpFormat::Json) {
            out_ += rows_ ? ",\n{" : "{";
            out_ += "\"RECNO\":" + std::to_string(recNo);
            for (std::size_t i = 0; i < fields.size(); ++i)
                out_ += "," + JsonString(fields[i].name) + ":" + JsonValue(fields[i], values[i]);
            out_ += "}";
        } else {
            out_ += std::to_string(recNo);
            for (const std::string& v : values)
                out_ += Separator() + (format_ == DumpFormat::Csv ? CsvField(v) : TsvEscape(v));
            out_ += LineEnd();
        }
        ++rows_;
    }

    void End() {
        if (format_ == DumpFormat::Json)
            out_ += rows_ ? "\n]\n" : "]\n";
    }

    // Writes what has gathered once it is large (or always); false when standard output failed.
    bool Flush(bool always) {
        if (!always && out_.size() < (1 << 16)) return true;
        const bool written = WriteStandardOutput(out_);
        out_.clear();
        return written;
    }

private:
    static std::string JsonValue(const DbfField& field, const std::string& value) {
        if (field.type == 'N' || field.type == 'F') {
            if (Trim(value, TrimRule::BlanksAndNuls).empty()) return "null";
            // A number the field cannot hold ("****") is shown as stored.
            return JsonNumber(value).value_or(JsonString(value));
        }
        if (field.type == 'L') return JsonLogical(value);
        return JsonString(value);
    }
    const char* Separator() const { return format_ == DumpFormat::Csv ? "," : "\t"; }
    const char* LineEnd() const { return format_ == DumpFormat::Csv ? "\r\n" : "\n"; }

    DumpFormat format_;
    std::string out_;
    long rows_ = 0;
};

} // namespace

int RunDump(const ParsedArgs& args) {
    ExpectOperands(args, 1, 1, "FILE.DBF");
    const DumpFormat format = FormatOption(args);
    const std::string& file = args.operands[0];
    std::string path = ResolvePathNoCase(file);
    if (path.empty()) return Fail(file + ": 화일이 없습니다");
    RowWriter writer(format);
    try {
        SetDeleted(true);
        SetExact(true);
        DbfTable table(path, DbfOpenMode::ReadOnly, 2, false);
        if (const std::optional<std::string> order = args.Value("--order")) {
            // Expressions come as UTF-8 from the command line; the table's texts are CP949.
            table.IndexTag("DUMP", Utf8ToCp949(*order));
            table.SetOrder(1);
        }
        if (const std::optional<std::string> filter = args.Value("--filter")) table.Query(Utf8ToCp949(*filter));
        const std::vector<DbfField>& fields = table.Fields();
        writer.Begin(fields);
        std::vector<std::string> values(fields.size());
        for (table.GoTop(); !table.Eof(); table.Skip(1)) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                std::string v = table.GetString(fields[i].name);
                v.resize(TrimRight(v, TrimRule::Blanks).size());
                values[i] = Cp949ToUtf8(v);
            }
            writer.Row(table.RecNo(), fields, values);
            if (!writer.Flush(false)) return 1; // main says why
        }
        writer.End();
        writer.Flush(true);
    } catch (const std::exception& e) {
        writer.Flush(true);
        return Fail(e.what());
    }
    return 0;
}

} // namespace zel::cli
