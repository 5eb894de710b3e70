// Report printing into PDF files read back as text (pdftotext): ranges with their page numbers, a
// start above the end, no page number for first page 0, the character cells of the split report's
// first and later pages, the cover page with the amount in words, the file the PDF printer writes
// and its message; and Hangul really drawn with a Korean face.
#include "data/ZelTable.h"
#include "report/page_drawers.h"
#include "report/page_painter.h"
#include "report/report_context.h"
#include "report/report_font.h"
#include "report/report_paper.h"
#include "report/report_printer.h"
#include "report/report_state.h"
#include "tests/core/report_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <filesystem>

using namespace zel;

namespace {

ReportState StateFor(int kind) {
    ReportState s;
    PrepareReportState(s, kind == kReportItemisedSplit ? kReportItemised : kind, kind == kReportItemisedSplit,
                       ReportMargins{});
    s.ReportKind = kind;
    return s;
}

ReportTexts TextsIn(const test::TempDir& dir, const std::string& firstPage = "1") {
    return {"대한건설(주)", "[토목공사]", firstPage, dir.str(), "한강교 보수공사"};
}

// The text of each page of a PDF (pdftotext -layout), or an empty list when pdftotext is missing.
QStringList PdfPages(const QString& file, const QStringList& extra = {}) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QProcess p;
    p.start(tool, extra + QStringList{QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Word boxes of one page (pdftotext -bbox), in points: text -> width.
QList<QPair<QString, double>> PdfWordWidths(const QString& file, int page) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<QPair<QString, double>> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble()});
    }
    return words;
}

// Whether a page holds the text, blanks aside: the extracted text widens and narrows gaps, and
// joins a word and a sign one narrow blank apart.
bool Holds(const QString& page, const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(page).remove(blanks).contains(QString(text).remove(blanks));
}

double WidthOf(const QList<QPair<QString, double>>& words, const QString& text) {
    for (const auto& w : words)
        if (w.first == text) return w.second;
    return -1;
}

constexpr double kPointsPerUnit = 72.0 / 254.0; // one 0.1 mm in points

// Ink (dark pixels) in an image.
int Ink(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

QImage TextImage(const QString& text) {
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PageText t{0, 0, 80, 40, text.toStdString(), TextAlign::Left, PageFont{7, 30, 12}};
    PagePainter(painter).DrawText(t, false);
    return image;
}

} // namespace

