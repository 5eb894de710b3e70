// The paper the reports are laid out on, as the printer (or, without one, the PDF printer) uses
// it: the paper of the printer chosen with "프린터 설정…", else the default printer's paper size
// when a printer is installed, A4 otherwise, in the orientation of the report dialog, without
// margins.
#pragma once

#include <QPageLayout>
#include <QSize>

namespace zel {

// True when the system has a printer (the PDF printer stands in for a missing one).
bool PrinterInstalled();

QPageLayout ReportPaperLayout(bool landscape);

// The paper size in page units of 1/80 inch, rounded.
QSize PageUnitsOf(const QPageLayout& layout);

} // namespace zel
