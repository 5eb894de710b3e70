#include "app/cli_report_pdf.h"

#include "gui/report/report_printer.h"
#include "report/report_context.h"
#include "report/report_state.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace zel::cli {

namespace {

// Qt's notes on its surroundings ("XDG_RUNTIME_DIR not set", "QPainter::begin(): Returned false"
// for a PDF that cannot be written) are not for the user of a batch command: the command says
// itself, in Korean, what failed. Only Qt's critical and fatal messages still reach standard error.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int WriteReportPdf(const ReportPdfJob& job, const ReportTexts& texts) {
    // Drawing needs a Qt application; a batch command has no display.
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
        qInstallMessageHandler(QuietQtMessages);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zelbid-cli";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    ReportPrintRequest request;
    request.printFrom = job.printFrom;
    request.printTo = job.printTo;
    request.landscape = job.landscape;
    std::string error;
    if (!PrintReportToPdf(job.file, Report(), texts, request, &error)) {
        std::fprintf(stderr, "zelbid-cli report: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace zel::cli
