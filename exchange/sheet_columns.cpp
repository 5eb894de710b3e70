/*
 * Maps sheet header captions to columns and back, comparing captions with blanks removed and ASCII
 * letters upper-cased, so "재료비단가" and "f_part" find their columns.
 */
#include "exchange/sheet_columns.h"

#include "base/ascii_case.h"

#include <string>

namespace zel {

namespace {

constexpr const char* kCaptions[kSheetColumnCount] = {
    "공종",        "Lvl",         "공종명",    "규격",      "단위",        "수량",
    "재료비 단가", "노무비 단가", "경비 단가", "합계 단가", "재료비 금액", "노무비 금액",
    "경비 금액",   "합계 금액",   "비고",      "단가고정",  "F_PART",      "F_SEQ",
};

// The caption without blanks (ASCII white space and the ideographic blank), Latin letters upper-cased.
std::string CaptionKey(std::string_view s) {
    std::string key;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
        if (s.substr(i, 3) == "\xE3\x80\x80") { // U+3000
            i += 2;
            continue;
        }
        // Bytes from 0x80 up are kept as they are; only ASCII letters change case.
        key += static_cast<char>(c < 0x80 ? AsciiUpper(static_cast<char>(c)) : c);
    }
    return key;
}

} // namespace

const char* SheetColumnCaption(SheetColumn column) {
    return kCaptions[static_cast<int>(column)];
}

std::optional<SheetColumn> ColumnOfCaption(std::string_view utf8) {
    const std::string key = CaptionKey(utf8);
    // A caption made only of blanks matches nothing; the table is tried first, then "단가" and the
    // two other names for the name column.
    if (key.empty()) return std::nullopt;
    for (int i = 0; i < kSheetColumnCount; ++i)
        if (key == CaptionKey(kCaptions[i])) return static_cast<SheetColumn>(i);
    if (key == "단가") return SheetColumn::UnitPrice;
    if (key == "명칭" || key == "품명") return SheetColumn::Name;
    return std::nullopt;
}

} // namespace zel
