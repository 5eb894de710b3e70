#include "app/cli_report_pdf.h"

#include "gui/report/report_printer.h"
#include "report/report_context.h"
#include "report/report_state.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace zel::cli {

int WriteReportPdf(const ReportPdfJob& job, const ReportTexts& texts) {
    // Drawing needs a Qt application; a batch command has no display.
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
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
