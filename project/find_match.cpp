#include "project/find_match.h"

#include "base/num_text.h"
#include "data/ZelTable.h"

namespace zel {

FindMatcher::FindMatcher(std::string_view searchText) : compact_(RemoveSpaces(searchText)) {}

bool FindMatcher::Matches(std::string_view text) const {
    if (text.size() < compact_.size())
        return false; // cannot hold it even with no blank to remove
    return RemoveSpaces(text).find(compact_) != std::string::npos;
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

std::vector<FoundRow> FindRows(TZelTable& table, std::string_view searchText) {
    const FindMatcher matcher(searchText);
    std::vector<FoundRow> rows;
    for (table.GoTop(); !table.Eof(); table.Skip(1))
        if (matcher.Matches(table))
            rows.push_back({table.GetString("F_DES"), table.GetString("F_SIZE"), table.RecNo()});
    return rows;
}

} // namespace zel
