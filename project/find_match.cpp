#include "project/find_match.h"

#include "base/ascii_case.h"
#include "base/num_text.h"
#include "base/text_trim.h"
#include "bill/view_filter.h"
#include "data/ZelTable.h"

#include <string>
#include <vector>

namespace zel {

namespace {

// For each byte of a CP949 text, whether it is the second byte of a Korean character (the byte
// after one of 0x81-0xFE that starts a character).
std::vector<bool> SecondBytes(std::string_view text) {
    std::vector<bool> second(text.size(), false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size())
            second[++i] = true;
    }
    return second;
}

// Whether piece occurs in text with its Latin letters in any case: a byte that is a letter of its
// own on both sides compares without regard to case; the second byte of a Korean character (on
// either side) only as it is.
bool ContainsIgnoringLatinCase(std::string_view text, std::string_view piece, const std::vector<bool>& pieceSecond) {
    if (piece.size() > text.size())
        return false;
    const std::vector<bool> textSecond = SecondBytes(text);
    for (std::size_t start = 0; start + piece.size() <= text.size(); ++start) {
        std::size_t j = 0;
        for (; j < piece.size(); ++j) {
            const char t = text[start + j], p = piece[j];
            const bool asIs = textSecond[start + j] || pieceSecond[j];
            if (asIs ? t != p : AsciiUpper(t) != AsciiUpper(p))
                break;
        }
        if (j == piece.size())
            return true;
    }
    return false;
}

// A field of the row as trimmed text; empty when the table has no such field.
std::string TrimmedField(const TZelTable& table, const char* field) {
    if (table.FieldNum(field) == 0)
        return std::string();
    return std::string(Trim(table.GetString(field), TrimRule::Blanks));
}

FoundRow RowOf(const TZelTable& table) {
    FoundRow row;
    row.des = table.GetString("F_DES");
    row.size = table.GetString("F_SIZE");
    row.recNo = table.RecNo();
    row.part = TrimmedField(table, "F_PART");
    row.level = TrimmedField(table, "F_LVL");
    row.unit = TrimmedField(table, "F_QUNIT");
    row.qty = table.FieldNum("F_QQTY") != 0 ? table.GetDouble("F_QQTY") : 0;
    return row;
}

// Puts the table's filter back when the search ends, however it ends.
class FilterRestorer {
public:
    explicit FilterRestorer(TZelTable& table) : table_(table), saved_(table.QueryExpression()) {}
    ~FilterRestorer() {
        try {
            table_.Query(saved_);
        } catch (...) {
            // It was accepted before: it is accepted again. Nothing may leave a destructor.
        }
    }
    FilterRestorer(const FilterRestorer&) = delete;
    FilterRestorer& operator=(const FilterRestorer&) = delete;

private:
    TZelTable& table_;
    std::string saved_;
};

std::vector<FoundRow> WalkTable(TZelTable& table, const FindMatcher& matcher) {
    std::vector<FoundRow> rows;
    for (table.GoTop(); !table.Eof(); table.Skip(1))
        if (matcher.Matches(table))
            rows.push_back(RowOf(table));
    return rows;
}

} // namespace

FindMatcher::FindMatcher(std::string_view searchText)
    : compact_(RemoveSpaces(searchText)), second_(SecondBytes(compact_)) {}

bool FindMatcher::Matches(std::string_view text) const {
    if (text.size() < compact_.size())
        return false; // cannot hold it even with no blank to remove
    const std::string compact = RemoveSpaces(text);
    // Exactly as it stands (a piece may begin inside a Korean character), or with the letters in
    // another case.
    return compact.find(compact_) != std::string::npos || ContainsIgnoringLatinCase(compact, compact_, second_);
}

bool FindMatcher::Matches(const TZelTable& table) const {
    return Matches(table.GetString("F_DES")) || Matches(table.GetString("F_SIZE"));
}

bool isFind(TZelTable& table, std::string_view searchText) {
    const FindMatcher matcher(searchText);
    for (table.GoTop(); !table.Eof(); table.Skip(1))
        if (matcher.Matches(table))
            return true;
    return false;
}

std::vector<FoundRow> FindRows(TZelTable& table, std::string_view searchText, FindScope scope) {
    const FindMatcher matcher(searchText);
    if (scope == FindScope::View)
        return WalkTable(table, matcher);
    FilterRestorer restore(table);
    table.Query(BidDetailFilterExpression());
    return WalkTable(table, matcher);
}

} // namespace zel
