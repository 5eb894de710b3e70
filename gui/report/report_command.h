// The report command of the main window (button "보고서", the menu, the pop-up items "보고서작성"
// and Ctrl+P on the grid): checks that reports can be printed at all, shows the report dialog over
// the whole bill, and gives the bill panel back its view afterwards.
#pragma once

namespace zel {

class CommandHost;

// Without any way to print (no printer, and no data directory the PDF printer can write into):
// the warning and nothing else. When the bill's amounts are not calculated, the user is asked
// first (calculate every part, go on as is, or stop). Otherwise the bill table's filter is cleared, the report dialog
// runs with the management number, work name and person in charge of the window, and the panel's
// view filter and page are restored however the dialog ended (also when an error ends the command).
void RunReportCommand(CommandHost& host);

// Connects the report command of the window and enables it.
void WireReportCommand(CommandHost& host);

} // namespace zel
