// The XLSX form of the bill sheet, written with libxlsxwriter: sheet "내역" (the bill rows, numbers
// as numeric cells, group rows bold, header row frozen, columns as wide as their texts) and sheet
// "총괄" (the parts and the grand total as values, so readers that do not recalculate see them).
#include "exchange/bill_sheet.h"
#include "exchange/sheet_columns.h"
#include "exchange/sheet_export.h"

#include "bill/page_rows.h"

#include <xlsxwriter.h>

#include <clocale>
#include <locale.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace zel {

namespace {

// How many columns of a fixed font a UTF-8 text takes: Hangul and other wide characters two.
int DisplayWidth(std::string_view s) {
    int w = 0;
    // Continuation bytes (0x80 to 0xBF) add nothing, so each character counts once by its lead
    // byte: ASCII one, a two-byte lead one, a three- or four-byte lead two; "공종명" gives 6.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80)
            ++w;
        else if (c >= 0xC0)
            w += c >= 0xE0 ? 2 : 1; // three- and four-byte characters (Hangul, CJK) are wide
    }
    return w;
}

int NumberWidth(double v, bool decimals) {
    // digits, separators, and the decimals of a quantity
    long long whole = static_cast<long long>(v < 0 ? -v : v);
    int digits = 1;
    while (whole >= 10)
        whole /= 10, ++digits;
    // Example: 1234567 with decimals gives 7 digits + 2 separators + 4 for ".000" = 13; -1234
    // without gives 4 + 1 + 1 = 6. Any fraction is cut off before the digits are counted.
    return digits + (digits - 1) / 3 + (v < 0 ? 1 : 0) + (decimals ? 4 : 0);
}

// Owns the libxlsxwriter workbook: Close assembles the file and reports its error, while the
// destructor only releases a workbook that Close never took, as after a write threw.
class Workbook {
public:
    explicit Workbook(const std::string& path) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written: a big bill stays small
        // ZIP64 extensions let the archive hold a part past the classic 4 GB limit.
        options.use_zip64 = LXW_TRUE;
        book_ = workbook_new_opt(path.c_str(), &options);
        if (!book_) throw std::runtime_error("통합 문서를 만들 수 없습니다.");
    }
    ~Workbook() {
        if (book_) workbook_close(book_); // only after a failure: frees what was made
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() { return book_; }
    void Close() {
        lxw_workbook* book = book_;
        // book_ is cleared before closing so the destructor never closes it a second time, even
        // when Check throws.
        book_ = nullptr;
        Check(workbook_close(book));
    }
    static void Check(lxw_error e) {
        if (e != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(e));
    }

private:
    lxw_workbook* book_ = nullptr;
};

// A null numFormat leaves the number format unset; the format is made in the workbook, which keeps
// it.
lxw_format* NewFormat(lxw_workbook* book, bool bold, const char* numFormat) {
    lxw_format* f = workbook_add_format(book);
    if (bold) format_set_bold(f);
    if (numFormat) format_set_num_format(f, numFormat);
    return f;
}

constexpr const char* kMoney = "#,##0";
constexpr const char* kQty = "#,##0.000";

