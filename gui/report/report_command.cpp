#include "gui/report/report_command.h"

#include "base/message.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/code_page.h"
#include "gui/CommandHost.h"
#include "gui/bill/BidPanel.h"
#include "gui/bill/bill_commands.h"
#include "gui/report/Fm_BidRpt.h"
#include "gui/report/report_printer.h"
#include "report/report_context.h"

#include <QPointer>

#include <exception>
#include <string>

namespace zel {

namespace {

// Gives the bill table the panel's view filter back and reloads the panel's page from the record it
// showed first, so the panel shows what it showed before the report. On the normal path an error
// of the table reaches the command boundary; while another error is already on its way, the first
// error is the one reported and this one is dropped.
class ViewFilterRestorer {
public:
    ViewFilterRestorer(TZelTable& table, TBidPanel* panel)
        : table_(table), panel_(panel), query_(table.QueryExpression()), uncaught_(std::uncaught_exceptions()) {}
    ViewFilterRestorer(const ViewFilterRestorer&) = delete;
    ViewFilterRestorer& operator=(const ViewFilterRestorer&) = delete;

    ~ViewFilterRestorer() noexcept(false) {
        if (std::uncaught_exceptions() > uncaught_) {
            try {
                Restore();
            } catch (...) {
            }
            return;
        }
        Restore();
    }

private:
    void Restore() {
        if (!table_.Active())
            return;
        table_.Query(panel_ ? panel_->FilterExpression() : query_);
        if (panel_)
            panel_->RefreshTotals();
    }

    TZelTable& table_;
    QPointer<TBidPanel> panel_;
    std::string query_;
    int uncaught_;
};

} // namespace

void RunReportCommand(CommandHost& host) {
    BidSession& session = host.Session();
    if (!CanPrintReports(session.dataDir)) {
        ShowMessage(MsgKind::Warning, "프린터가 설정되어 있어야만 새 보고서를 작성/인쇄할 수 있습니다.\r"
                                      "프린터 Driver설치 후, 프로그램을 재시작해주십시요.");
        return;
    }
    if (!session.table || !session.table->Active())
        return;
    // No report of amounts a calculation would change, unless the user wants it so.
    if (!GoOnWithCalculatedAmounts(host))
        return;
    TZelTable& bill = *session.table;

    ViewFilterRestorer restore(bill, host.BidPanel());
    bill.Query("");

    const ShownProject project = host.Project();
    ReportTexts texts;
    texts.companyName = Cp949ToUtf8(session.companyName);
    texts.partLabel = project.partLabel.toStdString();
    texts.dataDir = session.dataDir;
    texts.workName = project.workName.toStdString();
    Tfm_BidRpt dialog(session, texts, host.DialogParent());
    dialog.InitValue(project.managementNo, project.workName, project.personName);
    dialog.exec();
}

void WireReportCommand(CommandHost& host) {
    host.WireCommand(CommandHost::Command::Report, [&host] { RunReportCommand(host); });
}

} // namespace zel
