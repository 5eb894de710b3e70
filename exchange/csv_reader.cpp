// Reading a sheet from CSV text, and telling a workbook from CSV by the file's content.
#include "exchange/sheet_reading.h"

#include "exchange/sheet_export.h"

#include "base/file_read.h"
#include "base/unique_fd.h"
#include "data/code_page.h"
#include "data/system_error_text.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace zel {

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // n is the number of continuation bytes: 3 after F0–F4, 2 after E0–EF, 1 after C2–DF. C0,
        // C1, F5 and above, and a stray continuation byte all give 0 and fail.
        const std::size_t n = c >= 0xF0 && c <= 0xF4  ? 3
                              : c >= 0xE0 && c < 0xF0 ? 2
                              : c >= 0xC2 && c < 0xE0 ? 1
                                                      : 0;
        // The last continuation byte sits at i + n, so i + n at or past the end means the sequence
        // is cut short.
        if (n == 0 || i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        const unsigned char d = static_cast<unsigned char>(s[i + 1]);
        // Second-byte ranges reject overlong forms (E0 80 80, or F0 below 90), surrogates (ED A0
        // and above) and code points past U+10FFFF (F4 90 and above).
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) ||
            (c == 0xF4 && d >= 0x90))
            return false;
        i += n + 1;
    }
    return true;
}

} // namespace

SheetGrid ParseCsvSheet(std::string_view bytes, const std::string& fileName) {
    std::string text;
    // A byte-order mark is dropped and the rest taken as UTF-8 unchecked. Plain ASCII passes
    // IsUtf8 unchanged. Any other bytes are read as CP949.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = bytes.substr(3);
    else if (IsUtf8(bytes))
        text = bytes;
    else
        text = Cp949ToUtf8(bytes); // the ANSI text of Korean systems

    // Tab-separated when the first line has more tabs than commas.
    const std::size_t lineEnd = text.find('\n');
    // Only the first line decides the separator, and a tie goes to commas. For example, "a\tb,c"
    // has one of each and is split on commas.
    const std::string_view first = std::string_view(text).substr(0, lineEnd);
    std::size_t commas = 0, tabs = 0;
    for (char c : first)
        commas += c == ',', tabs += c == '\t';
    const char sep = tabs > commas ? '\t' : ',';

    SheetGrid grid;
    grid.fileName = fileName;
    std::vector<SheetCell> row;
    std::string field;
    // quoted means inside quotes. wasQuoted means the field began with a quote, so "" yields an
    // empty Text cell rather than an Empty one.
    bool quoted = false, wasQuoted = false;
    // line also counts newlines inside quotes, so quoteLine names the line where an unclosed quote
    // opened.
    std::size_t line = 1, quoteLine = 0;
    auto endField = [&] {
        SheetCell cell;
        if (!field.empty() || wasQuoted) {
            cell.kind = SheetCell::Kind::Text;
            cell.text = std::move(field);
        }
        row.push_back(std::move(cell));
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line stays in the grid as an empty row, so row positions keep matching the
        // file's lines.
        if (row.size() == 1 && row[0].kind == SheetCell::Kind::Empty) row.clear(); // a blank line
        grid.rows.push_back(std::move(row));
        row.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes yields one quote; a single one closes the quoting.
                if (i + 1 < text.size() && text[i + 1] == '"')
                    field += '"', ++i;
                else
                    quoted = false;
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at a field's start. Elsewhere it is kept as text, so "ab"cd
        // reads as abcd.
        if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
        } else if (c == sep) {
            endField();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Only a CR directly before LF is dropped; a lone CR stays in the field.
            continue;
        } else if (c == '\n') {
            endRow();
            ++line;
        } else {
            field += c;
        }
    }
    if (quoted)
        throw SheetReadError("'" + fileName + "' " + std::to_string(quoteLine) +
                             "행: 따옴표가 닫히지 않았습니다.");
    // A last line without a newline still becomes a row. Text ending in a newline adds no extra
    // empty row.
    if (!field.empty() || !row.empty() || wasQuoted) endRow();
    return grid;
}

// stat comes first, so directories and oversized files are refused before any byte is read. The
// limit is shown in MB: maxBytes 10485760 reads "10".
SheetGrid ReadSheetFile(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw SheetReadError("'" + path + "' 파일을 열 수 없습니다: " + SystemErrorText(errno));
    if (!S_ISREG(st.st_mode)) throw SheetReadError("'" + path + "'은(는) 파일이 아닙니다.");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        throw SheetReadError("'" + path + "' 파일이 너무 큽니다 (" + std::to_string(maxBytes >> 20) +
                             " MB 초과).");
    const FileBytes file = ReadWholeFile(path);
    if (!file.Whole())
        throw SheetReadError("'" + path + "' 파일을 읽을 수 없습니다: " + SystemErrorText(file.error));
    // A ZIP local header or empty-archive signature means a workbook, which ReadXlsxSheet reads
    // again from the path.
    if (file.bytes.rfind("PK\x03\x04", 0) == 0 || file.bytes.rfind("PK\x05\x06", 0) == 0)
        return ReadXlsxSheet(path, maxBytes);
    // A NUL byte, or a path that SheetFormatOfPath classes as Xlsx without a ZIP signature, is
    // refused rather than parsed as CSV.
    if (file.bytes.find('\0') != std::string::npos || SheetFormatOfPath(path) == SheetFormat::Xlsx)
        throw SheetReadError("'" + path + "'은(는) XLSX 또는 CSV 파일이 아닙니다.");
    return ParseCsvSheet(file.bytes, path);
}

} // namespace zel
