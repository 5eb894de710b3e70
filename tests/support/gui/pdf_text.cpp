/*
 * Runs pdftotext, found in PATH, on a PDF and returns what it writes to standard output. PdfPages
 * splits that text into pages. Each function returns an empty result when the tool is not
 * installed.
 */
#include "tests/support/gui/pdf_text.h"

#include <QProcess>
#include <QStandardPaths>

namespace zel::test {

namespace {

QString PdfToTextProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

} // namespace

bool HavePdfToText() {
    return !PdfToTextProgram().isEmpty();
}

QString PdfToText(const QString& file, const QStringList& options) {
    const QString tool = PdfToTextProgram();
    if (tool.isEmpty()) return {};
    QProcess p;
    // The output file "-" makes pdftotext write to standard output, which is read below.
    p.start(tool, options + QStringList{file, QStringLiteral("-")});
    // Waits at most 30 seconds; whatever output has arrived by then is returned, even if the tool
    // has not finished.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList PdfPages(const QString& file, const QStringList& extra) {
    QStringList pages =
        PdfToText(file, extra + QStringList{QStringLiteral("-layout")}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

} // namespace zel::test
