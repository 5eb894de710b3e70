// Writing the bill to a spreadsheet: an XLSX workbook (sheet "내역" with the bill rows, sheet "총괄"
// with the parts and the grand total, all values, no formulas) or a CSV file of the "내역" columns
// (UTF-8 with a byte-order mark, RFC 4180). Nothing of the bid is changed; the file is written
// under a temporary name beside its place and renamed over it only when it is whole.
#pragma once

#include "data/work_type.h"

#include <optional>
#include <string>

namespace zel {

class TZelTable;
struct BillSheet;

enum class SheetFormat { Xlsx, Csv };

// The format a file name asks for by its extension (".xlsx", ".csv", any case); nothing otherwise.
std::optional<SheetFormat> SheetFormatOfPath(const std::string& path);

// The names of the two sheets of the workbook (UTF-8).
inline constexpr const char* kBillSheetName = "내역";
inline constexpr const char* kSummarySheetName = "총괄";

// Writes the sheet into path in the given format. A failure throws std::runtime_error whose text
// names the file and the reason (Korean); the file that was there stays as it was.
void WriteBillSheet(const BillSheet& sheet, const std::string& path, SheetFormat format);

// The export command: the bill of the open table (ReadBillSheet) into path, in the format its
// extension names. An unknown extension throws as a failed write does.
void ExportBill(TZelTable& table, WorkType workType, const std::string& path);

// The CSV text of the sheet (BOM, header, one line per bill row, CRLF line ends).
std::string BillSheetCsv(const BillSheet& sheet);

// Writes the workbook into the file at path (created or truncated), for WriteBillSheet.
void WriteBillSheetXlsx(const BillSheet& sheet, const std::string& path);

} // namespace zel
