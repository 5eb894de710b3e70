#include "data/bid_layout.h"

#include "data/ZelTable.h"
#include "data/bid_table.h"

#include <cstring>

namespace zel {

namespace {

bool NewInLayout(const char* name) {
    for (const char* n : kBidFieldsNewInLayout)
        if (std::strcmp(n, name) == 0)
            return true;
    return false;
}

// Numbers of either numeric type hold the same values.
bool SameKind(char have, char want) {
    if (want == 'N')
        return have == 'N' || have == 'F';
    return have == want;
}

void AddName(std::string& list, const char* name) {
    if (!list.empty())
        list += ", ";
    list += name;
}

} // namespace

BidLayout ClassifyBidLayout(const TZelTable& table, std::string* problem) {
    std::string missingShared, missingNew, wrongType;
    for (const BidFieldDef& f : kBidFields) {
        if (table.FieldNum(f.name) == 0) {
            AddName(NewInLayout(f.name) ? missingNew : missingShared, f.name);
            continue;
        }
        if (!SameKind(table.FieldType(f.name), f.type))
            AddName(wrongType, f.name);
    }
    if (problem)
        problem->clear();
    if (missingShared.empty() && wrongType.empty())
        return missingNew.empty() ? BidLayout::Current : BidLayout::Old;
    if (problem) {
        if (!missingShared.empty())
            *problem = "없는 필드: " + missingShared;
        if (!wrongType.empty())
            *problem += (problem->empty() ? "" : "; ") + std::string("형식이 다른 필드: ") + wrongType;
    }
    return BidLayout::Unknown;
}

} // namespace zel
