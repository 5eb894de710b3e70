#include "report/report_pdf.h"

#include "data/atomic_file.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <exception>

namespace zel {

bool WritePdfFile(const std::string& file, const QPageLayout& layout, const QString& title,
                  const PdfPages& paint, std::string* error) {
    const auto fail = [&] {
        if (error) *error = file + " 화일을 만들 수 없습니다.";
        return false;
    };
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&bytes);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("zelbid"));
        QPainter painter;
        if (!painter.begin(&writer)) return fail();
        try {
            paint(painter, writer);
        } catch (...) {
            painter.end();
            throw;
        }
        if (!painter.end()) return fail();
    }
    try {
        WriteFileAtomically(
            file, std::string_view(bytes.data().constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception&) {
        return fail();
    }
    return true;
}

} // namespace zel
