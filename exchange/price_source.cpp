/*
 * Reads price offers from a spreadsheet grid or from an earlier bid's bill. SheetOffers first
 * finds the header row and its column positions, then turns each later row into an offer with its
 * place, prices, texts and optional key. Bad cells are noted as errors that travel with the source
 * rather than stopping the read. PriceSourceFromBill walks every record of another bill and offers
 * each priced row by its texts only.
 */
#include "exchange/price_source.h"

#include "base/text_trim.h"
#include "bill/price_booking.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "exchange/sheet_columns.h"
#include "exchange/sheet_reading.h"

#include <charconv>
#include <cmath>
#include <map>

namespace zel {

namespace {

// A header below this many rows is not found, and FindHeader throws.
constexpr std::size_t kHeaderSearchRows = 100;

// Number cells are written in fixed notation, so 1200 gives "1200"; if formatting fails the text
// is empty, as it is for kinds other than text, other and number.
std::string CellText(const SheetCell& c) {
    switch (c.kind) {
    case SheetCell::Kind::Text:
    case SheetCell::Kind::Other:
        return c.text;
    case SheetCell::Kind::Number: {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, c.number, std::chars_format::fixed);
        return std::string(buf, ec == std::errc() ? end : buf);
    }
    default:
        return {};
    }
}

// A number written as text ("1,200", " 300 "): digits with "," between groups, one "." at most.
std::optional<double> NumberOfText(std::string_view text) {
    // Every comma is dropped wherever it stands and the whole trimmed rest must parse in fixed
    // form, so "1,200" gives 1200 and "12a" or "1e3" nothing; a leading minus parses and is left
    // for Price to refuse.
    std::string s;
    for (char c : Trim(text, TrimRule::Whitespace))
        if (c != ',') s += c;
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// FindHeader must run before anything else, since it fills header_, cols_ and split_, which every
// other member reads; Read moves errors_ out at its end, so each SheetOffers reads once.
class SheetOffers {
public:
    explicit SheetOffers(const SheetGrid& g) : g_(g) {}

    PriceSource Read() {
        FindHeader();
        PriceSource source;
        source.label = g_.fileName;
        // The header row and the rows above it are never read as offers.
        for (std::size_t r = header_ + 1; r < g_.rows.size(); ++r) {
            PriceOffer o;
            // The place uses the 1-based row number: grid row 4 is named row 5.
            o.where = Place() + std::to_string(r + 1) + "행";
            // The row's errors are counted by comparing sizes, so a row with any bad cell offers
            // nothing even when its other cells were good.
            const std::size_t before = errors_.size();
            // Price is called only for columns known to be present, because Col uses at and throws
            // for a missing column.
            if (Has(SheetColumn::UnitPrice)) o.unitPrice = Price(r, SheetColumn::UnitPrice);
            if (split_) {
                std::optional<long double> p[3] = {Price(r, SheetColumn::MaterialPrice),
                                                   Price(r, SheetColumn::LabourPrice),
                                                   Price(r, SheetColumn::ExpensePrice)};
                // A split is offered once any of the three cells holds a price, empty ones
                // counting as 0: cells 1000, empty, 30 give {1000, 0, 30}.
                if (p[0] || p[1] || p[2])
                    o.split =
                        std::array<long double, 3>{p[0].value_or(0), p[1].value_or(0), p[2].value_or(0)};
            }
            o.name = Text(r, SheetColumn::Name);
            o.size = Text(r, SheetColumn::Size);
            o.unit = Text(r, SheetColumn::Unit);
            // A key needs both columns in the header; seq 12 with a nonempty part is keyed, while
            // seq 12.5, -1 or 1000000 is not.
            if (Has(SheetColumn::PartCode) && Has(SheetColumn::Seq)) {
                const std::string part(Trim(Text(r, SheetColumn::PartCode), TrimRule::Whitespace));
                const SheetCell& seqCell = g_.Cell(r, Col(SheetColumn::Seq));
                const std::optional<double> seq = seqCell.kind == SheetCell::Kind::Number
                                                      ? std::optional<double>(seqCell.number)
                                                      : NumberOfText(CellText(seqCell));
                if (!part.empty() && seq && *seq == std::floor(*seq) && *seq >= 0 && *seq < 1e6) {
                    o.keyed = true;
                    o.partCode = part;
                    o.seq = static_cast<long>(*seq);
                } else if (!part.empty() || seqCell.kind != SheetCell::Kind::Empty) {
                    errors_.push_back(CellPlace(r, Col(SheetColumn::Seq)) +
                                      ": F_PART와 F_SEQ가 행을 가리키지 않습니다 ('" + part + "', '" +
                                      CellText(seqCell) + "').");
                }
            }
            if (errors_.size() != before || (!o.unitPrice && !o.split))
                continue; // rows without a price (headings, blank lines) offer nothing
            // An unkeyed row without a name cannot be matched by texts and is dropped.
            if (!o.keyed && o.name.empty()) continue;
            source.offers.push_back(std::move(o));
        }
        source.errors = std::move(errors_);
        return source;
    }

private:
    void FindHeader() {
        // Only text cells count as captions; the first row holding name, size, unit and a price
        // becomes the header, and no later row is looked at.
        for (std::size_t r = 0; r < g_.rows.size() && r < kHeaderSearchRows; ++r) {
            std::map<SheetColumn, std::size_t> cols;
            for (std::size_t c = 0; c < g_.rows[r].size(); ++c) {
                const SheetCell& cell = g_.rows[r][c];
                if (cell.kind != SheetCell::Kind::Text) continue;
                if (const std::optional<SheetColumn> col = ColumnOfCaption(cell.text))
                    cols.emplace(*col, c); // the first column of a caption counts
            }
            auto has = [&](SheetColumn c) { return cols.count(c) > 0; };
            // With all three split columns present the split is read even when a unit price column
            // is there too; Resolve settles the two.
            const bool split = has(SheetColumn::MaterialPrice) && has(SheetColumn::LabourPrice) &&
                               has(SheetColumn::ExpensePrice);
            if (has(SheetColumn::Name) && has(SheetColumn::Size) && has(SheetColumn::Unit) &&
                (split || has(SheetColumn::UnitPrice))) {
                header_ = r;
                cols_ = std::move(cols);
                split_ = split;
                return;
            }
        }
        throw SheetReadError(
            "'" + g_.fileName + "'" + (g_.sheetName.empty() ? "" : " 시트 '" + g_.sheetName + "'") +
            "에서 제목 행을 찾을 수 없습니다: 공종명, 규격, 단위와 단가(또는 재료비·노무비·경비 단가) 열이 "
            "있어야 합니다.");
    }

    bool Has(SheetColumn c) const { return cols_.count(c) > 0; }
    std::size_t Col(SheetColumn c) const { return cols_.at(c); }
    std::string Place() const { return g_.sheetName.empty() ? "" : "시트 '" + g_.sheetName + "' "; }
    std::string CellPlace(std::size_t r, std::size_t c) const { return Place() + "셀 " + CellName(r, c); }

    std::string Text(std::size_t r, SheetColumn c) const {
        return Has(c) ? CellText(g_.Cell(r, Col(c))) : std::string();
    }

    // The price in a cell: nothing when empty; an error (noted) for anything but a whole number of
    // won from 0 to the limit of an entered price.
    std::optional<long double> Price(std::size_t r, SheetColumn column) {
        // Example: 1000.0000000002 is taken as 1000; 1000.5 and -3 are errors; a text cell of
        // blanks is empty like an Empty cell.
        const std::size_t c = Col(column);
        const SheetCell& cell = g_.Cell(r, c);
        std::optional<double> v;
        switch (cell.kind) {
        case SheetCell::Kind::Empty:
            return std::nullopt;
        case SheetCell::Kind::Number:
            v = cell.number;
            break;
        case SheetCell::Kind::Text:
            if (Trim(cell.text, TrimRule::Whitespace).empty()) return std::nullopt;
            v = NumberOfText(cell.text);
            if (!v) {
                errors_.push_back(CellPlace(r, c) + ": " + SheetColumnCaption(column) +
                                  "가 숫자가 아닙니다 ('" + cell.text + "').");
                return std::nullopt;
            }
            break;
        case SheetCell::Kind::FormulaNoValue:
            errors_.push_back(CellPlace(r, c) +
                              ": 수식의 값이 저장되어 있지 않습니다 (스프레드시트 프로그램에서 "
                              "다시 계산하여 저장하십시오).");
            return std::nullopt;
        case SheetCell::Kind::Other:
            errors_.push_back(CellPlace(r, c) + ": " + SheetColumnCaption(column) + "가 숫자가 아닙니다 ('" +
                              cell.text + "').");
            return std::nullopt;
        }
        const double whole = std::round(*v);
        // The sign is tested on the unrounded value, so a value below 0, however small, is
        // refused.
        if (*v < 0) {
            errors_.push_back(CellPlace(r, c) + ": 음수 단가는 가져올 수 없습니다 (" + CellText(cell) + ").");
            return std::nullopt;
        }
        // The limit applies to the rounded value and is tested before the fraction check.
        if (whole > kAmountLimit) {
            errors_.push_back(CellPlace(r, c) + ": 단가가 999,999,999,999원을 넘습니다 (" + CellText(cell) +
                              ").");
            return std::nullopt;
        }
        // Values a spreadsheet computed (1000.0000000002) count as the whole won they stand for.
        if (std::fabs(*v - whole) > 1e-6) {
            errors_.push_back(CellPlace(r, c) + ": 단가는 원 단위의 정수여야 합니다 (" + CellText(cell) +
                              ").");
            return std::nullopt;
        }
        return static_cast<long double>(whole);
    }

    const SheetGrid& g_;
    std::size_t header_ = 0;
    std::map<SheetColumn, std::size_t> cols_;
    bool split_ = false;
    std::vector<std::string> errors_;
};

} // namespace

PriceSource PriceSourceFromSheet(const SheetGrid& grid) {
    return SheetOffers(grid).Read();
}

PriceSource PriceSourceFromBill(TZelTable& bill, const std::string& label) {
    PriceSource source;
    source.label = label;
    const FieldId fPart = bill.FieldHandle("F_PART"), fSeq = bill.FieldHandle("F_SEQ"),
                  fDes = bill.FieldHandle("F_DES"), fSize = bill.FieldHandle("F_SIZE"),
                  fUnit = bill.FieldHandle("F_QUNIT"), fPric = bill.FieldHandle("F_PRIC"),
                  fMa0 = bill.FieldHandle("F_MA0"), fLa0 = bill.FieldHandle("F_LA0"),
                  fEq0 = bill.FieldHandle("F_EQ0");
    for (bill.GoTop(); !bill.Eof(); bill.Skip()) {
        const std::string part(Trim(bill.GetString(fPart), TrimRule::Blanks));
        // Only rows whose trimmed part code begins with 'U' and whose kind takes a price are read;
        // the next step skips rows with the price and all three split values at 0.
        if (part.empty() || part[0] != 'U' || !TakesPrice(RowKind(bill))) continue;
        const long double pric = bill.GetDouble(fPric);
        const std::array<long double, 3> split = {bill.GetDouble(fMa0), bill.GetDouble(fLa0),
                                                  bill.GetDouble(fEq0)};
        if (pric == 0 && split[0] == 0 && split[1] == 0 && split[2] == 0) continue;
        PriceOffer o;
        // The place names the other bill's part and sequence, but the offer stays unkeyed, so it
        // matches by texts alone.
        o.where = part + " " + std::to_string(static_cast<long>(bill.GetDouble(fSeq)));
        // Texts are trimmed, then converted from CP949 to UTF-8, so they compare with the UTF-8
        // texts of the bill in the plan.
        o.name = Cp949ToUtf8(Trim(bill.GetString(fDes), TrimRule::Blanks));
        o.size = Cp949ToUtf8(Trim(bill.GetString(fSize), TrimRule::Blanks));
        o.unit = Cp949ToUtf8(Trim(bill.GetString(fUnit), TrimRule::Blanks));
        // Example: split {1000, 200, 30} with F_PRIC 1230 offers the split; with F_PRIC 1500 it
        // offers 1500 alone, which Resolve books as one price.
        if (split[0] + split[1] + split[2] == pric)
            o.split = split;
        else
            o.unitPrice = pric;
        source.offers.push_back(std::move(o));
    }
    return source;
}

} // namespace zel
