// Writing a PDF of report pages so that a failed print never leaves a half-written file and never
// destroys the previous one: the pages are written into a temporary file beside the target, which
// is flushed and renamed over it only when the whole PDF is in it (data/atomic_file.h). Every PDF the
// program writes goes through here: the PDF printer without a printer, a printer set to print to a
// file, "PDF로 저장…" in the preview and zelbid-cli report --pdf.
#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>
#include <string>

class QPainter;
class QPdfWriter;

namespace zel {

// Paints the pages on the writer (the painter is active on it; new pages by writer.newPage()).
using PdfPages = std::function<void(QPainter& painter, QPdfWriter& writer)>;

// Writes the PDF file with the paper layout and document title given. False, with the reason in
// *error, when it cannot be written (the old file, if any, is then as it was); an exception of
// paint passes on, with no file written.
bool WritePdfFile(const std::string& file, const QPageLayout& layout, const QString& title,
                  const PdfPages& paint, std::string* error = nullptr);

} // namespace zel
