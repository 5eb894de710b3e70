// The main window's check before submission (작업 > 제출 전 검사, F9) and the same check asked
// before the submission copy.
#pragma once

namespace zel {

class CommandHost;
struct Finding;

// Checks the open bid under the hourglass. Without findings says "검사 결과 이상이 없습니다.";
// otherwise shows them in the check window beside the main window (one window: a second run
// refreshes it and brings it up), where choosing a finding shows its row.
void RunCheckCommand(CommandHost& host);

// Before the submission copy: checks the open bid; when it finds errors, shows them and asks
// whether to copy anyway (아니오 by default). True when the copy goes on (also with warnings
// alone, and when no bill is open); choosing a row in the list shows it and does not copy.
bool GoOnDespiteCheck(CommandHost& host);

// Shows the row of a finding in its view: a summary row on the overall summary, any other row on
// the detail of its part, as the first row of the page with the cursor on it. A row that is gone
// shows the row that stands where it was; nothing happens (a beep) when the part has none.
void ShowFindingRow(CommandHost& host, const Finding& finding);

// Connects the command of the window and enables it.
void WireCheckCommand(CommandHost& host);

} // namespace zel
