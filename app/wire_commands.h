// The commands of the main window that are built in the areas of the widget layer (the bill, the
// project, the report and the diskette), connected to a window. The program and the window tests
// wire them through this one function, so a test window runs the commands the program runs.
#pragma once

namespace zel {

class CommandHost;

// Connects every command of the window to its handler and enables it.
void WireCommands(CommandHost& host);

} // namespace zel