void WriteBillRows(lxw_workbook* book, lxw_worksheet* ws, const BillSheet& sheet) {
    lxw_format* header = NewFormat(book, true, nullptr);
    format_set_align(header, LXW_ALIGN_CENTER);
    // Index 0 is plain, 1 bold, chosen by whether a row is a group row; plain text uses a null
    // format, the default.
    std::array<lxw_format*, 2> text = {nullptr, NewFormat(book, true, nullptr)};
    std::array<lxw_format*, 2> money = {NewFormat(book, false, kMoney), NewFormat(book, true, kMoney)};
    std::array<lxw_format*, 2> qty = {NewFormat(book, false, kQty), NewFormat(book, true, kQty)};

    // Widths first: in constant-memory mode the column settings precede the rows.
    std::array<int, kSheetColumnCount> width{};
    for (int c = 0; c < kSheetColumnCount; ++c)
        width[c] = DisplayWidth(SheetColumnCaption(static_cast<SheetColumn>(c)));
    // Keeps, per column, the widest of its caption and every row's content.
    auto widen = [&](SheetColumn c, int w) {
        width[static_cast<int>(c)] = std::max(width[static_cast<int>(c)], w);
    };
    for (const BillSheetRow& r : sheet.rows) {
        widen(SheetColumn::PartName, DisplayWidth(r.partName));
        // The name is widened by its indent because it is written with LevelIndent spaces before
        // it.
        widen(SheetColumn::Name, LevelIndent(r.level) + DisplayWidth(r.name));
        widen(SheetColumn::Size, DisplayWidth(r.size));
        widen(SheetColumn::Unit, DisplayWidth(r.unit));
        widen(SheetColumn::Remark, DisplayWidth(r.remark));
        widen(SheetColumn::PartCode, DisplayWidth(r.partCode));
        widen(SheetColumn::Qty, NumberWidth(r.qty, true));
        const double money[] = {r.materialPrice,  r.labourPrice,  r.expensePrice,  r.unitPrice,
                                r.materialAmount, r.labourAmount, r.expenseAmount, r.amount};
        // Relies on the eight money columns following MaterialPrice in SheetColumn order, the
        // order of the money array.
        for (int k = 0; k < 8; ++k)
            widen(static_cast<SheetColumn>(static_cast<int>(SheetColumn::MaterialPrice) + k),
                  NumberWidth(money[k], false));
    }
    for (int c = 0; c < kSheetColumnCount; ++c)
        Workbook::Check(worksheet_set_column(ws, c, c, std::min(width[c], 80) + 2, nullptr));
    // Keeps the caption row visible when the sheet is scrolled.
    worksheet_freeze_panes(ws, 1, 0);

    for (int c = 0; c < kSheetColumnCount; ++c)
        Workbook::Check(
            worksheet_write_string(ws, 0, c, SheetColumnCaption(static_cast<SheetColumn>(c)), header));
    lxw_row_t row = 1;
    for (const BillSheetRow& r : sheet.rows) {
        const int b = r.group ? 1 : 0;
        auto str = [&](SheetColumn c, const std::string& s) {
            // Empty texts are not written, leaving the cell blank rather than holding an empty
            // string.
            if (!s.empty())
                Workbook::Check(
                    worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), s.c_str(), text[b]));
        };
        auto num = [&](SheetColumn c, double v, lxw_format* f) {
            // A negative zero becomes 0.0, so the file holds "0" rather than "-0".
            Workbook::Check(worksheet_write_number(ws, row, static_cast<lxw_col_t>(c), v == 0 ? 0.0 : v, f));
        };
        str(SheetColumn::PartName, r.partName);
        // The level is written as the text the row holds.
        str(SheetColumn::Level, r.level);
        str(SheetColumn::Name, std::string(static_cast<std::size_t>(LevelIndent(r.level)), ' ') + r.name);
        str(SheetColumn::Size, r.size);
        str(SheetColumn::Unit, r.unit);
        num(SheetColumn::Qty, r.qty, qty[b]);
        num(SheetColumn::MaterialPrice, r.materialPrice, money[b]);
        num(SheetColumn::LabourPrice, r.labourPrice, money[b]);
        num(SheetColumn::ExpensePrice, r.expensePrice, money[b]);
        num(SheetColumn::UnitPrice, r.unitPrice, money[b]);
        num(SheetColumn::MaterialAmount, r.materialAmount, money[b]);
        num(SheetColumn::LabourAmount, r.labourAmount, money[b]);
        num(SheetColumn::ExpenseAmount, r.expenseAmount, money[b]);
        num(SheetColumn::Amount, r.amount, money[b]);
        str(SheetColumn::Remark, r.remark);
        // A price-fixed row gets "*", any other row a blank cell.
        str(SheetColumn::FixedPrice, r.fixedPrice ? "*" : "");
        str(SheetColumn::PartCode, r.partCode);
        num(SheetColumn::Seq, static_cast<double>(r.seq), nullptr);
        ++row;
    }
}

