// zelbid-cli report --pdf: a sample bid's report pages and cover page printed into PDF files, read
// back with pdftotext.
#include "tests/support/cli_run.h"
#include "tests/support/gui/pdf_text.h"
#include "tests/support/temp_dir.h"

#include <QtTest>

#include <algorithm>
#include <filesystem>

using zel::test::CliRun;
using zel::test::PdfToText;
using zel::test::RunCli;

class CliReportPdfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(RunCli({"sample", dir_.str(), "--rows", "300"}).status == 0);
        if (!zel::test::HavePdfToText()) QSKIP("pdftotext is not installed: the PDF cannot be read back");
    }

    void RangeOfTheItemisedStatement() {
        const std::string pdf = (dir_ / "range.pdf").string();
        const CliRun r =
            RunCli({"report", dir_.str(), "--kind", "2", "--pdf", pdf, "--from", "2", "--to", "3"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.find("pdf: " + pdf) != std::string::npos);
        QVERIFY(zel::test::LastLine(r.out).starts_with("pages: "));
        const QStringList pages = PdfToText(QString::fromStdString(pdf), {QStringLiteral("-layout")})
                                      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Page : 2")));
        QVERIFY(pages[1].contains(QStringLiteral("Page : 3")));
        QVERIFY(pages[0].contains(QStringLiteral("[")) &&
                pages[0].contains(QStringLiteral("]"))); // part label
        // Landscape A4 by default, portrait on request.
        QVERIFY(PdfToText(QString::fromStdString(pdf), {QStringLiteral("-bbox")})
                    .contains(QStringLiteral("<page width=\"842.000000\"")));
        const std::string portrait = (dir_ / "portrait.pdf").string();
        QCOMPARE(RunCli({"report", dir_.str(), "--kind", "2", "--pdf", portrait, "--portrait"}).status, 0);
        QVERIFY(PdfToText(QString::fromStdString(portrait), {QStringLiteral("-bbox")})
                    .contains(QStringLiteral("<page width=\"595.000000\"")));
    }

    void CoverPageNeedsNoTable() {
        const std::string pdf = (dir_ / "cover.pdf").string();
        const CliRun r = RunCli({"report", dir_.str(), "--kind", "4", "--pdf", pdf});
        QCOMPARE(r.status, 0);
        const QString text =
            PdfToText(QString::fromStdString(pdf), {QStringLiteral("-layout")}).remove(QLatin1Char(' '));
        QVERIFY(text.contains(QStringLiteral("입찰금액:")));
        QVERIFY(text.contains(QStringLiteral("원정")));
        QVERIFY(!std::filesystem::exists(dir_ / "BidRpt1.DBF"));
        // Without --pdf there is nothing to do for the cover; --from without --pdf is refused.
        QCOMPARE(RunCli({"report", dir_.str(), "--kind", "4"}).status, 2);
        QCOMPARE(RunCli({"report", dir_.str(), "--kind", "2", "--from", "2"}).status, 2);
    }

    // Qt's notes on its surroundings stay out of a batch command's output: a PDF that cannot be
    // written is said once, in Korean, without Qt's own lines. XDG_RUNTIME_DIR is unset here, as in
    // a plain terminal session that makes Qt complain.
    void QtNoiseStaysOut() {
        const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const CliRun ok = RunCli({"report", dir_.str(), "--kind", "4", "--pdf", (dir_ / "quiet.pdf").string()});
        const CliRun bad = RunCli({"report", dir_.str(), "--kind", "4", "--pdf", (dir_ / "none" / "x.pdf").string()});
        if (!runtimeDir.isNull())
            qputenv("XDG_RUNTIME_DIR", runtimeDir);
        QCOMPARE(ok.status, 0);
        QCOMPARE(ok.err, std::string());
        QCOMPARE(bad.status, 1);
        QVERIFY2(bad.err.rfind("zelbid-cli report: ", 0) == 0, bad.err.c_str());
        QCOMPARE(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);
        for (const char* noise : {"XDG_RUNTIME_DIR", "QPainter", "QStandardPaths", "QPdfWriter"})
            QVERIFY2(bad.err.find(noise) == std::string::npos, bad.err.c_str());
    }

    void TopLevelHelpListsThePdfOptions() {
        const CliRun r = RunCli({"--help"});
        QCOMPARE(r.status, 0);
        for (const char* option : {"--pdf FILE", "--from A", "--to B", "--portrait", "4 cover page (with --pdf)"})
            QVERIFY2(r.out.find(option) != std::string::npos, option);
    }

private:
    zel::test::TempDir dir_;
};

QTEST_MAIN(CliReportPdfTest)
#include "cli_report_pdf_test.moc"
