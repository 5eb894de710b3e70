// The CSV form of the bill sheet: the "내역" columns, UTF-8 with a byte-order mark (so spreadsheet
// programs on Korean systems take it as UTF-8), fields quoted by RFC 4180, CRLF line ends.
#include "exchange/bill_sheet.h"
#include "exchange/sheet_columns.h"
#include "exchange/sheet_export.h"

#include "bill/page_rows.h"

#include <charconv>

namespace zel {

namespace {

void Field(std::string& out, std::string_view text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A number as plain decimal text, never with an exponent (won and quantities of a bill fit).
void Number(std::string& out, double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value == 0 ? 0.0 : value, std::chars_format::fixed);
    out.append(buf, ec == std::errc() ? end : buf);
}

} // namespace

std::string BillSheetCsv(const BillSheet& sheet) {
    std::string out = "\xEF\xBB\xBF";
    out.reserve(sheet.rows.size() * 160);
    for (int c = 0; c < kSheetColumnCount; ++c) {
        if (c) out += ',';
        Field(out, SheetColumnCaption(static_cast<SheetColumn>(c)));
    }
    out += "\r\n";
    for (const BillSheetRow& r : sheet.rows) {
        Field(out, r.partName), out += ',';
        Field(out, r.level), out += ',';
        Field(out, std::string(static_cast<std::size_t>(LevelIndent(r.level)), ' ') + r.name), out += ',';
        Field(out, r.size), out += ',';
        Field(out, r.unit), out += ',';
        for (double v : {r.qty, r.materialPrice, r.labourPrice, r.expensePrice, r.unitPrice, r.materialAmount,
                         r.labourAmount, r.expenseAmount, r.amount})
            Number(out, v), out += ',';
        Field(out, r.remark), out += ',';
        Field(out, r.fixedPrice ? "*" : ""), out += ',';
        Field(out, r.partCode), out += ',';
        Number(out, static_cast<double>(r.seq));
        out += "\r\n";
    }
    return out;
}

} // namespace zel
