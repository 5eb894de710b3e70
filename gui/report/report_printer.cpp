/*
 * Sends a report print to one of three places: the printer chosen for the run, else the default
 * printer when one is installed, else a PDF file in the data directory. PrintReport makes that
 * choice. PrintOnPrinter sets the printer's paper, margins, title and copy count, then draws
 * through PrintCopies and DrawBox. PrintIntoPdf and PrintReportToPdf go through WritePdfFile, so a
 * PDF only appears once it is whole. PrintCopies resets state.ReportPageNo before each copy, so
 * every copy numbers its pages from printFrom.
 */
#include "gui/report/report_printer.h"

#include "base/message.h"
#include "gui/report/printer_choice.h"
#include "gui/report/report_paper.h"
#include "gui/report/report_pdf.h"
#include "gui/report/report_printing.h"
#include "report/report_context.h"
#include "report/report_state.h"
#include "report/report_titles.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace zel {

namespace {

QString DocumentTitle(const ReportState& state, const ReportTexts& texts) {
    return QString::fromStdString(ReportDocumentTitle(state.ReportKind, texts.workName));
}

// The copies of the report one after the other on an open device; each copy starts again at
// printFrom.
void PrintCopies(QPainter& painter, QPagedPaintDevice& device, ReportState& state, const ReportTexts& texts,
                 const ReportPrintRequest& request, int copies) {
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0) device.newPage();
        state.ReportPageNo = request.printFrom;
        DrawBox(painter, device, state, texts, request.printFrom, request.printTo);
    }
}

bool PrintOnPrinter(QPrinter& printer, ReportState& state, const ReportTexts& texts,
                    const ReportPrintRequest& request) {
    // Size and orientation are set before the margins, so the minimum margins read back from
    // printer.pageLayout() belong to the paper just chosen.
    const QPageLayout paper = ReportPaperLayout(request.landscape);
    printer.setPageOrientation(paper.orientation());
    printer.setPageSize(paper.pageSize());
    // Paint on the whole printable area, as a printer's canvas does.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), QPageLayout::Millimeter);
    printer.setDocName(DocumentTitle(state, texts));
    // A copy count of zero or less is taken as one, here and in both calls to PrintCopies.
    printer.setCopyCount(std::max(1, request.copies));
    // When the printer makes copies itself, one pass is drawn and the copy count set above does
    // the rest. Otherwise every copy is drawn: copies 3 on a printer without that support gives
    // three passes through DrawBox, each after a new page.
    const bool printerCopies = printer.supportsMultipleCopies();
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage(MsgKind::Error,
                    "프린터 " + printer.printerName().toStdString() + " 에 인쇄할 수 없습니다.");
        return false;
    }
    try {
        PrintCopies(painter, printer, state, texts, request, printerCopies ? 1 : std::max(1, request.copies));
    } catch (...) {
        // When drawing throws, the job is aborted before the painter is ended, so the part already
        // drawn is discarded rather than printed; the exception then goes on to the caller.
        printer.abort();
        painter.end();
        throw;
    }
    painter.end();
    return true;
}

// Into a PDF file, reported in a message: the fallback without a printer, or the file a chosen
// printer prints into.
bool PrintIntoPdf(const std::string& file, const std::string& note, ReportState& state,
                  const ReportTexts& texts, const ReportPrintRequest& request) {
    std::string error;
    // On failure, error holds the reason from WritePdfFile, and the older file of that name is
    // left in place.
    if (!PrintReportToPdf(file, state, texts, request, &error)) {
        ShowMessage(MsgKind::Error, error);
        return false;
    }
    ShowMessage(MsgKind::Info, note + "\r" + file);
    return true;
}

} // namespace

// With no printer chosen or installed, printing falls back to a PDF in dataDir. That needs the
// folder to exist and to allow writing and entry, since the temporary file is created beside the
// target.
bool CanPrintReports(const std::string& dataDir) {
    if (ChosenReportPrinter() || PrinterInstalled()) return true;
    std::error_code ec;
    return std::filesystem::is_directory(dataDir, ec) && ::access(dataDir.c_str(), W_OK | X_OK) == 0;
}

std::string ReportPdfName(int kind) {
    // The cover has a fixed name; every other kind takes its table's name plus ".pdf".
    if (kind == kReportCover) return "BidCover.pdf";
    return ReportTableName(kind) + ".pdf";
}

bool PrintReportToPdf(const std::string& file, ReportState& state, const ReportTexts& texts,
                      const ReportPrintRequest& request, std::string* error) {
    return WritePdfFile(
        file, ReportPaperLayout(request.landscape), DocumentTitle(state, texts),
        [&](QPainter& painter, QPdfWriter& writer) {
            // A PDF has no copy count of its own, so every copy is drawn into it one after
            // another.
            PrintCopies(painter, writer, state, texts, request, std::max(1, request.copies));
        },
        error);
}

bool PrintReport(ReportState& state, const ReportTexts& texts, const ReportPrintRequest& request) {
    if (QPrinter* chosen = ChosenReportPrinter()) {
        // A chosen printer set to PDF output is not painted on directly. Its output file name,
        // converted with QFile::encodeName, is written through WritePdfFile, so the file is
        // replaced whole or not at all.
        if (chosen->outputFormat() == QPrinter::PdfFormat)
            return PrintIntoPdf(QFile::encodeName(chosen->outputFileName()).toStdString(),
                                "보고서를 PDF 화일로 저장하였습니다.", state, texts, request);
        return PrintOnPrinter(*chosen, state, texts, request);
    }
    if (PrinterInstalled()) {
        // A temporary QPrinter for the default printer, at high resolution, used for this job
        // only.
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        return PrintOnPrinter(printer, state, texts, request);
    }
    // Example: a report whose ReportPdfName is "BidCover.pdf", with dataDir "/bids/a", goes to
    // "/bids/a/BidCover.pdf".
    return PrintIntoPdf(texts.dataDir + "/" + ReportPdfName(state.ReportKind),
                        "프린터가 없어 보고서를 PDF 화일로 저장하였습니다.", state, texts, request);
}

} // namespace zel
