// The printer chosen with "프린터 설정…" in the report dialog: the standard print dialog's printer
// (or its file), paper, copies and page range, kept for the rest of the run. Until one is chosen,
// reports print on the system's default printer, or without one into a PDF file in the bid data
// directory (gui/report/report_printer.h).
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace zel {

// The chosen printer; null until the print dialog has been accepted once.
QPrinter* ChosenReportPrinter();

// Shows the standard print dialog over parent on the chosen printer (the first time the default
// printer, or printing into the file pdfFile when there is none). Accepted, its choice holds until
// the program ends; cancelled, the choice stays as it was. Returns whether it was accepted.
bool ChooseReportPrinter(QWidget* parent, const QString& pdfFile);

// Forgets the choice, as at start-up.
void ForgetReportPrinter();

// What a preview starts from: the page range and copies of the chosen printer (from = 0: no range
// chosen, the whole report).
struct PrintChoice {
    int from = 0;
    int to = 0;
    int copies = 1;
};
PrintChoice ChosenPrintRange();

} // namespace zel
