/*
 * Keeps the report printer chosen in the print dialog in one function-local static that every
 * caller in the process shares. ChooseReportPrinter seeds a fresh high-resolution printer from the
 * earlier choice, or from a PDF file when nothing is chosen and no printer is installed. It runs
 * the dialog and stores the new printer only when the dialog is accepted. ChosenPrintRange reads
 * the copies and page range from the stored printer for the preview. ForgetReportPrinter drops the
 * stored printer, and so does a post routine registered on the first acceptance, which runs when
 * the application object is torn down.
 */
#include "gui/report/printer_choice.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>

namespace zel {

namespace {

std::unique_ptr<QPrinter>& Chosen() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

// A printer belongs to the application's print system: it goes with the application, not after it.
void ForgetAtExit() {
    // This guard ensures the post routine is added only once, however many times the dialog is
    // accepted.
    static bool registered = false;
    if (registered) return;
    registered = true;
    qAddPostRoutine([] { Chosen().reset(); });
}

} // namespace

QPrinter* ChosenReportPrinter() {
    return Chosen().get();
}

bool ChooseReportPrinter(QWidget* parent, const QString& pdfFile) {
    // The dialog works on a copy of the choice, so that cancelling it changes nothing.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (const QPrinter* chosen = ChosenReportPrinter()) {
        // A PDF choice carries over only its file name, and a device choice only its printer name;
        // the layout, copies and range below are copied in both cases.
        if (chosen->outputFormat() == QPrinter::PdfFormat) {
            printer->setOutputFileName(chosen->outputFileName());
        } else {
            printer->setPrinterName(chosen->printerName());
        }
        printer->setPageLayout(chosen->pageLayout());
        printer->setCopyCount(chosen->copyCount());
        printer->setPrintRange(chosen->printRange());
        printer->setFromTo(chosen->fromPage(), chosen->toPage());
    } else if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
    }

    QPrintDialog dialog(printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("프린터 설정"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, 9999);
    if (dialog.exec() != QDialog::Accepted) return false;
    ForgetAtExit();
    // Assigning to the unique_ptr destroys the previously chosen QPrinter.
    Chosen() = std::move(printer);
    return true;
}

void ForgetReportPrinter() {
    Chosen().reset();
}

PrintChoice ChosenPrintRange() {
    PrintChoice choice;
    const QPrinter* printer = ChosenReportPrinter();
    if (!printer) return choice;
    // For example, 150 copies becomes 99, and 0 becomes 1.
    choice.copies = std::clamp(printer->copyCount(), 1, 99);
    // A from page of 0 means no range was chosen, so from stays 0 (the whole report). A reversed
    // range such as 5..3 becomes 5..5.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        choice.from = printer->fromPage();
        choice.to = std::max(printer->fromPage(), printer->toPage());
    }
    return choice;
}

} // namespace zel