class ReportPrintTest : public QObject {
    Q_OBJECT
private slots:
    void RangeOfPagesCarriesItsPageNumbers() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 5);
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = (dir / "out.pdf").string();
        QVERIFY(PrintReportToPdf(pdf, s, TextsIn(dir), {3, 4, 1, true}));
        const QStringList pages = PdfPages(QString::fromStdString(pdf));
        if (pages.isEmpty()) QSKIP("pdftotext is not installed: the PDF cannot be read back");
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Page : 3")));
        QVERIFY(pages[1].contains(QStringLiteral("Page : 4")));
        QVERIFY(!pages[0].contains(QStringLiteral("Page : 4")));
        QVERIFY(pages[0].contains(QStringLiteral("항목 3-1")));
        QVERIFY(pages[1].contains(QStringLiteral("항목 4-18")));
        QVERIFY(!pages[1].contains(QStringLiteral("항목 5-")));
        QVERIFY(pages[0].contains(QStringLiteral("18,000")));
        QVERIFY(pages[0].contains(QStringLiteral("[토목공사]")));
        QVERIFY(pages[0].contains(QStringLiteral("대한건설(주)")));
        // Blanks are real spaces in the extracted text, never U+0001.
        for (const QString& page : pages)
            QVERIFY(!page.contains(QChar(1)));
        QVERIFY(!std::filesystem::exists(pdf + ".part"));
    }

    void StartAboveEndPrintsOnePageWithoutRows() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 5);
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = (dir / "out.pdf").string();
        QVERIFY(PrintReportToPdf(pdf, s, TextsIn(dir), {4, 2, 1, true}));
        const QStringList pages = PdfPages(QString::fromStdString(pdf));
        if (pages.isEmpty()) QSKIP("pdftotext is not installed");
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QStringLiteral("Page : 4")));
        QVERIFY2(Holds(pages[0], QStringLiteral("단      가")), qPrintable(pages[0]));
        QVERIFY(!pages[0].contains(QStringLiteral("항목")));
    }

    void FirstPageZeroPrintsNoPageNumberAndCopiesFollowEachOther() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 2);
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = (dir / "out.pdf").string();
        QVERIFY(PrintReportToPdf(pdf, s, TextsIn(dir, "0"), {1, 2, 2, false}));
        const QStringList pages = PdfPages(QString::fromStdString(pdf));
        if (pages.isEmpty()) QSKIP("pdftotext is not installed");
        QCOMPARE(pages.size(), 4); // two copies of two pages
        for (const QString& page : pages)
            QVERIFY(!page.contains(QStringLiteral("Page")));
        QVERIFY(pages[2].contains(QStringLiteral("항목 1-1")));
    }

    void SplitReportCellsOnFirstAndLaterPages() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), true, 1, 2);
        ReportState s = StateFor(kReportItemisedSplit);
        const QString pdf = QString::fromStdString((dir / "out.pdf").string());
        QVERIFY(PrintReportToPdf(pdf.toStdString(), s, TextsIn(dir), {1, 2, 1, true}));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        // "항목" is four cells wide: 4 x 1.2 mm on the first page, 4 x 1.4 mm later; the header's
        // "Page" is 4 x 1.4 mm on both.
        const auto first = PdfWordWidths(pdf, 1);
        const auto later = PdfWordWidths(pdf, 2);
        QVERIFY(qAbs(WidthOf(first, QStringLiteral("항목")) - 4 * 12 * kPointsPerUnit) < 0.4);
        QVERIFY(qAbs(WidthOf(later, QStringLiteral("항목")) - 4 * 14 * kPointsPerUnit) < 0.4);
        QVERIFY(qAbs(WidthOf(first, QStringLiteral("Page")) - 4 * 14 * kPointsPerUnit) < 0.4);
        QVERIFY(qAbs(WidthOf(later, QStringLiteral("Page")) - 4 * 14 * kPointsPerUnit) < 0.4);
    }

    void CoverPageWithTheAmountInWords() {
        test::TempDir dir;
        test::WriteCoverMem(dir.path(), "1234000");
        ReportState s = StateFor(kReportItemised);
        s.ReportKind = kReportCover;
        const std::string pdf = (dir / "cover.pdf").string();
        QVERIFY(PrintReportToPdf(pdf, s, TextsIn(dir), {1, 1, 1, true}));
        const QStringList pages = PdfPages(QString::fromStdString(pdf));
        if (pages.isEmpty()) QSKIP("pdftotext is not installed");
        QCOMPARE(pages.size(), 1);
        for (const char* text : {"한강교 보수공사", "관  리    번  호 :", "2024-0117",
                                 "일백이십삼만사천 원정", "(1,234,000 ₩)", "대     표     자 :", "홍길동"})
            QVERIFY2(Holds(pages[0], QString::fromUtf8(text)), qPrintable(pages[0]));
    }

    void WithoutPrinterThePdfGoesToTheDataDirectory() {
        if (PrinterInstalled()) QSKIP("a printer is installed: reports go to it");
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 1);
        ReportState s = StateFor(kReportItemised);
        test::MessageRecorder messages;
        QVERIFY(CanPrintReports(dir.str()));
        QVERIFY(PrintReport(s, TextsIn(dir), {1, 1, 1, true}));
        const std::string pdf = dir.str() + "/BidRpt3.pdf";
        QVERIFY(std::filesystem::exists(pdf));
        QCOMPARE(int(messages.messages.size()), 1);
        QCOMPARE(messages.messages[0].kind, MsgKind::Info);
        QVERIFY(messages.messages[0].text.find(pdf) != std::string::npos);
        QVERIFY(!CanPrintReports(dir.str() + "/missing"));
    }

    void UnwritablePdfIsRefusedWithItsPath() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 1);
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = dir.str() + "/missing/out.pdf";
        std::string error;
        QVERIFY(!PrintReportToPdf(pdf, s, TextsIn(dir), {1, 1, 1, true}, &error));
        QCOMPARE(QString::fromStdString(error), QString::fromStdString(pdf + " 화일을 만들 수 없습니다."));
        QVERIFY(!std::filesystem::exists(pdf + ".part"));
    }

    void MissingReportTableEndsThePrintWithoutAFile() {
        test::TempDir dir;
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = (dir / "out.pdf").string();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PrintReportToPdf(pdf, s, TextsIn(dir), {1, 1, 1, true}));
        QVERIFY(!std::filesystem::exists(pdf));
        QVERIFY(!std::filesystem::exists(pdf + ".part"));
    }

    void HangulIsDrawnWithAKoreanFace() {
        QCOMPARE(QFontInfo(ReportCellFont(PageFont{7, 30, 12}, nullptr)).family(),
                 QStringLiteral("NanumGothicCoding"));
        const QImage ga = TextImage(QStringLiteral("가"));
        const QImage hih = TextImage(QStringLiteral("힣"));
        const QImage missing = TextImage(QString(QChar(0xE000))); // private use: no glyph anywhere
        QVERIFY(Ink(ga) > 20);
        QVERIFY(Ink(hih) > 20);
        QVERIFY(ga != hih);
        QVERIFY(ga != missing);
        QVERIFY(hih != missing);
    }

    void TextWiderThanItsBoxIsCutAtTheEdge() {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PageText t{20, 0, 80, 40, "가나다라마바사아자차", TextAlign::Left, PageFont{7, 30, 12}};
            PagePainter(painter).DrawText(t, false);
        }
        QVERIFY(Ink(image.copy(20, 0, 60, 40)) > 50);
        QCOMPARE(Ink(image.copy(0, 0, 20, 40)), 0);
        QCOMPARE(Ink(image.copy(80, 0, 120, 40)), 0);
    }

    void ScreenPageIsRecordedAtThePaperSize() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 2);
        TZelTable table;
        QVERIFY(table.OpenTable(dir.str(), "BidRpt3.DBF", "CDX"));
        ReportState s = StateFor(kReportItemised);
        for (bool landscape : {true, false}) {
            const QSize units = PageUnitsOf(ReportPaperLayout(landscape));
            if (!PrinterInstalled()) QCOMPARE(units, landscape ? QSize(935, 661) : QSize(661, 935));
            QPicture picture;
            PageDrawerOf(kReportItemised, {&s, TextsIn(dir), units})(picture, 2, &table);
            QCOMPARE(picture.boundingRect(), QRect(QPoint(0, 0), units));
            // The page played at 100 % is white paper with black lines and text.
            QImage image(units, QImage::Format_RGB32);
            image.fill(Qt::gray);
            QPainter painter(&image);
            painter.drawPicture(0, 0, picture);
            painter.end();
            QCOMPARE(image.pixel(units.width() / 2, 3), qRgb(255, 255, 255));
            QVERIFY(Ink(image) > 5000);
        }
    }
};

QTEST_MAIN(ReportPrintTest)
#include "report_print_test.moc"
