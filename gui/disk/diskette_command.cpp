#include "gui/disk/diskette_command.h"

#include "disk/submission_copy.h"
#include "gui/CommandHost.h"
#include "gui/bill/bill_commands.h"
#include "gui/check/check_command.h"
#include "gui/disk/Fm_BidDisk.h"

namespace zel {

void RunDisketteCommand(CommandHost& host) {
    // The bid handed in holds the amounts a calculation gives, unless the user wants it otherwise.
    if (!GoOnWithCalculatedAmounts(host))
        return;
    // A bid with errors (a changed row, a missing price, a wrong total) is refused when handed in:
    // it is copied only when the user says so.
    if (!GoOnDespiteCheck(host))
        return;
    char drive = 'A';
    {
        TFm_BidDisk dialog(host.DialogParent());
        dialog.exec();
        if (!dialog.Confirmed())
            return;
        drive = dialog.Drive();
    }
    // The data is opened again however the copy ended: the bill was closed for it.
    try {
        MakeSubmissionCopy(host.Session(), drive);
    } catch (...) {
        host.Reload();
        throw;
    }
    host.Reload();
}

void WireDisketteCommand(CommandHost& host) {
    host.WireCommand(CommandHost::Command::Diskette, [&host] { RunDisketteCommand(host); });
}

} // namespace zel
