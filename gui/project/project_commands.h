// The main window's commands over the project: find a work item (F4, Ctrl+F on the grid, the
// "공종찾기" button, menu and pop-up items) and the project information dialog ("공사정보" button,
// menu and pop-up items, Ctrl+I on the grid).
#pragma once

namespace zel {

class CommandHost;

// The find dialog and the result list over the bill table as the panel shows it. A chosen record
// becomes the first row of the page with the cursor on it; otherwise the panel stays where it was
// and the table is put back on the cursor row (the search leaves it at the end of the table).
void RunPanelFindCommand(CommandHost& host);

// The project information dialog; after a save the window shows the new work name and keeps the
// new company name for the reports.
void RunProjectInfoCommand(CommandHost& host);

// Connects both commands of the window and enables them.
void WireProjectCommands(CommandHost& host);

} // namespace zel
