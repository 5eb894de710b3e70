// The commands of the 파일 menu that exchange the bill with spreadsheets and other bids:
// 내보내기… (the bill to an XLSX or CSV file), 단가 가져오기… (unit prices from a sheet) and
// 이전 입찰 단가 가져오기… (unit prices from another bid's folder). An import shows its preview first
// and changes the bill only when the user chooses 가져오기; then the changed parts are calculated,
// the total shown and the view reloaded.
#pragma once

#include "exchange/price_source.h"

#include <functional>

namespace zel {

class CommandHost;

// When the amounts are not calculated, asks first as before a report (GoOnWithCalculatedAmounts);
// then asks for the file (a save dialog offering <work name or 내역>.xlsx in the bid folder) and
// writes the bill into it; the export itself changes nothing of the bid.
void RunExportCommand(CommandHost& host);

// Plans the import of the source's prices into the open bill, shows the preview and applies the
// plan when the user accepts it.
void RunImportCommand(CommandHost& host, const PriceSource& source);

// Connects the three commands of the window and enables them.
void WireExchangeCommands(CommandHost& host);

} // namespace zel
