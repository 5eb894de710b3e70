/*
 * Runs the find dialog and then the result list. A cancel or an empty result at any step returns
 * nothing; the scope chosen in the find dialog goes back with the chosen record.
 */
#include "gui/project/find_command.h"

#include "gui/project/Fm_BidFilter.h"
#include "gui/project/Fm_BidFind.h"

namespace zel {

std::optional<FindChoice> RunFindCommand(TZelTable& table, const std::string& dataDir, QWidget* parent) {
    TFM_BidFind find(dataDir, parent);
    find.exec();
    if (!find.Found())
        return std::nullopt;
    TFM_BidFilter list(table, parent);
    if (!list.Prepare(find.SearchText(), find.Scope()))
        return std::nullopt;
    list.exec();
    if (!list.Chosen())
        return std::nullopt;
    return FindChoice{list.ChosenRecNo(), find.Scope()};
}

} // namespace zel
