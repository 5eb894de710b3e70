// The main window's commands over the bill: calculate (F3, the "내역서계산" buttons, menu and
// pop-up items), price entry on the cursor row (F7, "수  정", the edit button, Enter and a double
// click on the detail) and the input mode dialog (menu 편집 "입력형식").
#pragma once

namespace zel {

class TFm_BidMain;

// On the overall summary the part of the selected summary row is calculated. The bill table is
// filtered to every row of the current part, the part is calculated under the hourglass and, when
// BID.MEM took the new total, the total label and the completion message follow. The active tab
// is then shown again from the recalculated rows; when an error ends the command the panel still
// gets its view back.
void RunCalculateCommand(TFm_BidMain& window);

// EditUnitPrice in unit-price mode, EditCostSplit in split mode.
void RunEditPriceCommand(TFm_BidMain& window);

// Tfm_BidInputType on the window's input mode; a mode chosen with "확인" is set with the window's
// own switch, which also names it on the buttons.
void RunInputModeDialog(TFm_BidMain& window);

// Connects the three commands of the window and enables them.
void WireBillCommands(TFm_BidMain& window);

} // namespace zel
