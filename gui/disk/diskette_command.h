// The main window's diskette command (button "디스켓만들기", menu 작업, Ctrl+D): the priced bid
// copied to the submission medium, then the data opened again as at start-up.
#pragma once

namespace zel {

class CommandHost;

// When the bill's amounts are not calculated, asks first whether to calculate every part (취소
// stops here). When the check before submission then finds errors, shows them and asks whether to
// copy anyway (아니오 stops here). Then asks for the drive; cancelled, nothing happens and the bill stays open. Confirmed, the bill is
// closed, BID.DBF and BID.MEM are copied to the drive with their progress display and messages,
// and then, whatever the copy gave, the window runs its show steps again: the bill opened
// exclusively, its levels refreshed, a new panel on the first tab of start-up.
void RunDisketteCommand(CommandHost& host);

// Connects the command of the window and enables it.
void WireDisketteCommand(CommandHost& host);

} // namespace zel
