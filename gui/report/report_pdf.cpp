#include "gui/report/report_pdf.h"

#include "data/atomic_file.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <exception>
#include <optional>

namespace zel {

namespace {

// The PDF writer's output streamed into the temporary file of an atomic replacement, in chunks
// (the writer sends many small pieces). A write that fails is remembered and fails every later one.
class AtomicFileDevice : public QIODevice {
public:
    explicit AtomicFileDevice(AtomicFileWriter& file) : file_(file) { open(QIODevice::WriteOnly); }

    bool isSequential() const override { return true; }
    bool failed() const { return failed_; }

    // Writes what is still held; false when any write failed.
    bool Flush() {
        if (!failed_ && !chunk_.empty()) {
            try {
                file_.Write(chunk_);
            } catch (const std::exception&) {
                failed_ = true;
            }
            chunk_.clear();
        }
        return !failed_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (failed_) return -1;
        chunk_.append(data, static_cast<std::size_t>(len));
        if (chunk_.size() >= kChunk && !Flush()) return -1;
        return len;
    }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    AtomicFileWriter& file_;
    std::string chunk_;
    bool failed_ = false;
};

} // namespace

bool WritePdfFile(const std::string& file, const QPageLayout& layout, const QString& title,
                  const PdfPages& paint, std::string* error) {
    const auto fail = [&] {
        if (error) *error = file + " 화일을 만들 수 없습니다.";
        return false;
    };
    // Destroyed uncommitted (a failure, an exception of paint), the writer removes its temporary
    // file and the old PDF stays.
    std::optional<AtomicFileWriter> target;
    try {
        target.emplace(file);
    } catch (const std::exception&) {
        return fail();
    }
    AtomicFileDevice device(*target);
    {
        QPdfWriter writer(&device);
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
    if (!device.Flush()) return fail();
    try {
        target->Commit();
    } catch (const std::exception&) {
        return fail();
    }
    return true;
}

} // namespace zel
