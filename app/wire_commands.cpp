#include "app/wire_commands.h"

#include "gui/CommandHost.h"
#include "gui/adjust/adjust_command.h"
#include "gui/bill/bill_commands.h"
#include "gui/check/check_command.h"
#include "gui/disk/diskette_command.h"
#include "gui/exchange/exchange_commands.h"
#include "gui/history/history_command.h"
#include "gui/project/project_commands.h"
#include "gui/report/report_command.h"

namespace zel {

void WireCommands(CommandHost& host) {
    WireBillCommands(host);
    WireProjectCommands(host);
    WireDisketteCommand(host);
    WireReportCommand(host);
    WireExchangeCommands(host);
    WireCheckCommand(host);
    WireHistoryCommand(host);
    WireAdjustCommand(host);
}

} // namespace zel
