/*
 * Wires the commands of each area to the host in turn (bill, project, diskette, report, then
 * exchange), each through that area's own Wire function.
 */
#include "app/wire_commands.h"

#include "gui/CommandHost.h"
#include "gui/bill/bill_commands.h"
#include "gui/disk/diskette_command.h"
#include "gui/exchange/exchange_commands.h"
#include "gui/project/project_commands.h"
#include "gui/report/report_command.h"

namespace zel {

void WireCommands(CommandHost& host) {
    WireBillCommands(host);
    WireProjectCommands(host);
    WireDisketteCommand(host);
    WireReportCommand(host);
    WireExchangeCommands(host);
}

} // namespace zel
