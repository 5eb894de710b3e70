// Report printing into PDF files read back as text (pdftotext): ranges with their page numbers, a
// start above the end, no page number for first page 0, the character cells of the split report's
// first and later pages, the cover page with the amount in words, the file the PDF printer writes
// and its message; and Hangul really drawn with a Korean face.
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "gui/report/Fm_BidPreview.h"
#include "gui/report/page_drawers.h"
#include "gui/report/page_painter.h"
#include "gui/report/report_font.h"
#include "gui/report/report_paper.h"
#include "gui/report/report_printer.h"
#include "report/page_geometry.h"
#include "report/report_context.h"
#include "report/report_state.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui/pdf_text.h"
#include "tests/support/message_recorder.h"
#include "tests/support/report_tables.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QtTest>

#include <filesystem>

using namespace zel;
using test::PdfPages;

namespace {

// Prepares the state for one report kind. The split itemised kind is prepared as the itemised kind
// with the split flag set, and then ReportKind is set to the kind asked for, so the printers see
// kReportItemisedSplit itself.
ReportState StateFor(int kind) {
    ReportState s;
    PrepareReportState(s, kind == kReportItemisedSplit ? kReportItemised : kind, kind == kReportItemisedSplit,
                       ReportMargins{});
    s.ReportKind = kind;
    return s;
}

// Texts shared by every print here: company, bracketed heading, first page number, data directory
// and work name. A first page of "0" prints pages without a page number, as
// FirstPageZeroPrintsNoPageNumberAndCopiesFollowEachOther shows.
ReportTexts TextsIn(const test::TempDir& dir, const std::string& firstPage = "1") {
    return {"대한건설(주)", "[토목공사]", firstPage, dir.str(), "한강교 보수공사"};
}

// The words of one page of a PDF as pdftotext -bbox reads them, in points, and the page's size.
struct PdfWord {
    // One word as pdftotext split it at blanks, so a text with a blank in it is never one word.
    QString text;
    // Coordinates in points, with y growing down the page: the border check below takes words with
    // yMin above a top and yMax below a bottom.
    double xMin, yMin, xMax, yMax;
};
struct PdfPage {
    // These stay 0 when pdftotext wrote no page tag.
    double width = 0, height = 0;
    QList<PdfWord> words;
    // The box around all words.
    QRectF Extent() const {
        // A default QRectF is null, and uniting a null rectangle with another gives the other one,
        // so the first word sets the box. A page with no words gives a null box of height 0.
        QRectF box;
        for (const PdfWord& w : words)
            box |= QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax));
        return box;
    }
    // Returns the first word equal to the whole text, or nullptr when none is.
    const PdfWord* Find(const QString& text) const {
        for (const PdfWord& w : words)
            if (w.text == text) return &w;
        return nullptr;
    }
};

