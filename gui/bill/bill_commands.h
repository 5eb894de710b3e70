// The main window's commands over the bill: calculate (F3, the "내역서계산" buttons, menu and
// pop-up items), calculate every part (Shift+F3, menu 작업 "전체 계산"), price entry on the cursor
// row (F7, "수  정", the edit button, Enter and a double click on the detail) and the input mode
// dialog (menu 편집 "입력형식"); and the question asked before the bid leaves the program while
// its amounts are not calculated.
#pragma once

namespace zel {

class CommandHost;

// On the overall summary the part of the selected summary row is calculated. The bill table is
// filtered to every row of the current part, the part is calculated under the hourglass and, when
// BID.MEM took the new total, the total label and the completion message follow. The active tab
// is then shown again from the recalculated rows, with the same row first on the page and the
// same cursor row as before (on the overall summary the same part stays selected); when an error
// ends the command the panel still gets its view and place back.
void RunCalculateCommand(CommandHost& host);

// Every part calculated at once (CalculateAllParts) under its progress display, in both work
// types; then the total label and the completion message, the panel showing the same view and
// rows as before. True when BID.MEM took the new total.
bool RunCalculateAllCommand(CommandHost& host);

// The question before a report is built and before the submission copy: when the bill's amounts
// are not those a calculation gives now (CheckAmounts), asks kAmountsNotCalculatedQuestion. 예
// calculates every part and goes on when that succeeded, 아니오 goes on as it is, 취소 stops. True
// when the command goes on (also when everything is calculated or no bill is open).
bool GoOnWithCalculatedAmounts(CommandHost& host);
inline constexpr const char* kAmountsNotCalculatedQuestion =
    "계산되지 않은 금액이 있습니다. 전체 계산 후 진행하시겠습니까?";

// EditUnitPrice in unit-price mode, EditCostSplit in split mode.
void RunEditPriceCommand(CommandHost& host);

// Tfm_BidInputType on the window's input mode; a mode chosen with "확인" is set with the window's
// own switch, which also names it on the buttons.
void RunInputModeDialog(CommandHost& host);

// Connects the four commands of the window and enables them.
void WireBillCommands(CommandHost& host);

} // namespace zel
