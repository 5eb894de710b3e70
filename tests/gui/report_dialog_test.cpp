// The report dialog and the report command: the list and kind of each work type, the material/
// labour/expense option and its orientation rule, confirmation building the report table and
// opening the preview, printing through the PDF printer into the data directory (range and page
// numbers read back), a refused build, the bill panel's view given back after the dialog, and the
// warning when nothing can be printed.
#include "app/Fm_BidMain.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "gui/NumberEdit.h"
#include "gui/ZelGrid.h"
#include "gui/bill/BidPanel.h"
#include "gui/gui_setup.h"
#include "gui/report/Fm_BidPreview.h"
#include "gui/report/Fm_BidRpt.h"
#include "gui/report/printer_choice.h"
#include "gui/report/report_paper.h"
#include "report/report_state.h"
#include "tests/gui/bid_window_fixture.h"
#include "tests/gui/wired_window.h"
#include "tests/support/gui/pdf_text.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

// The tests never reach a real printer: the print system is pointed at a server that does not
// exist before anything asks it for printers, so reports go to the PDF printer. Where printers are
// still found, the printing tests are skipped.
const bool kNoSystemPrinters = [] {
    qputenv("CUPS_SERVER", "/nonexistent/zelbid-test/cups.sock");
    return true;
}();

// Runs action on the next modal dialog of type T once it is on show; gives up after 10 s. Delete
// the returned timer to stop waiting.
template <class T> QTimer* WhenModal(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && clock->elapsed() < 10000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (dialog)
            action(dialog);
    });
    timer->start();
    return timer;
}

// A sample bid started as the program starts it, without a window.
struct OpenBid {
    OpenBid(WorkType workType, long rows, int parts = 2) {
        WriteBid(dir.path(), workType, rows, parts);
        started = RunStartup(session, dir.str());
    }
    ~OpenBid() {
        if (session.table)
            session.table->Close();
    }
    std::unique_ptr<Tfm_BidRpt> Dialog() {
        return std::make_unique<Tfm_BidRpt>(
            session, ReportTexts{"대한건설(주)", "", "", session.dataDir, "한강교 보수공사"});
    }
    bool Has(const std::string& name) const { return fs::exists(dir / name); }

    TempDir dir;
    BidSession session;
    bool started = false;
};

void Choose(Tfm_BidRpt& dialog, const QString& entry) {
    const int index = dialog.c_cbx_RptSelect->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    dialog.c_cbx_RptSelect->setCurrentIndex(index);
    emit dialog.c_cbx_RptSelect->activated(index);
}

long LastPageOf(const OpenBid& bid, const std::string& file) {
    TZelTable table;
    if (!table.OpenTable(bid.session.dataDir, file, "CDX"))
        return -1;
    table.GoBottom();
    return static_cast<long>(table.GetInteger("F_PAGE"));
}

// What the preview showed when it came up.
struct PreviewSeen {
    bool shown = false;
    int first = 0, last = 0, page = 0;
    bool drawn = false;
};

// Closes the next preview without printing, noting what it showed.
QTimer* CloseNextPreview(PreviewSeen& seen) {
    return WhenModal<TFM_BidPreview>([&seen](TFM_BidPreview* p) {
        seen = {true, p->FirstPage(), p->LastPage(), p->CurrentPage(), !p->PreviewMetafile().boundingRect().isEmpty()};
        p->reject();
    });
}

const char* const kNoPrinterText = "프린터가 설정되어 있어야만 새 보고서를 작성/인쇄할 수 있습니다.\r"
                                   "프린터 Driver설치 후, 프로그램을 재시작해주십시요.";

} // namespace

class ReportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(kNoSystemPrinters);
        SetUpApplication(*qApp);
    }
    // A printer chosen in one test is not chosen in the next.
    void cleanup() { ForgetReportPrinter(); }

    void ListKindAndOptionFollowTheWorkType() {
        struct Case {
            WorkType workType;
            QStringList entries;
            QList<int> kinds;
        };
        const Case cases[] = {
            {WorkType::Single, {"총괄 내역서", "입찰 내역서", "입찰 표  지"}, {1, 2, 4}},
            {WorkType::Composite, {"총괄 집계장", "총괄 내역서", "입찰 내역서", "입찰 표  지"}, {0, 1, 2, 4}},
        };
        for (const Case& c : cases) {
            BidSession session;
            session.workType = c.workType;
            Tfm_BidRpt dialog(session, ReportTexts{});
            QStringList entries;
            for (int i = 0; i < dialog.c_cbx_RptSelect->count(); ++i)
                entries << dialog.c_cbx_RptSelect->itemText(i);
            QCOMPARE(entries, c.entries);
            // The first entry is chosen at creation.
            QCOMPARE(dialog.c_cbx_RptSelect->currentIndex(), 0);
            QCOMPARE(Report().ReportKind, c.kinds[0]);
            for (int i = 0; i < c.entries.size(); ++i) {
                Choose(dialog, c.entries[i]);
                QCOMPARE(Report().ReportKind, c.kinds[i]);
                QCOMPARE(dialog.CheckBox1->isEnabled(), c.kinds[i] == kReportItemised);
            }
        }

        BidSession session;
        session.workType = WorkType::Single;
        Tfm_BidRpt dialog(session, ReportTexts{});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("보고서"));
        QCOMPARE(dialog.C_Nbe_PageNum->text(), QStringLiteral("1"));
        QCOMPARE(dialog.C_Nbe_PageNum->Max(), 900.0);
        QVERIFY(dialog.c_rbt_landscape->isChecked());
        const QList<QPair<TNumberEdit*, int>> margins = {
            {dialog.c_nbe_rmargin, 4}, {dialog.c_nbe_bmargin, 0}, {dialog.C_Nbe_LMargin, 8}, {dialog.C_Nbe_TMargin, 8}};
        for (const auto& [box, value] : margins) {
            QCOMPARE(box->Value(), double(value));
            QCOMPARE(box->Max(), 20.0);
        }
        QVERIFY(dialog.CheckBox2->isHidden());
    }

    void SplitOptionForcesLandscapeUntilUnticked() {
        BidSession session;
        session.workType = WorkType::Composite;
        Tfm_BidRpt dialog(session, ReportTexts{});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.CheckBox1->isEnabled());
        Choose(dialog, QStringLiteral("입찰 내역서"));
        QTest::mouseClick(dialog.c_rbt_portrait, Qt::LeftButton);
        QVERIFY(dialog.c_rbt_portrait->isChecked());

        QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
        QVERIFY(dialog.CheckBox1->isChecked());
        QCOMPARE(Report().ReportKind, kReportItemisedSplit);
        QVERIFY(dialog.c_rbt_landscape->isChecked());
        QVERIFY(!dialog.c_rbt_portrait->isEnabled());

        // Another report disables the option but keeps its tick; the itemised statement takes it up
        // again.
        Choose(dialog, QStringLiteral("총괄 내역서"));
        QCOMPARE(Report().ReportKind, kReportStatement);
        QVERIFY(!dialog.CheckBox1->isEnabled());
        QVERIFY(dialog.CheckBox1->isChecked());
        Choose(dialog, QStringLiteral("입찰 내역서"));
        QVERIFY(dialog.CheckBox1->isEnabled());

        // The cover (and every report but the split statement) may be printed upright, the tick
        // notwithstanding; going back to the itemised statement turns the page again.
        Choose(dialog, QStringLiteral("입찰 표  지"));
        QVERIFY(dialog.c_rbt_portrait->isEnabled());
        QTest::mouseClick(dialog.c_rbt_portrait, Qt::LeftButton);
        QVERIFY(dialog.c_rbt_portrait->isChecked());
        Choose(dialog, QStringLiteral("입찰 내역서"));
        QVERIFY(dialog.c_rbt_landscape->isChecked());
        QVERIFY(!dialog.c_rbt_portrait->isEnabled());

        QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
        QVERIFY(!dialog.CheckBox1->isChecked());
        QCOMPARE(Report().ReportKind, kReportItemised);
        QVERIFY(dialog.c_rbt_portrait->isEnabled());
        QVERIFY(dialog.c_rbt_landscape->isChecked()); // unticking does not turn the page back
        QTest::mouseClick(dialog.c_rbt_portrait, Qt::LeftButton);
        QVERIFY(dialog.c_rbt_portrait->isChecked());

        // Dialog keys: Enter moves on from the page box and past the orientation without changing
        // it; Escape closes the dialog.
        dialog.C_Nbe_PageNum->setFocus();
        QTest::keyClick(dialog.C_Nbe_PageNum, Qt::Key_Return);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused == dialog.c_rbt_portrait || focused == dialog.c_rbt_landscape);
        QTest::keyClick(focused, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != focused);
        QVERIFY(dialog.c_rbt_portrait->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(dialog.isHidden());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void ConfirmBuildsTheTableAndPreviewsIt() {
        OpenBid bid(WorkType::Composite, 400);
        QVERIFY(bid.started);
        struct Case {
            const char* entry;
            bool split;
            const char* table;
            int kind;
        };
        const Case cases[] = {
            {"총괄 집계장", false, "BidRpt1.DBF", kReportLedger},
            {"총괄 내역서", false, "BidRpt2.DBF", kReportStatement},
            {"입찰 내역서", false, "BidRpt3.DBF", kReportItemised},
            {"입찰 내역서", true, "BidRpt4.DBF", kReportItemisedSplit},
        };
        for (const Case& c : cases) {
            MessageRecorder messages;
            auto dialog = bid.Dialog();
            Choose(*dialog, QString::fromUtf8(c.entry));
            if (c.split)
                dialog->CheckBox1->setChecked(true); // ticked before choosing: confirmation makes it kind 3
            dialog->C_Nbe_PageNum->setText(QStringLiteral("3"));
            dialog->C_Nbe_LMargin->setText(QStringLiteral("5"));
            PreviewSeen seen;
            CloseNextPreview(seen);
            dialog->c_bbt_okClick();

            QVERIFY2(bid.Has(c.table), c.table);
            QVERIFY(seen.shown);
            QCOMPARE(Report().ReportKind, c.kind);
            QCOMPARE(Report().ReportPageNo, 3);
            QCOMPARE(Report().MarginLeft, 100);
            QCOMPARE(seen.first, 3);
            QCOMPARE(seen.page, 3);
            QCOMPARE(long(seen.last), LastPageOf(bid, c.table));
            QVERIFY(seen.last >= seen.first);
            QVERIFY(seen.drawn);
            // Closed without "인쇄": nothing printed, nothing said.
            for (const auto& entry : fs::directory_iterator(bid.dir.path()))
                QVERIFY2(entry.path().extension() != ".pdf", entry.path().c_str());
            QVERIFY(messages.messages.empty());
            // The bill is left without a filter for the panel to restore.
            QCOMPARE(bid.session.table->QueryExpression(), std::string());
        }
    }

    void PrintingWithoutPrinterWritesThePdfIntoTheDataDirectory() {
        if (PrinterInstalled())
            QSKIP("a printer is installed: the tests do not print on it");
        OpenBid bid(WorkType::Single, 300);
        QVERIFY(bid.started);
        MessageRecorder messages;
        auto dialog = bid.Dialog();
        Choose(*dialog, QStringLiteral("입찰 내역서"));
        dialog->c_rbt_portrait->setChecked(true);
        WhenModal<TFM_BidPreview>([](TFM_BidPreview* p) {
            p->findChild<TNumberEdit*>(QStringLiteral("C_EDT_START"))->setText(QStringLiteral("2"));
            p->findChild<TNumberEdit*>(QStringLiteral("C_EDT_END"))->setText(QStringLiteral("3"));
            p->Print();
        });
        dialog->c_bbt_okClick();

        const std::string pdf = bid.dir.str() + "/BidRpt3.pdf";
        QVERIFY(fs::exists(pdf));
        QCOMPARE(int(messages.messages.size()), 1);
        QCOMPARE(messages.messages[0].kind, MsgKind::Info);
        QVERIFY(messages.messages[0].text.find(pdf) != std::string::npos);
        const QStringList pages = PdfPages(QString::fromStdString(pdf));
        if (!pages.isEmpty()) {
            // The printed range, numbered from its first page.
            QCOMPARE(pages.size(), 2);
            QVERIFY2(pages[0].contains(QStringLiteral("Page : 2")), qPrintable(pages[0]));
            QVERIFY2(pages[1].contains(QStringLiteral("Page : 3")), qPrintable(pages[1]));
        }

        // Previewing the same report again and closing it rebuilds its table, and leaves the PDF.
        const auto printed = fs::last_write_time(pdf);
        const auto size = fs::file_size(pdf);
        PreviewSeen again;
        CloseNextPreview(again);
        dialog->c_bbt_okClick();
        QVERIFY(again.shown);
        QVERIFY(fs::exists(pdf));
        QCOMPARE(fs::file_size(pdf), size);
        QVERIFY(fs::last_write_time(pdf) == printed);

        // The cover page: no report table, its own PDF.
        messages.messages.clear();
        Choose(*dialog, QStringLiteral("입찰 표  지"));
        PreviewSeen seen;
        WhenModal<TFM_BidPreview>([&seen](TFM_BidPreview* p) {
            seen = {true, p->FirstPage(), p->LastPage(), p->CurrentPage(), true};
            p->Print();
        });
        dialog->c_bbt_okClick();
        QVERIFY(seen.shown);
        QCOMPARE(QList<int>({seen.first, seen.last, seen.page}), QList<int>({1, 1, 1}));
        QCOMPARE(Report().ReportKind, kReportCover);
        QVERIFY(bid.Has("BidCover.pdf"));
        QVERIFY(!bid.Has("BidRpt4.DBF"));
        QCOMPARE(int(messages.messages.size()), 1);
        QCOMPARE(messages.messages[0].kind, MsgKind::Info);
    }

    // The command clears the bill's filter for the dialog, and whatever the dialog did (a report
    // built and previewed, a report refused), the panel shows its view as before.
    void ReportCommandGivesThePanelItsViewBack() {
        if (PrinterInstalled())
            QSKIP("a printer is installed: the tests do not print on it");
        MessageRecorder messages;
        TempDir dir;
        // Part 1 holds some 2,000 itemised rows: from page 900 they would run past page 999.
        WriteBid(dir.path(), WorkType::Composite, 4000, 2);
        CalculateEveryPart(dir.path()); // no question about the amounts before the report
        auto window = OpenWiredWindow(dir.path());
        QVERIFY(!window->StartFailed());
        QAction* command = window->CommandAction(TFm_BidMain::Command::Report);
        QVERIFY(command->isEnabled());

        TBidPanel* panel = window->BidPanel();
        TZelTable& bill = *window->Session().table;
        const std::string filter = panel->FilterExpression();
        QVERIFY(!filter.empty());
        const long first = panel->List(1).recNo, second = panel->List(2).recNo;
        QVERIFY(first > 0 && second > 0);
        QCOMPARE(panel->List(3).recNo, 0L); // two parts: the summary shows two rows

        bool sawDialog = false;
        std::string queryInDialog = "unset";
        PreviewSeen seen;
        WhenModal<Tfm_BidRpt>([&](Tfm_BidRpt* dialog) {
            sawDialog = true;
            queryInDialog = bill.QueryExpression();
            QCOMPARE(dialog->ManagementNo(), LabelText(*window, "C_Lbl_MTNo"));
            QCOMPARE(dialog->WorkName(), LabelText(*window, "C_Lbl_Des"));
            QCOMPARE(dialog->PersonName(), LabelText(*window, "C_Lbl_Name"));
            // A report built and previewed ...
            CloseNextPreview(seen);
            dialog->c_bbt_okClick();
            // ... and one refused before anything is written.
            Choose(*dialog, QStringLiteral("입찰 내역서"));
            dialog->C_Nbe_PageNum->setText(QStringLiteral("900"));
            dialog->c_bbt_okClick();
            dialog->BitBtn2->click();
        });
        command->trigger();

        QVERIFY(sawDialog);
        QCOMPARE(queryInDialog, std::string());
        QVERIFY(seen.shown);
        QVERIFY(fs::exists(dir / "BidRpt1.DBF"));
        QVERIFY(!fs::exists(dir / "BidRpt3.DBF"));
        QCOMPARE(int(messages.messages.size()), 1);
        QCOMPARE(messages.messages[0].kind, MsgKind::Warning);

        QCOMPARE(bill.QueryExpression(), filter);
        QCOMPARE(panel->List(1).recNo, first);
        QCOMPARE(panel->List(2).recNo, second);
        QCOMPARE(panel->List(3).recNo, 0L);
        QCOMPARE(bill.Count(), 2L);
    }

    // "프린터 설정…": the standard print dialog, offered the file to print into when there is no
    // printer; cancelled it changes nothing; accepted, its file, copies and page range hold for
    // every report of the run: the preview starts from them and printing goes into that file.
    void PrinterChoiceHoldsForTheRun() {
        if (PrinterInstalled()) QSKIP("a printer is installed: the tests do not print on it");
        OpenBid bid(WorkType::Single, 300);
        QVERIFY(bid.started);
        MessageRecorder messages;
        auto dialog = bid.Dialog();
        Choose(*dialog, QStringLiteral("입찰 내역서"));
        QString offered;
        WhenModal<QPrintDialog>([&offered](QPrintDialog* d) {
            offered = d->findChild<QLineEdit*>(QStringLiteral("filename"))->text();
            d->reject();
        });
        dialog->C_Bbt_Printer->click();
        QVERIFY(!ChosenReportPrinter());
        QCOMPARE(offered, QString::fromStdString(bid.dir.str() + "/입찰내역서_한강교 보수공사.pdf"));

        const std::string chosen = bid.dir.str() + "/제출본.pdf";
        WhenModal<QPrintDialog>([&chosen](QPrintDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(QString::fromStdString(chosen));
            d->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
            d->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
            d->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
            d->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
            d->accept();
        });
        dialog->C_Bbt_Printer->click();
        QVERIFY(ChosenReportPrinter());

        for (int run = 0; run < 2; ++run) { // the choice holds for a dialog opened later as well
            if (run == 1) {
                dialog = bid.Dialog();
                Choose(*dialog, QStringLiteral("입찰 내역서"));
                fs::remove(chosen);
            }
            QStringList started;
            WhenModal<TFM_BidPreview>([&started](TFM_BidPreview* p) {
                for (const char* box : {"C_EDT_START", "C_EDT_END", "C_EDT_CopyCount"})
                    started << p->findChild<TNumberEdit*>(QString::fromLatin1(box))->text();
                p->Print();
            });
            messages.messages.clear();
            dialog->c_bbt_okClick();
            QCOMPARE(started, (QStringList{"2", "3", "2"}));
            QVERIFY(fs::exists(chosen));
            QVERIFY(!bid.Has("BidRpt3.pdf"));
            QCOMPARE(int(messages.messages.size()), 1);
            QCOMPARE(messages.messages[0].kind, MsgKind::Info);
            QVERIFY(messages.messages[0].text.find(chosen) != std::string::npos);
            const QStringList pages = PdfPages(QString::fromStdString(chosen));
            if (!pages.isEmpty()) {
                QCOMPARE(pages.size(), 4); // two copies of pages 2 and 3
                QVERIFY(pages[0].contains(QStringLiteral("Page : 2")));
                QVERIFY(pages[3].contains(QStringLiteral("Page : 3")));
            }
        }
    }

    // "PDF로 저장…" in the preview offers the report's Korean title and the work name as the file
    // name, in the data directory, and saves the report's pages there, titled so.
    void PreviewSavesItsPagesAsPdf() {
        OpenBid bid(WorkType::Single, 300);
        QVERIFY(bid.started);
        MessageRecorder messages;
        auto dialog = bid.Dialog();
        Choose(*dialog, QStringLiteral("총괄 내역서"));
        QString offered;
        int last = 0;
        WhenModal<TFM_BidPreview>([&](TFM_BidPreview* p) {
            last = p->LastPage();
            WhenModal<QFileDialog>([&offered](QFileDialog* d) {
                offered = d->selectedFiles().value(0);
                static_cast<QDialog*>(d)->accept();
            });
            p->findChild<QToolButton*>(QStringLiteral("C_SBT_PDF"))->click();
            p->reject();
        });
        dialog->c_bbt_okClick();
        const std::string file = bid.dir.str() + "/총괄내역서_한강교 보수공사.pdf";
        QCOMPARE(offered, QString::fromStdString(file));
        QVERIFY(fs::exists(file));
        QCOMPARE(int(messages.messages.size()), 1);
        QCOMPARE(messages.messages[0].kind, MsgKind::Info);
        const QStringList pages = PdfPages(QString::fromStdString(file));
        if (!pages.isEmpty()) {
            QCOMPARE(pages.size(), last);
            QVERIFY2(pages[0].contains(QStringLiteral("(작성자 직책/성명 : )")), qPrintable(pages[0]));
            QProcess info;
            info.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")),
                       {QString::fromStdString(file)});
            info.waitForFinished(30000);
            QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                        .contains(QStringLiteral("총괄 내역서 - 한강교 보수공사")));
        }
    }

    void WithoutAnyWayToPrintOnlyTheWarning() {
        if (PrinterInstalled())
            QSKIP("a printer is installed: printing is always possible");
        MessageRecorder messages;
        TempDir dir;
        WriteBid(dir.path(), WorkType::Single, 60);
        auto window = OpenWiredWindow(dir.path());
        QVERIFY(!window->StartFailed());
        const std::string filter = window->BidPanel()->FilterExpression();

        // The data directory gone (moved away while the bid is open): no PDF can be written either.
        const fs::path moved = dir.path().string() + "-moved";
        fs::rename(dir.path(), moved);
        struct MoveBack {
            fs::path from, to;
            ~MoveBack() { fs::rename(from, to); }
        } moveBack{moved, dir.path()};

        bool sawDialog = false;
        QPointer<QTimer> watch = WhenModal<QDialog>([&](QDialog* d) {
            sawDialog = true;
            d->reject();
        });
        window->CommandAction(TFm_BidMain::Command::Report)->trigger();
        QTest::qWait(100);
        delete watch.data();

        QVERIFY(!sawDialog);
        QCOMPARE(int(messages.messages.size()), 1);
        QCOMPARE(messages.messages[0].kind, MsgKind::Warning);
        QCOMPARE(messages.messages[0].text, std::string(kNoPrinterText));
        QCOMPARE(window->Session().table->QueryExpression(), filter);
    }
};

QTEST_MAIN(ReportDialogTest)
#include "report_dialog_test.moc"