// Runs pdftotext -bbox on one page only (-f and -l both set to it) and reads its markup with two
// patterns. Only the first page tag gives the size.
PdfPage PdfWords(const QString& file, int page) {
    const QString html =
        test::PdfToText(file, {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                               QStringLiteral("-l"), QString::number(page)});
    PdfPage out;
    // The numbers match only digits and dots, so a negative value would not match and that page or
    // word would be left out.
    static const QRegularExpression size(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    if (const auto m = size.match(html); m.hasMatch()) {
        out.width = m.captured(1).toDouble();
        out.height = m.captured(2).toDouble();
    }
    // Captures 1 to 4 are xMin, yMin, xMax, yMax, and capture 5 is the text up to the next '<'.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The text comes first to follow PdfWord's field order.
        out.words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return out;
}

// The document title of a PDF (pdftotext -bbox writes it into the page head).
QString PdfTitle(const QString& file) {
    // Gives an empty string when the output has no title tag.
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title
        .match(test::PdfToText(file, {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1")}))
        .captured(1);
}

// The preview's PDF of a report: its pages as the preview draws them ("PDF로 저장…").
bool SavePreview(const std::string& file, ReportState& s, const ReportTexts& texts, int kind, bool landscape,
                 TZelTable* table, int last) {
    test::MessageRecorder messages;
    // With a table, the preview pages through 1 to last of it. Without one (the cover), it gets a
    // one-page cover range.
    TFM_BidPreview preview;
    if (table)
        preview.SetPageRange(QStringLiteral("1"), QString::number(last), table, QStringLiteral("1"));
    else
        preview.SetCoverPageRange(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    preview.SetLandscape(landscape);
    // Uses the same drawer and page units as the screen preview, so the saved PDF is what the
    // preview shows at its paper layout.
    preview.SetPageDrawer(PageDrawerOf(kind, {&s, texts, PageUnitsOf(ReportPaperLayout(landscape))}));
    return preview.SaveAsPdf(file);
}

// Whether a page holds the text, blanks aside: the extracted text widens and narrows gaps, and
// joins a word and a sign one narrow blank apart.
bool Holds(const QString& page, const QString& text) {
    // Every run of whitespace is removed from both texts before comparing, so "단      가" matches
    // "단 가" or "단가".
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(page).remove(blanks).contains(QString(text).remove(blanks));
}

double WidthOf(const PdfPage& page, const QString& text) {
    const PdfWord* w = page.Find(text);
    // -1 when the word is missing, so the width checks fail by far more than their tolerance.
    return w ? w->xMax - w->xMin : -1;
}
constexpr double kPointsPerUnit = 72.0 / 254.0; // one 0.1 mm in points

// Ink (dark pixels) in an image.
int Ink(const QImage& image) {
    // Counts pixels whose gray level is below 128.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

QImage TextImage(const QString& text) {
    // The text is drawn left-aligned on an 80 × 40 white image with the same cell font as the
    // report, so images of different characters can be compared for ink.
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
    // The options are from page, to page, copies and landscape, as the landscape loops below pass
    // them.
    void RangeOfPagesCarriesItsPageNumbers() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 5);
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = (dir / "out.pdf").string();
        QVERIFY(PrintReportToPdf(pdf, s, TextsIn(dir), {3, 4, 1, true}));
        const QStringList pages = PdfPages(QString::fromStdString(pdf));
        // An empty list means pdftotext could not read the file back, so the check is skipped
        // rather than failed.
        if (pages.isEmpty()) QSKIP("pdftotext is not installed: the PDF cannot be read back");
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Page : 3")));
        QVERIFY(pages[1].contains(QStringLiteral("Page : 4")));
        // Each page carries its own number, not the number of the range's other page.
        QVERIFY(!pages[0].contains(QStringLiteral("Page : 4")));
        QVERIFY(pages[0].contains(QStringLiteral("항목 3-1")));
        QVERIFY(pages[1].contains(QStringLiteral("항목 4-18")));
        // Page 4 ends with its row 18 and nothing of page 5 is printed past the range.
        QVERIFY(!pages[1].contains(QStringLiteral("항목 5-")));
        QVERIFY(pages[0].contains(QStringLiteral("18,000")));
        QVERIFY(pages[0].contains(QStringLiteral("[토목공사]")));
        QVERIFY(pages[0].contains(QStringLiteral("대한건설(주)")));
        // Blanks are real spaces in the extracted text, never U+0001.
        for (const QString& page : pages)
            QVERIFY(!page.contains(QChar(1)));
    }

    // From 4 to 2 prints one page numbered 4 with the column heading but no rows.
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
        // Checked with Holds because pdftotext may widen or narrow the gap between the two
        // syllables.
        QVERIFY2(Holds(pages[0], QStringLiteral("단      가")), qPrintable(pages[0]));
        QVERIFY(!pages[0].contains(QStringLiteral("항목")));
    }

    void FirstPageZeroPrintsNoPageNumberAndCopiesFollowEachOther() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 2);
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = (dir / "out.pdf").string();
        // Two portrait copies of pages 1 to 2. The third page holding row 1-1 shows the copies
        // come whole one after the other: 1, 2, 1, 2.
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
        if (!test::HavePdfToText()) QSKIP("pdftotext is not installed");
        // "항목" is four cells wide: 4 x 1.2 mm on the first page, 4 x 1.4 mm later; the header's
        // "Page" is 4 x 1.4 mm on both.
        const PdfPage first = PdfWords(pdf, 1);
        const PdfPage later = PdfWords(pdf, 2);
        // The tolerance of 0.4 pt is below the 2.26 pt gap between the two cell widths (13.61
        // against 15.87), so a wrong cell size fails.
        QVERIFY(qAbs(WidthOf(first, QStringLiteral("항목")) - 4 * 12 * kPointsPerUnit) < 0.4);
        QVERIFY(qAbs(WidthOf(later, QStringLiteral("항목")) - 4 * 14 * kPointsPerUnit) < 0.4);
        QVERIFY(qAbs(WidthOf(first, QStringLiteral("Page")) - 4 * 14 * kPointsPerUnit) < 0.4);
        QVERIFY(qAbs(WidthOf(later, QStringLiteral("Page")) - 4 * 14 * kPointsPerUnit) < 0.4);
    }

    void CoverPageWithTheAmountInWords() {
        test::TempDir dir;
        // The cover reads its amount from the memory file written here, not from a report table.
        test::WriteCoverMem(dir.path(), "1234000");
        ReportState s = StateFor(kReportItemised);
        // The kind is set after itemised preparation, so the cover prints with the itemised
        // margins.
        s.ReportKind = kReportCover;
        const std::string pdf = (dir / "cover.pdf").string();
        QVERIFY(PrintReportToPdf(pdf, s, TextsIn(dir), {1, 1, 1, true}));
        const QStringList pages = PdfPages(QString::fromStdString(pdf));
        if (pages.isEmpty()) QSKIP("pdftotext is not installed");
        QCOMPARE(pages.size(), 1);
        // Each text is compared with blanks removed, including the amount in words and the amount
        // in figures.
        for (const char* text : {"한강교 보수공사", "관  리    번  호 :", "2024-0117",
                                 "일백이십삼만사천 원정", "(1,234,000 ₩)", "대     표     자 :", "홍길동"})
            QVERIFY2(Holds(pages[0], QString::fromUtf8(text)), qPrintable(pages[0]));
    }

    void WithoutPrinterThePdfGoesToTheDataDirectory() {
        // Only runs without a printer. Then PrintReport writes BidRpt3.pdf into the data directory
        // and posts one Info message naming that path.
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
        // A data directory that does not exist cannot take reports.
        QVERIFY(!CanPrintReports(dir.str() + "/missing"));
    }

    void UnwritablePdfIsRefusedWithItsPath() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 1);
        ReportState s = StateFor(kReportItemised);
        // The directory "missing" is never made, so the file cannot be created. The print returns
        // false and puts the path and message into error.
        const std::string pdf = dir.str() + "/missing/out.pdf";
        std::string error;
        QVERIFY(!PrintReportToPdf(pdf, s, TextsIn(dir), {1, 1, 1, true}, &error));
        QCOMPARE(QString::fromStdString(error), QString::fromStdString(pdf + " 화일을 만들 수 없습니다."));
    }

    void MissingReportTableEndsThePrintWithoutAFile() {
        test::TempDir dir;
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = (dir / "out.pdf").string();
        // No report table was written, so the print throws, and the directory must stay empty: no
        // partial PDF is left.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PrintReportToPdf(pdf, s, TextsIn(dir), {1, 1, 1, true}));
        QVERIFY(std::filesystem::is_empty(dir.path()));
    }

    // A full page of every list, landscape and portrait, fills the paper from its header to its
    // footer, and lies where the preview shows it; the cover prints word for word where the
    // preview shows it, in the preview's size of type.
    void PrintedPagesLieWhereThePreviewShowsThem() {
        if (!test::HavePdfToText()) QSKIP("pdftotext is not installed: the PDF cannot be read back");
        for (const int kind :
             {kReportLedger, kReportStatement, kReportItemised, kReportItemisedSplit, kReportCover})
            for (const bool landscape : {true, false}) {
                const QString where =
                    QStringLiteral("kind %1 %2").arg(kind).arg(landscape ? "landscape" : "portrait");
                test::TempDir dir;
                TZelTable table;
                // The cover reads its memory file and leaves the table closed, so SavePreview gets
                // nullptr and uses the one-page cover range.
                if (kind == kReportCover) {
                    test::WriteCoverMem(dir.path(), "1234000");
                } else {
                    const bool split = kind == kReportItemisedSplit;
                    test::WriteReportTable(dir.path(), split, 1, 1);
                    const std::string name = ReportTableName(kind) + ".DBF";
                    // The ledger and statement kinds read their own table name from
                    // ReportTableName. The non-split table is copied under that name, while the
                    // itemised kind opens BidRpt3.DBF itself.
                    if (!split && kind != kReportItemised)
                        std::filesystem::copy_file(dir / "BidRpt3.DBF", dir / name);
                    QVERIFY(table.OpenTable(dir.str(), name, "CDX"));
                }
                ReportState s = StateFor(kind);
                const std::string printed = (dir / "printed.pdf").string();
                const std::string shown = (dir / "shown.pdf").string();
                QVERIFY(PrintReportToPdf(printed, s, TextsIn(dir), {1, 1, 1, landscape}));
                QVERIFY(SavePreview(shown, s, TextsIn(dir), kind, landscape,
                                    table.Active() ? &table : nullptr, 1));
                const PdfPage paper = PdfWords(QString::fromStdString(printed), 1);
                const PdfPage screen = PdfWords(QString::fromStdString(shown), 1);
                // The printed and the saved PDF must have the same page size in points.
                QCOMPARE(paper.width, screen.width);
                QCOMPARE(paper.height, screen.height);
                QCOMPARE(paper.width > paper.height, landscape);
                if (kind == kReportCover) {
                    // The cover is compared word by word in order: same text, left and top within
                    // 1 pt, and height (the type size) within 0.5 pt.
                    QCOMPARE(paper.words.size(), screen.words.size());
                    for (qsizetype i = 0; i < paper.words.size(); ++i) {
                        const PdfWord& a = paper.words[i];
                        const PdfWord& b = screen.words[i];
                        QCOMPARE(a.text, b.text);
                        QVERIFY2(qAbs(a.xMin - b.xMin) < 1 && qAbs(a.yMin - b.yMin) < 1 &&
                                     qAbs((a.yMax - a.yMin) - (b.yMax - b.yMin)) < 0.5,
                                 qPrintable(where + QStringLiteral(": ") + a.text));
                    }
                    continue;
                }
                const QRectF a = paper.Extent();
                const QRectF b = screen.Extent();
                // The printed words must span at least 80 % of the paper height. On each side, the
                // extents may differ by at most 3 % of the paper, about 25 pt across an A4
                // landscape page of 842 pt.
                QVERIFY2(a.height() >= 0.8 * paper.height,
                         qPrintable(where + QStringLiteral(": %1 of %2").arg(a.height()).arg(paper.height)));
                QVERIFY2(qAbs(a.left() - b.left()) <= 0.03 * paper.width &&
                             qAbs(a.right() - b.right()) <= 0.03 * paper.width &&
                             qAbs(a.top() - b.top()) <= 0.03 * paper.height &&
                             qAbs(a.bottom() - b.bottom()) <= 0.03 * paper.height,
                         qPrintable(where + QStringLiteral(": printed %1,%2 %3x%4, shown %5,%6 %7x%8")
                                                .arg(a.x())
                                                .arg(a.y())
                                                .arg(a.width())
                                                .arg(a.height())
                                                .arg(b.x())
                                                .arg(b.y())
                                                .arg(b.width())
                                                .arg(b.height())));
            }
    }

    // Long 규격 and 비고 texts in the narrow columns of the itemised statements: no word of the PDF,
    // printed or saved from the preview, runs across a column border, and they are there whole.
    void NoWordRunsAcrossAColumnBorder() {
        if (!test::HavePdfToText()) QSKIP("pdftotext is not installed: the PDF cannot be read back");
        std::vector<test::ReportLine> lines;
        // Eighteen rows alternate a long Korean and a long English name with long 규격 and 비고 texts.
        // The largest amount fills its column as "999,999,999,999".
        for (int r = 0; r < 18; ++r)
            lines.push_back({r % 2 ? "   철근콘크리트구조물공사제일공구가나다"
                                   : " REINFORCED CONCRETE STRUCTURE WORK 1-2",
                             "W1200*H1500", "개소당", "지급자재", 123456.789, 999999999, 999999999999});
        for (const int kind : {kReportItemised, kReportItemisedSplit})
            for (const bool landscape : {true, false}) {
                const QString where =
                    QStringLiteral("kind %1 %2").arg(kind).arg(landscape ? "landscape" : "portrait");
                test::TempDir dir;
                const bool split = kind == kReportItemisedSplit;
                test::WriteReportLines(dir.path(), split, lines);
                TZelTable table;
                QVERIFY(table.OpenTable(dir.str(), ReportTableName(kind) + ".DBF", "CDX"));
                ReportState s = StateFor(kind);
                const std::string printed = (dir / "printed.pdf").string();
                const std::string shown = (dir / "shown.pdf").string();
                QVERIFY(PrintReportToPdf(printed, s, TextsIn(dir), {1, 1, 1, landscape}));
                QVERIFY(SavePreview(shown, s, TextsIn(dir), kind, landscape, &table, 1));

                const QSize units = PageUnitsOf(ReportPaperLayout(landscape));
                // Paper sides in tenths of a mm, the units PrintLayoutOf and the margins use.
                const long paperW = landscape ? kA4LongSide : kA4ShortSide;
                const long paperH = landscape ? kA4ShortSide : kA4LongSide;
                // The column borders, and the top and bottom of the rows (the group headings of the
                // split report span two columns), in points.
                QList<double> paperBorders, screenBorders;
                // Printed column offsets are taken from the left margin in tenths of a mm:
                // (MarginLeft + x) × 72 / 254 gives points.
                const PrintLayout p = PrintLayoutOf(kind, s, paperW, paperH, 0);
                for (long x : p.col)
                    paperBorders << (s.MarginLeft + x) * 72.0 / 254;
                const ScreenListLayout l =
                    ScreenListLayoutOf(kind, units.width(), units.height(), ScreenMarginsOf(s));
                // Screen columns are in page units at 80 to the inch: the 935 units of landscape
                // give 935 × 72 / 80 = 841.5 pt, the width of A4 landscape.
                for (long x : l.col)
                    screenBorders << x * 72.0 / 80;
                const struct {
                    const std::string& file;
                    const QList<double>& borders;
                    double top, bottom;
                } outputs[] = {{printed, paperBorders, (s.MarginTop + (split ? 2 : 1) * p.rowH) * 72.0 / 254,
                                (s.MarginTop - p.FrameBottom()) * 72.0 / 254},
                               {shown, screenBorders, l.dataTop * 72.0 / 80, l.tableBottom * 72.0 / 80}};
                for (const auto& out : outputs) {
                    const PdfPage page = PdfWords(QString::fromStdString(out.file), 1);
                    // Only words strictly between the first row's top and the table's bottom are
                    // checked. A word crosses a border only if it runs more than 0.2 pt past it on
                    // both sides.
                    for (const PdfWord& w : page.words)
                        for (double border : out.borders)
                            if (w.yMin > out.top && w.yMax < out.bottom)
                                QVERIFY2(!(w.xMin < border - 0.2 && w.xMax > border + 0.2),
                                         qPrintable(where + QStringLiteral(": ") + w.text));
                    // The largest amount must come out as one whole word, not cut or split.
                    QVERIFY2(page.Find(QStringLiteral("999,999,999,999")), qPrintable(where));
                    // The split statement is printed in landscape (its portrait columns are too
                    // narrow for a whole 비고 even at 60 %: it is cut after a syllable there).
                    if (split && !landscape) continue;
                    QVERIFY2(page.Find(QStringLiteral("W1200*H1500")), qPrintable(where));
                    QVERIFY2(page.Find(QStringLiteral("지급자재")), qPrintable(where));
                }
            }
    }

    // The PDF is titled with the report's Korean title and the work name; a print that fails on the
    // way (a full disk, a report table gone) leaves the PDF printed before as it was, and nothing
    // half-written beside it.
    void PdfTitleAndNoHalfWrittenPdf() {
        test::TempDir dir;
        test::WriteReportTable(dir.path(), false, 1, 3);
        ReportState s = StateFor(kReportItemised);
        const std::string pdf = (dir / "out.pdf").string();
        QVERIFY(PrintReportToPdf(pdf, s, TextsIn(dir), {1, 1, 1, true}));
        if (test::HavePdfToText())
            QCOMPARE(PdfTitle(QString::fromStdString(pdf)), QStringLiteral("입찰 내역서 - 한강교 보수공사"));
        // The bytes of the good PDF, which each failed print below must leave unchanged.
        const std::string before = test::ReadFileBytes(pdf);
        QVERIFY(before.starts_with("%PDF"));

        std::string error;
        // Set inside the block, so the disk limit ends before the checks.
        bool written;
        {
            // Writes fail after half the size of the good PDF, while a three-page print needs more
            // than that. The print must fail with the file's message and leave the old bytes.
            const test::DiskFullAfter full(static_cast<long long>(before.size() / 2));
            written = PrintReportToPdf(pdf, s, TextsIn(dir), {1, 3, 1, true}, &error);
        }
        QVERIFY(!written);
        QCOMPARE(QString::fromStdString(error), QString::fromStdString(pdf + " 화일을 만들 수 없습니다."));
        QCOMPARE(test::ReadFileBytes(pdf), before);

        // With the table gone, the print throws. Afterwards out.pdf must be unchanged and be the
        // only file in the directory.
        std::filesystem::remove(dir / "BidRpt3.DBF");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PrintReportToPdf(pdf, s, TextsIn(dir), {1, 3, 1, true}));
        QCOMPARE(test::ReadFileBytes(pdf), before);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            left.push_back(entry.path().filename().string());
        QCOMPARE(left, std::vector<std::string>{"out.pdf"});
    }

    void HangulIsDrawnWithAKoreanFace() {
        // The report's cell font must resolve to this face, not to a fallback.
        QCOMPARE(QFontInfo(ReportCellFont(PageFont{7, 30, 12}, nullptr)).family(),
                 QStringLiteral("NanumGothicCoding"));
        const QImage ga = TextImage(QStringLiteral("가"));
        const QImage hih = TextImage(QStringLiteral("힣"));
        // U+E000 has no glyph, so its image shows what a missing glyph looks like. If Hangul fell
        // back to that, ga would equal missing.
        const QImage missing = TextImage(QString(QChar(0xE000))); // private use: no glyph anywhere
        QVERIFY(Ink(ga) > 20);
        QVERIFY(Ink(hih) > 20);
        // Two different syllables must give different ink, not the same box.
        QVERIFY(ga != hih);
        QVERIFY(ga != missing);
        QVERIFY(hih != missing);
    }

    void TextWiderThanItsBoxIsCutAtTheEdge() {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // As the ink checks read it, the box spans x from 20 to 80. The ten syllables are far
            // wider than that, so they must be clipped on both sides.
            PageText t{20, 0, 80, 40, "가나다라마바사아자차", TextAlign::Left, PageFont{7, 30, 12}};
            PagePainter(painter).DrawText(t, false);
        }
        // Ink inside the box, none left of 20 and none from 80 on.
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
            // Without a printer, the page units fall back to 935 × 661, swapped for portrait.
            if (!PrinterInstalled()) QCOMPARE(units, landscape ? QSize(935, 661) : QSize(661, 935));
            QPicture picture;
            // Page 2 is drawn into a picture, and its bounding rectangle must be exactly the page
            // units from (0, 0).
            PageDrawerOf(kReportItemised, {&s, TextsIn(dir), units})(picture, 2, &table);
            QCOMPARE(picture.boundingRect(), QRect(QPoint(0, 0), units));
            // The page played at 100 % is white paper with black lines and text.
            QImage image(units, QImage::Format_RGB32);
            // Filled gray first, so a white pixel near the top middle proves the picture paints
            // its own white paper.
            image.fill(Qt::gray);
            QPainter painter(&image);
            painter.drawPicture(0, 0, picture);
            painter.end();
            QCOMPARE(image.pixel(units.width() / 2, 3), qRgb(255, 255, 255));
            // More than 5000 dark pixels shows the lines and text were drawn.
            QVERIFY(Ink(image) > 5000);
        }
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn.
QTEST_MAIN(ReportPrintTest)
#include "report_print_test.moc"
