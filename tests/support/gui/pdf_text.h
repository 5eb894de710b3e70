// PDF files read back as text with pdftotext (poppler-utils), for the tests of printing.
#pragma once

#include <QString>
#include <QStringList>

namespace zel::test {

// True when pdftotext is installed; without it a test cannot read a PDF back and skips.
bool HavePdfToText();

// What pdftotext writes for the file with these options (-layout, -bbox, -l 1, ...); empty when
// pdftotext is missing.
QString PdfToText(const QString& file, const QStringList& options);

// The text of each page (pdftotext -layout and the extra options), without the empty rest after
// the last page; an empty list when pdftotext is missing.
QStringList PdfPages(const QString& file, const QStringList& extra = {});

} // namespace zel::test
