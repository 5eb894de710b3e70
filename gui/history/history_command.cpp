#include "gui/history/history_command.h"

#include "base/message.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "gui/CommandHost.h"
#include "gui/history/Fm_BidHistory.h"
#include "gui/wait_cursor.h"
#include "history/bill_history.h"

namespace zel {

void RunHistoryCommand(CommandHost& host) {
    BidSession& session = host.Session();
    std::vector<HistoryEntry> entries;
    {
        WaitCursor wait;
        entries = ListHistory(session.dataDir);
    }
    if (entries.empty()) {
        ShowMessage(MsgKind::Info, "되돌리기 기록이 없습니다.");
        return;
    }
    std::optional<HistoryEntry> chosen;
    {
        TFm_BidHistory dialog(std::move(entries), host.DialogParent());
        dialog.exec();
        chosen = dialog.Chosen();
    }
    if (!chosen) return;
    const std::string when = LocalTimeText(chosen->unixMillis) + " (" + chosen->caption + " 전)";
    if (ShowMessage(MsgKind::Confirm,
                    when + "의 상태로 되돌리시겠습니까?\n지금 상태는 되돌리기 기록에 저장됩니다.",
                    MsgButtons::YesNo) != MsgAnswer::Yes)
        return;

    bool restored = false;
    try {
        WaitCursor wait;
        restored = RestoreHistoryEntry(session, chosen->name);
    } catch (...) {
        if (!session.table || !session.table->Active()) host.Reload();
        throw;
    }
    // The bill was closed for the restore (unless the entry was refused first): the bid is opened
    // again, with what the restored BID.MEM says.
    if (!session.table || !session.table->Active()) {
        if (restored) ReadSessionInfo(session); // the work type and company name of the restored file
        host.Reload();
        host.ShowProjectInformation();
    }
    if (restored) ShowMessage(MsgKind::Info, when + "의 상태로 되돌렸습니다.");
}

void WireHistoryCommand(CommandHost& host) {
    host.WireCommand(CommandHost::Command::History, [&host] { RunHistoryCommand(host); });
}

} // namespace zel
