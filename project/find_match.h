// Finding work items of the bill by a piece of their name (F_DES) or 규격 (F_SIZE).
//
// Blanks do not count on either side: "도로 포장" finds "도로포장" and "도 로포 장". Latin letters are
// compared without regard to case ("ascon" finds "ASCON"); every other byte is compared as it is,
// at every byte position of the field, as the bill's texts are CP949 bytes: a piece may therefore
// begin inside a Korean character. The second byte of a Korean character is never folded, even
// when it has the code of a Latin letter, so a letter typed in lower case cannot find a syllable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zel {

class TZelTable;

class FindMatcher {
public:
    // searchText: CP949 bytes (already trimmed by the caller).
    explicit FindMatcher(std::string_view searchText);

    // True when text, without its blanks, contains the search text without its blanks (exactly,
    // or with its Latin letters in another case). A search text of blanks only is contained in
    // every text (the find dialog refuses it).
    bool Matches(std::string_view text) const;
    // True when the current row's F_DES or, failing that, its F_SIZE matches.
    bool Matches(const TZelTable& table) const;

private:
    std::string compact_;
    std::vector<bool> second_; // by byte of compact_: the second byte of a Korean character
};

// Where a search looks: the rows of the view shown (the table's filter as it stands), or the
// details of every part of the bid.
enum class FindScope { View, WholeBid };

// Goes to the first row of the table (in its current order, inside its filter) and walks to the
// first matching row: true with the table on it, false with the table at its end.
bool isFind(TZelTable& table, std::string_view searchText);

// One row of the result list, with what tells rows of the same name apart. The fields a table
// does not have are left empty (0 for the quantity).
struct FoundRow {
    std::string des;   // F_DES as stored, blanks kept (CP949)
    std::string size;  // F_SIZE as stored
    long recNo = 0;    // physical record number
    std::string part;  // F_PART, trimmed ("U1", "T2", "U" in single works)
    std::string level; // F_LVL, trimmed
    std::string unit;  // F_QUNIT, trimmed
    double qty = 0;    // F_QQTY
};

// Every matching row, one per record, in table order. Walks the whole table from its first row and
// leaves it at its end; the caller repositions. FindScope::WholeBid searches the detail rows of
// every part (whatever the filter) and puts the table's filter back as it was, also when the
// search raises.
std::vector<FoundRow> FindRows(TZelTable& table, std::string_view searchText, FindScope scope = FindScope::View);

} // namespace zel
