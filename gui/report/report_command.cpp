#include "gui/report/report_command.h"

#include "app/Fm_BidMain.h"
#include "base/message.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "gui/bill/bill_commands.h"
#include "gui/report/Fm_BidRpt.h"
#include "gui/report/report_printer.h"
#include "report/report_context.h"

#include <QLabel>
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

void RunReportCommand(TFm_BidMain& window) {
    BidSession& session = window.Session();
    if (!CanPrintReports(session.dataDir)) {
        ShowMessage(MsgKind::Warning, "프린터가 설정되어 있어야만 새 보고서를 작성/인쇄할 수 있습니다.\r"
                                      "프린터 Driver설치 후, 프로그램을 재시작해주십시요.");
        return;
    }
    if (!session.table || !session.table->Active())
        return;
    // No report of amounts a calculation would change, unless the user wants it so.
    if (!GoOnWithCalculatedAmounts(window))
        return;
    TZelTable& bill = *session.table;

    ViewFilterRestorer restore(bill, window.BidPanel());
    bill.Query("");

    ReportTexts texts;
    texts.companyName = Cp949ToUtf8(session.companyName);
    texts.partLabel = window.C_LBL_Part->text().toStdString();
    texts.dataDir = session.dataDir;
    texts.workName = window.C_Lbl_Des->text().toStdString();
    Tfm_BidRpt dialog(session, texts, &window);
    dialog.InitValue(window.C_Lbl_MTNo->text(), window.C_Lbl_Des->text(), window.C_Lbl_Name->text());
    dialog.exec();
}

void WireReportCommand(TFm_BidMain& window) {
    window.WireCommand(TFm_BidMain::Command::Report, [&window] { RunReportCommand(window); });
}

} // namespace zel
