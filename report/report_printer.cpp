#include "report/report_printer.h"

#include "report/report_context.h"
#include "report/report_paper.h"
#include "report/report_printing.h"
#include "report/report_state.h"
#include "ui/message.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

namespace zel {

namespace {

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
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

bool PrintOnPrinter(ReportState& state, const ReportTexts& texts, const ReportPrintRequest& request) {
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QPageLayout layout = ReportPaperLayout(request.landscape);
    printer.setPageOrientation(layout.orientation());
    printer.setPageSize(layout.pageSize());
    // Paint on the whole printable area, as a printer's canvas does.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), QPageLayout::Millimeter);
    printer.setDocName(QString::fromStdString(ReportPdfName(state.ReportKind)).section('.', 0, 0));
    printer.setCopyCount(std::max(1, request.copies));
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
        printer.abort();
        painter.end();
        throw;
    }
    painter.end();
    return true;
}

} // namespace

bool CanPrintReports(const std::string& dataDir) {
    if (PrinterInstalled()) return true;
    std::error_code ec;
    return std::filesystem::is_directory(dataDir, ec) && ::access(dataDir.c_str(), W_OK | X_OK) == 0;
}

std::string ReportPdfName(int kind) {
    if (kind == kReportCover) return "BidCover.pdf";
    return ReportTableName(kind) + ".pdf";
}

bool PrintReportToPdf(const std::string& file, ReportState& state, const ReportTexts& texts,
                      const ReportPrintRequest& request, std::string* error) {
    const std::string temporary = file + ".part";
    bool written = false;
    {
        QPdfWriter writer(FromPath(temporary));
        writer.setPageLayout(ReportPaperLayout(request.landscape));
        writer.setTitle(QString::fromStdString(ReportPdfName(state.ReportKind)).section('.', 0, 0));
        writer.setCreator(QStringLiteral("zelbid"));
        QPainter painter;
        if (painter.begin(&writer)) {
            try {
                PrintCopies(painter, writer, state, texts, request, std::max(1, request.copies));
            } catch (...) {
                painter.end();
                std::remove(temporary.c_str());
                throw;
            }
            written = painter.end();
        }
    }
    if (written && std::rename(temporary.c_str(), file.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    if (error) *error = file + " 화일을 만들 수 없습니다.";
    return false;
}

bool PrintReport(ReportState& state, const ReportTexts& texts, const ReportPrintRequest& request) {
    if (PrinterInstalled()) return PrintOnPrinter(state, texts, request);
    const std::string file = texts.dataDir + "/" + ReportPdfName(state.ReportKind);
    std::string error;
    if (!PrintReportToPdf(file, state, texts, request, &error)) {
        ShowMessage(MsgKind::Error, error);
        return false;
    }
    ShowMessage(MsgKind::Info, "프린터가 없어 보고서를 PDF 화일로 저장하였습니다.\r" + file);
    return true;
}

} // namespace zel
