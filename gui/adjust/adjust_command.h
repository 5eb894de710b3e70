// The main window's adjustment command (menu 작업 "금액 조정…"): the dialog TFm_BidAdjust over the
// open bid; a plan confirmed with "적용" is applied (saved for undo, the prices booked all or
// nothing, the chosen parts calculated), the total label and the active view follow, and a message
// shows the new total.
#pragma once

namespace zel {

class CommandHost;

void RunAdjustCommand(CommandHost& host);

// Connects the command of the window and enables it.
void WireAdjustCommand(CommandHost& host);

} // namespace zel
