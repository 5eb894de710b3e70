#include "bill/row_kind.h"

#include "base/text_trim.h"
#include "data/ZelTable.h"

namespace zel {

int RowKindOf(std::string_view lvl, std::string_view nlvl, std::string_view sw3, double qqty) {
    const bool outside = lvl == "0";
    // Levels are one digit, so comparing the texts orders them as numbers.
    const bool group = !outside && lvl < nlvl;
    if (group)
        return Trim(sw3, TrimRule::Blanks) == "*" ? kKindFixedGroup : kKindGroup;
    if (qqty != 0)
        return kKindPriced;
    return outside ? kKindNoQtyOutside : kKindNoQtyInside;
}

int RowKind(const TZelTable& table) {
    return RowKindOf(table.GetString("F_LVL"), table.GetString("F_NLVL"), table.GetString("F_3SW"),
                     table.GetDouble("F_QQTY"));
}

} // namespace zel
