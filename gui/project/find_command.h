// The find command of the bill panel: the find dialog, the search, and the result list.
#pragma once

#include "project/find_match.h"

#include <optional>
#include <string>

class QWidget;

namespace zel {

class TZelTable;

// The row the bidder chose in the result list, and where the search looked.
struct FindChoice {
    long recNo = 0;
    FindScope scope = FindScope::View;
};

// Asks for the search text (offering the one of FindOption.INI found for dataDir), searches table
// in its current order and filter (or the details of the whole bid, when the bidder asks so), and
// shows the matching rows. Returns the row the bidder chose, or nothing when the find dialog was cancelled, nothing matched (after the
// message) or the list was closed without a choice. The table is left at its end once a search
// ran: the caller moves to the chosen record or back to where it was. Table errors are raised to
// the caller's command boundary; none arises while a dialog is open.
std::optional<FindChoice> RunFindCommand(TZelTable& table, const std::string& dataDir, QWidget* parent);

} // namespace zel
