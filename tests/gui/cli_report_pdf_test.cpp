// zelbid-cli report --pdf: a sample bid's report pages and cover page printed into PDF files, read
// back with pdftotext.
#include "tests/support/temp_dir.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QString out;
};

Run Cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZELBID_CLI), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

QString PdfText(const QString& file, const QStringList& extra = {QStringLiteral("-layout")}) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            extra + QStringList{file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class CliReportPdfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(Cli({QStringLiteral("sample"), QString::fromStdString(dir_.str()), QStringLiteral("--rows"),
                     QStringLiteral("300")})
                    .status == 0);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed: the PDF cannot be read back");
    }

    void RangeOfTheItemisedStatement() {
        const QString pdf = QString::fromStdString((dir_ / "range.pdf").string());
        const Run r =
            Cli({QStringLiteral("report"), QString::fromStdString(dir_.str()), QStringLiteral("--kind"),
                 QStringLiteral("2"), QStringLiteral("--pdf"), pdf, QStringLiteral("--from"),
                 QStringLiteral("2"), QStringLiteral("--to"), QStringLiteral("3")});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QStringLiteral("pdf: ") + pdf));
        QVERIFY(r.out.trimmed().split(QLatin1Char('\n')).last().startsWith(QStringLiteral("pages: ")));
        const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Page : 2")));
        QVERIFY(pages[1].contains(QStringLiteral("Page : 3")));
        QVERIFY(pages[0].contains(QStringLiteral("[")) &&
                pages[0].contains(QStringLiteral("]"))); // part label
        // Landscape A4 by default, portrait on request.
        QVERIFY(
            PdfText(pdf, {QStringLiteral("-bbox")}).contains(QStringLiteral("<page width=\"842.000000\"")));
        const QString portrait = QString::fromStdString((dir_ / "portrait.pdf").string());
        QCOMPARE(Cli({QStringLiteral("report"), QString::fromStdString(dir_.str()), QStringLiteral("--kind"),
                      QStringLiteral("2"), QStringLiteral("--pdf"), portrait, QStringLiteral("--portrait")})
                     .status,
                 0);
        QVERIFY(PdfText(portrait, {QStringLiteral("-bbox")})
                    .contains(QStringLiteral("<page width=\"595.000000\"")));
    }

    void CoverPageNeedsNoTable() {
        const QString pdf = QString::fromStdString((dir_ / "cover.pdf").string());
        const Run r = Cli({QStringLiteral("report"), QString::fromStdString(dir_.str()),
                           QStringLiteral("--kind"), QStringLiteral("4"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.status, 0);
        const QString text = PdfText(pdf).remove(QLatin1Char(' '));
        QVERIFY(text.contains(QStringLiteral("입찰금액:")));
        QVERIFY(text.contains(QStringLiteral("원정")));
        QVERIFY(!std::filesystem::exists(dir_ / "BidRpt1.DBF"));
        // Without --pdf there is nothing to do for the cover; --from without --pdf is refused.
        QCOMPARE(Cli({QStringLiteral("report"), QString::fromStdString(dir_.str()), QStringLiteral("--kind"),
                      QStringLiteral("4")})
                     .status,
                 1);
        QCOMPARE(Cli({QStringLiteral("report"), QString::fromStdString(dir_.str()), QStringLiteral("--kind"),
                      QStringLiteral("2"), QStringLiteral("--from"), QStringLiteral("2")})
                     .status,
                 1);
    }

private:
    zel::test::TempDir dir_;
};

QTEST_MAIN(CliReportPdfTest)
#include "cli_report_pdf_test.moc"
