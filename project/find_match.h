// Finding work items of the bill by a piece of their name (F_DES) or 규격 (F_SIZE).
//
// Blanks do not count on either side: "도로 포장" finds "도로포장" and "도 로포 장". The rest is
// compared byte for byte with exact case at every byte position of the field, as the bill's texts
// are CP949 bytes; a piece may therefore begin inside a Korean character.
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

    // True when text, without its blanks, contains the search text without its blanks. A search
    // text of blanks only is contained in every text (the find dialog refuses it).
    bool Matches(std::string_view text) const;
    // True when the current row's F_DES or, failing that, its F_SIZE matches.
    bool Matches(const TZelTable& table) const;

private:
    std::string compact_;
};

// Goes to the first row of the table (in its current order, inside its filter) and walks to the
// first matching row: true with the table on it, false with the table at its end.
bool isFind(TZelTable& table, std::string_view searchText);

// One row of the result list.
struct FoundRow {
    std::string des;  // F_DES as stored, blanks kept (CP949)
    std::string size; // F_SIZE as stored
    long recNo;       // physical record number
};

// Every matching row, one per record, in table order. Walks the whole table from its first row and
// leaves it at its end; the caller repositions.
std::vector<FoundRow> FindRows(TZelTable& table, std::string_view searchText);

} // namespace zel
