// The find command of the bill panel: the find dialog, the search, and the result list.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace zel {

class TZelTable;

// Asks for the search text (offering the one of FindOption.INI found for dataDir), searches table
// in its current order and filter, and shows the matching rows. Returns the record number the
// bidder chose, or nothing when the find dialog was cancelled, nothing matched (after the
// message) or the list was closed without a choice. The table is left at its end once a search
// ran: the caller moves to the chosen record or back to where it was. Table errors are raised to
// the caller's command boundary; none arises while a dialog is open.
std::optional<long> RunFindCommand(TZelTable& table, const std::string& dataDir, QWidget* parent);

} // namespace zel
