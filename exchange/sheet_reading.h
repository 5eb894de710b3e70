// Reading a sheet of prices: an XLSX workbook (the sheet "내역", else the first sheet), read with
// libzip and pugixml (shared and inline strings, numbers, cells by their references; formulas by
// the values saved with them, never evaluated), or a CSV file (UTF-8 with or without a byte-order
// mark, or CP949; comma or tab between fields, RFC 4180 quoting).
#pragma once

#include "exchange/sheet_grid.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace zel {

// A file that cannot be read as a sheet; the text (Korean, UTF-8) names the file and what is wrong.
class SheetReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the file at path, by its content: a ZIP archive is taken for a workbook, anything else
// for CSV text (a file ending in .xlsx that is no archive, or a binary file, is refused).
// maxBytes bounds the file (CSV) and each unpacked part of a workbook.
SheetGrid ReadSheetFile(const std::string& path, std::size_t maxBytes = kMaxSheetBytes);

// The two readers over the bytes of a file; fileName only names it in messages.
SheetGrid ReadXlsxSheet(const std::string& path, std::size_t maxBytes = kMaxSheetBytes);
SheetGrid ParseCsvSheet(std::string_view bytes, const std::string& fileName);

} // namespace zel
