/*
 * Runs the bill's export and its two price imports for the main window. The wired commands first
 * require an open bill. RunImportCommand relies on that check, since it dereferences the session's
 * table. The two imports differ only in how they build a PriceSource, from a sheet file or from
 * another bid's folder. Both then go through RunImportCommand, which plans, previews, applies and
 * shows the new total. Paths pass between Qt and the library as local file-name bytes.
 */
#include "gui/exchange/exchange_commands.h"

#include "base/message.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "exchange/bid_reading.h"
#include "exchange/bill_sheet.h"
#include "exchange/price_import.h"
#include "exchange/sheet_export.h"
#include "exchange/sheet_reading.h"
#include "gui/CommandHost.h"
#include "gui/bill/bill_commands.h"
#include "gui/exchange/Fm_BidImportPreview.h"
#include "gui/wait_cursor.h"

#include <QFile>
#include <QFileDialog>

namespace zel {

namespace {

const QString kXlsxFilter = QStringLiteral("Excel 통합 문서 (*.xlsx)");
const QString kCsvFilter = QStringLiteral("CSV 파일 (*.csv)");

bool BillOpen(CommandHost& host) {
    // A null table counts the same as an inactive one: no bill is open.
    return host.Session().table && host.Session().table->Active();
}

QString DataDir(CommandHost& host) {
    // decodeName and encodeName use the local file-name encoding, so a path taken from the session
    // and passed back out keeps its bytes.
    return QFile::decodeName(host.Session().dataDir.c_str());
}

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The file or folder the user chose in a dialog of this kind; empty when cancelled.
QString Choose(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace

void RunExportCommand(CommandHost& host) {
    if (!BillOpen(host)) return;
    // The amounts go out as they stand: offer to calculate them first, as before a report.
    if (!GoOnWithCalculatedAmounts(host)) return;
    QFileDialog dialog(host.DialogParent(), QStringLiteral("내보내기"), DataDir(host));
    dialog.setObjectName(QStringLiteral("Fm_BidExportFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kXlsxFilter, kCsvFilter});
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // The default suffix follows the filter picked in the dialog, so a name typed without an
    // extension gets the matching one.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kCsvFilter ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    });
    const QString workName = host.Project().workName.trimmed();
    // An empty or blank work name falls back to "내역.xlsx".
    dialog.selectFile((workName.isEmpty() ? QStringLiteral("내역") : workName) + QStringLiteral(".xlsx"));
    QString path = Choose(dialog);
    if (path.isEmpty()) return;
    // When the format lookup does not recognise the chosen name's extension, the selected filter's
    // extension is appended to it.
    if (!SheetFormatOfPath(PathBytes(path)))
        path += dialog.selectedNameFilter() == kCsvFilter ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    {
        // The wait cursor's scope ends before the message, so the hourglass is gone while the
        // message is up.
        WaitCursor wait;
        BidSession& s = host.Session();
        ExportBill(*s.table, s.workType, PathBytes(path));
    }
    ShowMessage(MsgKind::Info, "내역을 내보냈습니다: " + path.toStdString());
}

void RunImportCommand(CommandHost& host, const PriceSource& source) {
    BidSession& s = host.Session();
    ImportPlan plan;
    {
        WaitCursor wait;
        plan = PlanImport(ReadBillSheet(*s.table, s.workType), source);
    }
    {
        TFm_BidImportPreview preview(plan, host.DialogParent());
        // Both conditions are required: the preview was accepted and the plan can be applied.
        if (preview.exec() != QDialog::Accepted || !plan.CanApply()) return;
    }
    ImportResult result;
    try {
        WaitCursor wait;
        result = ApplyImport(s, plan);
    } catch (...) {
        host.ShowActiveView(); // the prices the import changed are back: show them so
        throw;
    }
    host.ShowActiveView();
    if (!result.calculation.ok) return; // BID.MEM could not be written: the message has been shown
    // The total and the message are shown only after a successful calculation. The message gives
    // the number of changed rows and the calculation's own message.
    host.SetTotal(result.calculation.grandTotal);
    ShowMessage(MsgKind::Info, std::to_string(result.changedRows) + "행의 단가를 가져왔습니다.\n" +
                                   CalculationDoneMessage(result.calculation.grandTotal));
}

void WireExchangeCommands(CommandHost& host) {
    host.WireCommand(CommandHost::Command::Export, [&host] { RunExportCommand(host); });
    host.WireCommand(CommandHost::Command::ImportPrices, [&host] {
        if (!BillOpen(host)) return;
        QFileDialog dialog(host.DialogParent(), QStringLiteral("단가 가져오기"), DataDir(host));
        dialog.setObjectName(QStringLiteral("Fm_BidImportFile"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(
            {QStringLiteral("스프레드시트 (*.xlsx *.csv *.txt)"), QStringLiteral("모든 파일 (*)")});
        const QString path = Choose(dialog);
        if (path.isEmpty()) return;
        PriceSource source;
        {
            WaitCursor wait;
            source = PriceSourceFromSheet(ReadSheetFile(PathBytes(path)));
            // The source's label is the full chosen path.
            source.label = path.toStdString();
        }
        RunImportCommand(host, source);
    });
    host.WireCommand(CommandHost::Command::ImportFromBid, [&host] {
        if (!BillOpen(host)) return;
        QFileDialog dialog(host.DialogParent(), QStringLiteral("이전 입찰 단가 가져오기"), DataDir(host));
        dialog.setObjectName(QStringLiteral("Fm_BidImportBid"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        const QString dir = Choose(dialog);
        if (dir.isEmpty()) return;
        PriceSource source;
        {
            WaitCursor wait;
            BidForReading other = ReadBidForReading(PathBytes(dir));
            source = PriceSourceFromBill(*other.bill, dir.toStdString());
        }
        RunImportCommand(host, source);
    });
}

} // namespace zel