// Writes the summary sheet: one row per part with its number, name and four money values, then a
// bold total row directly under the last part.
void WriteParts(lxw_workbook* book, lxw_worksheet* ws, const BillSheet& sheet) {
    lxw_format* header = NewFormat(book, true, nullptr);
    format_set_align(header, LXW_ALIGN_CENTER);
    lxw_format* money = NewFormat(book, false, kMoney);
    lxw_format* boldMoney = NewFormat(book, true, kMoney);
    lxw_format* bold = NewFormat(book, true, nullptr);
    const char* captions[] = {"공종", "공종명", "재료비", "노무비", "경비", "합계 금액"};
    // The name column is at least 10 wide and, as on the bill sheet, at most 80 plus 2.
    int nameWidth = 10;
    for (const BillSheetPart& p : sheet.parts)
        nameWidth = std::max(nameWidth, DisplayWidth(p.name));
    Workbook::Check(worksheet_set_column(ws, 0, 0, 8, nullptr));
    Workbook::Check(worksheet_set_column(ws, 1, 1, std::min(nameWidth, 80) + 2, nullptr));
    Workbook::Check(worksheet_set_column(ws, 2, 5, 20, nullptr));
    worksheet_freeze_panes(ws, 1, 0);
    for (int c = 0; c < 6; ++c)
        Workbook::Check(worksheet_write_string(ws, 0, c, captions[c], header));
    lxw_row_t row = 1;
    double m = 0, l = 0, e = 0;
    for (const BillSheetPart& p : sheet.parts) {
        // The part code loses its first character, so "A12" shows as "12"; a code of one character
        // or none leaves the cell blank.
        const std::string number = p.partCode.size() > 1 ? p.partCode.substr(1) : std::string();
        if (!number.empty()) Workbook::Check(worksheet_write_string(ws, row, 0, number.c_str(), nullptr));
        if (!p.name.empty()) Workbook::Check(worksheet_write_string(ws, row, 1, p.name.c_str(), nullptr));
        const double v[] = {p.material, p.labour, p.expense, p.amount};
        for (int k = 0; k < 4; ++k)
            Workbook::Check(worksheet_write_number(ws, row, 2 + k, v[k], money));
        // Material, labour and expense totals are summed from the parts, while the total amount
        // below comes from sheet.total.
        m += p.material, l += p.labour, e += p.expense;
        ++row;
    }
    Workbook::Check(worksheet_write_string(ws, row, 1, "합계", bold));
    const double totals[] = {m, l, e, static_cast<double>(sheet.total)};
    for (int k = 0; k < 4; ++k)
        Workbook::Check(worksheet_write_number(ws, row, 2 + k, totals[k], boldMoney));
}

// libxlsxwriter writes numbers with printf ("%.16G"), which follows LC_NUMERIC: under a locale with a
// decimal comma a quantity 2.5 would become "2,5" in the file. The writing thread uses the C rules
// for numbers while the workbook is written.
class CNumericLocale {
public:
    CNumericLocale() {
        // Starts from a copy of the thread's current locale so only LC_NUMERIC changes and the
        // other categories stay as they were.
        locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr))); // the thread's locale
        // When a locale cannot be made the guard does nothing, and numbers follow the current
        // locale.
        if (!base) return;
        // On success newlocale takes over base; on failure base is still owned here and is freed.
        locale_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!locale_) {
            freelocale(base);
            return;
        }
        // previous_ holds the thread's locale, which may be the global one, for the destructor to
        // restore.
        previous_ = uselocale(locale_);
    }
    ~CNumericLocale() {
        if (!locale_) return;
        uselocale(previous_);
        freelocale(locale_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t locale_ = nullptr;
    locale_t previous_ = nullptr;
};

} // namespace

void WriteBillSheetXlsx(const BillSheet& sheet, const std::string& path) {
    // Declared before the workbook so it is destroyed after it: the C numeric rules hold until the
    // workbook is closed or released.
    const CNumericLocale numbers;
    Workbook book(path);
    lxw_worksheet* bill = workbook_add_worksheet(book.get(), kBillSheetName);
    lxw_worksheet* parts = workbook_add_worksheet(book.get(), kSummarySheetName);
    // On this throw the Workbook destructor releases the half-made workbook.
    if (!bill || !parts) throw std::runtime_error("시트를 만들 수 없습니다.");
    WriteBillRows(book.get(), bill, sheet);
    WriteParts(book.get(), parts, sheet);
    // The file is assembled and written here; a failure throws with the library's message.
    book.Close();
}

} // namespace zel
