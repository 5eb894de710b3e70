#include "gui/disk/diskette_command.h"

#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "disk/submission_copy.h"
#include "gui/CommandHost.h"
#include "gui/bill/bill_commands.h"
#include "gui/disk/Fm_BidDisk.h"

#include <string>

namespace zel {

void RunDisketteCommand(CommandHost& host) {
    // The bid handed in holds the amounts a calculation gives, unless the user wants it otherwise.
    if (!GoOnWithCalculatedAmounts(host))
        return;
    std::string target;
    {
        TFm_BidDisk dialog(host.DialogParent());
        dialog.exec();
        if (!dialog.Confirmed())
            return;
        target = dialog.TargetDirectory();
    }
    // The data is opened again however the copy ended: the bill was closed for it (unless the
    // folder was gone before anything was done, which leaves the bill open as it was).
    bool copied = false;
    try {
        copied = MakeSubmissionCopyTo(host.Session(), target);
    } catch (...) {
        host.Reload();
        throw;
    }
    const BidSession& session = host.Session();
    if (!copied && session.table && session.table->Active())
        return;
    host.Reload();
}

void WireDisketteCommand(CommandHost& host) {
    host.WireCommand(CommandHost::Command::Diskette, [&host] { RunDisketteCommand(host); });
}

} // namespace zel
