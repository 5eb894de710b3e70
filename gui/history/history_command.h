// The main window's restore of a state saved before a bulk change (편집 > 되돌리기…, Ctrl+Z).
#pragma once

namespace zel {

class CommandHost;

// Lists the saved states (TFm_BidHistory; "되돌리기 기록이 없습니다." when there are none). A
// state chosen and confirmed is put back (RestoreHistoryEntry, which saves the state it replaces
// first); the bill was closed for it, so the window then opens the bid again as at start-up and
// fills its information panel from the restored BID.MEM, whether the restore succeeded or not.
void RunHistoryCommand(CommandHost& host);

// Connects the command of the window and enables it.
void WireHistoryCommand(CommandHost& host);

} // namespace zel
