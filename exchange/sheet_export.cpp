/*
 * Picks the spreadsheet format from a file's extension and writes a read bill sheet through an
 * atomic file writer, wrapping every failure in one message that names the file.
 */
#include "exchange/sheet_export.h"

#include "base/ascii_case.h"
#include "data/atomic_file.h"
#include "exchange/bill_sheet.h"

#include <stdexcept>

namespace zel {

std::optional<SheetFormat> SheetFormatOfPath(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // Only a dot after the last '/' starts an extension: "out.v2/bill" has none, while "a.XlSx"
    // gives Xlsx.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    const std::string ext = AsciiUpper(path.substr(dot + 1));
    if (ext == "XLSX") return SheetFormat::Xlsx;
    if (ext == "CSV") return SheetFormat::Csv;
    return std::nullopt;
}

void WriteBillSheet(const BillSheet& sheet, const std::string& path, SheetFormat format) {
    try {
        AtomicFileWriter writer(path);
        if (format == SheetFormat::Csv)
            writer.Write(BillSheetCsv(sheet));
        else
            WriteBillSheetXlsx(sheet, writer.TempPath()); // the same file the writer holds open
        writer.Commit();
    } catch (const std::exception& e) {
        // Any failure of the write or the commit, the writer's own included, comes out as one
        // error whose text keeps the cause.
        throw std::runtime_error("'" + path + "' 파일을 쓸 수 없습니다: " + e.what());
    }
}

void ExportBill(TZelTable& table, WorkType workType, const std::string& path) {
    const std::optional<SheetFormat> format = SheetFormatOfPath(path);
    if (!format)
        throw std::runtime_error("'" + path +
                                 "' 파일을 쓸 수 없습니다: 파일 이름은 .xlsx 또는 .csv로 끝나야 합니다.");
    WriteBillSheet(ReadBillSheet(table, workType), path, *format);
}

} // namespace zel
