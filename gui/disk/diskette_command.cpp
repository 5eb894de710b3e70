#include "gui/disk/diskette_command.h"

#include "app/Fm_BidMain.h"
#include "disk/submission_copy.h"
#include "gui/bill/bill_commands.h"
#include "gui/disk/Fm_BidDisk.h"

#include <QAction>
#include <QKeySequence>

namespace zel {

namespace {

// The data is opened again however the copy ended: the table was closed for it.
void ReopenData(TFm_BidMain& window) {
    window.Session().closeConfirmation = true;
    window.FormShow();
}

} // namespace

void RunDisketteCommand(TFm_BidMain& window) {
    // The bid handed in holds the amounts a calculation gives, unless the user wants it otherwise.
    if (!GoOnWithCalculatedAmounts(window))
        return;
    char drive = 'A';
    {
        TFm_BidDisk dialog(&window);
        dialog.exec();
        if (!dialog.Confirmed())
            return;
        drive = dialog.Drive();
    }
    try {
        MakeSubmissionCopy(window.Session(), drive);
    } catch (...) {
        ReopenData(window);
        throw;
    }
    ReopenData(window);
}

void WireDisketteCommand(TFm_BidMain& window) {
    QAction* action = window.CommandAction(TFm_BidMain::Command::Diskette);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    window.WireCommand(TFm_BidMain::Command::Diskette, [&window] { RunDisketteCommand(window); });
}

} // namespace zel
