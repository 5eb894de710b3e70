// The print preview: zoom limits and fits, the paint box at each zoom, page moves and the clamping
// of the page and range boxes, the page buttons, keys, dragging, and what "인쇄" and Esc hand back.
#include "data/ZelTable.h"
#include "gui/NumberEdit.h"
#include "gui/report/Fm_BidPreview.h"
#include "gui/report/page_drawers.h"
#include "gui/report/report_paper.h"
#include "report/report_state.h"
#include "tests/support/report_tables.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

using namespace zel;

namespace {

// A preview over a five-page report whose drawer records the pages it is asked for.
struct Fixture {
    Fixture(const QString& first = QStringLiteral("1"), const QString& last = QStringLiteral("5"),
            const QString& show = QStringLiteral("1"), bool landscape = true) {
        test::WriteReportTable(dir.path(), false, 1, 5);
        table.OpenTable(dir.str(), "BidRpt3.DBF", "CDX");
        PrepareReportState(state, kReportItemised, false, ReportMargins{});
        const PageDrawer draw =
            PageDrawerOf(kReportItemised, {&state,
                                           {"회사", "", "1", dir.str(), "한강교 보수공사"},
                                           PageUnitsOf(ReportPaperLayout(landscape))});
        preview = std::make_unique<TFM_BidPreview>();
        preview->SetPageRange(first, last, &table, show);
        preview->SetLandscape(landscape);
        preview->SetPageDrawer([this, draw](QPicture& metafile, int page, TZelTable* t) {
            drawn.push_back(page);
            draw(metafile, page, t);
        });
    }
    // Shown wider than the test screen, so that the whole tool bar is on show (on a narrow screen
    // what does not fit goes to the tool bar's extension menu).
    void ShowWide() {
        preview->setWindowState(Qt::WindowNoState);
        preview->resize(1600, 700);
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
    }
    template <class T> T* Control(const char* name) {
        return preview->findChild<T*>(QString::fromLatin1(name));
    }
    QToolButton* Button(const char* name) { return Control<QToolButton>(name); }
    TNumberEdit* Box(const char* name) { return Control<TNumberEdit>(name); }
    // Enabled state of 첫Page, 이전Page, 다음Page, 끝Page.
    QList<bool> PageButtons() {
        return {Button("C_SBT_First")->isEnabled(), Button("C_SBT_Prior")->isEnabled(),
                Button("C_SBT_Next")->isEnabled(), Button("C_SBT_Last")->isEnabled()};
    }

    test::TempDir dir;
    TZelTable table;
    ReportState state;
    std::vector<int> drawn;
    std::unique_ptr<TFM_BidPreview> preview;
};

} // namespace

class ReportPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void ZoomStopsAtItsLimitsAndFits() {
        Fixture f;
        f.preview->show();
        const QSize page = f.preview->PreviewMetafile().boundingRect().size();
        QCOMPARE(f.preview->PageBoxSize(), page); // 100 %: one page unit per pixel
        QCOMPARE(f.Control<QWidget>("C_Pbx_Shower")->size(), page);
        for (int i = 0; i < 15; ++i)
            f.Button("C_SBT_ZoomIn")->click();
        QCOMPARE(f.preview->ZoomPercent(), 200);
        QVERIFY(!f.Button("C_SBT_ZoomIn")->isEnabled());
        QVERIFY(f.Button("C_SBT_ZoomOut")->isEnabled());
        for (int i = 0; i < 20; ++i)
            f.preview->ZoomOut();
        QCOMPARE(f.preview->ZoomPercent(), 50);
        QVERIFY(!f.Button("C_SBT_ZoomOut")->isEnabled());
        f.preview->ZoomIn();
        QCOMPARE(f.preview->ZoomPercent(), 60);
        f.Button("C_SBT_FIT")->click();
        QCOMPARE(f.preview->ZoomPercent(), 70);
        // Sizes round halves to even: 935 x 1.5 = 1402.5, 661 x 1.5 = 991.5.
        for (int i = 0; i < 8; ++i)
            f.preview->ZoomIn();
        QCOMPARE(f.preview->ZoomPercent(), 150);
        if (page == QSize(935, 661)) QCOMPARE(f.preview->PageBoxSize(), QSize(1402, 992));
        QCOMPARE(f.Control<QWidget>("C_Pbx_Shower")->size(), f.preview->PageBoxSize());

        Fixture portrait(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("1"), false);
        portrait.preview->show();
        portrait.preview->FitPage();
        QCOMPARE(portrait.preview->ZoomPercent(), 50);
        QVERIFY(portrait.preview->PreviewMetafile().boundingRect().height() >
                portrait.preview->PreviewMetafile().boundingRect().width());
    }

    // "넓이에 맞게" makes the page as wide as the page area of the window, whatever its width, and
    // goes to the page's top-left corner; the zoom steps go on from there within their limits.
    void FitWidthFillsTheWindowsWidth() {
        for (const int windowWidth : {1000, 1500}) {
            Fixture f;
            f.preview->setWindowState(Qt::WindowNoState);
            f.preview->resize(windowWidth, 700);
            f.preview->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.preview.get()));
            auto* scroller = f.Control<QScrollArea>("C_Scb_Scroller");
            scroller->verticalScrollBar()->setValue(50);
            f.Button("C_SBT_WIDTH")->click();
            QApplication::processEvents();
            const int zoom = f.preview->ZoomPercent();
            const int pageWidth = f.preview->PreviewMetafile().boundingRect().width();
            const int area = scroller->viewport()->width();
            QVERIFY2(f.preview->PageBoxSize().width() <= area,
                     qPrintable(QStringLiteral("%1 %2").arg(f.preview->PageBoxSize().width()).arg(area)));
            QVERIFY2(pageWidth * (zoom + 1) / 100 > area,
                     qPrintable(QStringLiteral("%1 %2").arg(zoom).arg(area)));
            QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
            QCOMPARE(scroller->verticalScrollBar()->value(), 0);
            f.preview->ZoomIn();
            QCOMPARE(f.preview->ZoomPercent(), std::min(zoom + 10, 200));
        }
    }

    void SetupRulesOfTheRange() {
        const struct {
            const char *first, *last, *show;
            int firstPage, lastPage, page;
            const char* startLabel;
        } cases[] = {
            {"0", "5", "0", 1, 5, 1, "시작번호1"}, // first page 0 becomes 1
            {"3", "7", "5", 3, 7, 5, "시작번호3"},
            {"7", "5", "6", 5, 5, 5, "시작번호5"}, // last below first: first := last
            {"2", "4", "9", 2, 4, 4, "시작번호2"}, // page to show pulled into the range
        };
        for (const auto& c : cases) {
            Fixture f(QString::fromLatin1(c.first), QString::fromLatin1(c.last), QString::fromLatin1(c.show));
            QCOMPARE(f.preview->FirstPage(), c.firstPage);
            QCOMPARE(f.preview->LastPage(), c.lastPage);
            QCOMPARE(f.preview->CurrentPage(), c.page);
            QCOMPARE(f.Box("C_EDT_START")->text(), QString::number(c.firstPage));
            QCOMPARE(f.Box("C_EDT_END")->text(), QString::number(c.lastPage));
            QCOMPARE(f.Control<QLabel>("C_LBL_TotPage")->text(),
                     QStringLiteral("/ ") + QString::number(c.lastPage));
            QCOMPARE(f.Control<QLabel>("C_Lbl_PageStart")->text(), QString::fromUtf8(c.startLabel));
            QVERIFY(f.drawn.empty()); // nothing is drawn before the preview is shown
            f.preview->show();
            QCOMPARE(f.drawn, std::vector<int>{c.page});
        }
        TFM_BidPreview cover;
        cover.SetCoverPageRange(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(cover.findChild<QLabel*>(QStringLiteral("C_Lbl_PageStart"))->text(),
                 QStringLiteral("Page 시작:1"));
    }

    void PageMovesClampAndEnableButtons() {
        Fixture f;
        f.preview->show();
        QCOMPARE(f.PageButtons(), (QList<bool>{false, false, true, true}));
        f.Button("C_SBT_Next")->click();
        QCOMPARE(f.preview->CurrentPage(), 2);
        QCOMPARE(f.PageButtons(), (QList<bool>{true, true, true, true}));
        QCOMPARE(f.Control<QLabel>("C_LBL_Page")->text(), QStringLiteral("2"));
        f.Button("C_SBT_Last")->click();
        QCOMPARE(f.preview->CurrentPage(), 5);
        QCOMPARE(f.PageButtons(), (QList<bool>{true, true, false, false}));
        f.preview->GoNext(); // past the end stays on the last page
        QCOMPARE(f.preview->CurrentPage(), 5);
        f.Button("C_SBT_Prior")->click();
        f.Button("C_SBT_First")->click();
        QCOMPARE(f.preview->CurrentPage(), 1);
        QCOMPARE(f.drawn, (std::vector<int>{1, 2, 5, 5, 4, 1})); // "다음Page" on the last page draws it again

        // Numbers set into the page box outside the range show the nearest end; no number changes
        // nothing.
        f.Box("c_ned_PageStart")->setText(QStringLiteral("0"));
        QCOMPARE(f.preview->CurrentPage(), 1);
        f.Box("c_ned_PageStart")->setText(QStringLiteral("9"));
        QCOMPARE(f.preview->CurrentPage(), 5);
        QCOMPARE(f.Box("c_ned_PageStart")->text(), QStringLiteral("5"));
        f.Box("c_ned_PageStart")->setText(QString());
        QCOMPARE(f.preview->CurrentPage(), 5);
    }

    void TypedPageNumbersAreTakenWhenTheBoxIsLeft() {
        Fixture f(QStringLiteral("3"), QStringLiteral("15"), QStringLiteral("3"));
        f.ShowWide();
        TNumberEdit* box = f.Box("c_ned_PageStart");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12")); // "1" alone is below the range
        QCOMPARE(f.preview->CurrentPage(), 12);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("20"));
        QCOMPARE(f.preview->CurrentPage(), 12); // still being typed
        QTest::keyClick(box, Qt::Key_Return);   // Enter moves on; the number is pulled back
        QCOMPARE(f.preview->CurrentPage(), 15);
        QCOMPARE(box->text(), QStringLiteral("15"));
    }

    void PageKeysAreSeenBeforeTheFocusedControl() {
        Fixture f;
        f.ShowWide();
        QWidget* focus = f.Box("C_EDT_CopyCount");
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_PageDown);
        QCOMPARE(f.preview->CurrentPage(), 2);
        QTest::keyClick(focus, Qt::Key_End);
        QCOMPARE(f.preview->CurrentPage(), 5);
        QTest::keyClick(focus, Qt::Key_PageUp);
        QCOMPARE(f.preview->CurrentPage(), 4);
        QTest::keyClick(focus, Qt::Key_Home);
        QCOMPARE(f.preview->CurrentPage(), 1);
    }

    void OnePageReportHasNoPageButtons() {
        Fixture f(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
        f.preview->show();
        QCOMPARE(f.PageButtons(), (QList<bool>{false, false, false, false}));
        QVERIFY(f.Button("C_SBT_ZoomIn")->isEnabled());
        f.preview->ZoomIn();
        QCOMPARE(f.preview->ZoomPercent(), 110);
    }

    void PrintHandsBackTheRangeAndCopies() {
        Fixture f;
        QTimer::singleShot(0, [&f] {
            f.Box("C_EDT_START")->setText(QStringLiteral("4"));
            f.Box("C_EDT_END")->setText(QStringLiteral("2")); // a start above the end is allowed
            f.Box("C_EDT_CopyCount")->setText(QStringLiteral("3"));
            f.Button("C_SBT_PRN")->click();
        });
        QCOMPARE(f.preview->exec(), int(QDialog::Accepted));
        QVERIFY(f.preview->PrintRequested());
        QCOMPARE(f.preview->PrintFrom(), 4);
        QCOMPARE(f.preview->PrintTo(), 2);
        QCOMPARE(f.preview->CopyCount(), 3);

        Fixture g;
        QTimer::singleShot(0, [&g] {
            g.Box("C_EDT_END")->setText(QStringLiteral("9")); // pulled back to the last page
            g.Button("C_SBT_PRN")->click();
        });
        g.preview->exec();
        QCOMPARE(g.preview->PrintFrom(), 1);
        QCOMPARE(g.preview->PrintTo(), 5);
    }

    // The print dialog's range and copies are where the preview starts; a range is pulled into
    // the report's pages, none keeps the whole report.
    void PrintDefaultsOfThePrintDialog() {
        const struct {
            int from, to, copies;
            const char *start, *end, *copyCount;
        } cases[] = {{2, 9, 4, "2", "5", "4"}, {7, 8, 1, "5", "5", "1"}, {0, 0, 2, "1", "5", "2"}};
        for (const auto& c : cases) {
            Fixture f;
            f.preview->SetPrintDefaults(c.from, c.to, c.copies);
            QCOMPARE(f.Box("C_EDT_START")->text(), QString::fromLatin1(c.start));
            QCOMPARE(f.Box("C_EDT_END")->text(), QString::fromLatin1(c.end));
            QCOMPARE(f.Box("C_EDT_CopyCount")->text(), QString::fromLatin1(c.copyCount));
        }
    }

    void EscapeClosesWithoutPrinting() {
        Fixture f;
        QTimer::singleShot(0, [&f] {
            QWidget* focus = f.Box("c_ned_PageStart");
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
        });
        QCOMPARE(f.preview->exec(), int(QDialog::Rejected));
        QVERIFY(!f.preview->PrintRequested());
    }

    void DraggingScrollsByTwentyPerMove() {
        Fixture f;
        f.preview->show();
        for (int i = 0; i < 10; ++i)
            f.preview->ZoomIn(); // 200 %: larger than the screen
        QApplication::processEvents();
        auto* scroller = f.Control<QScrollArea>("C_Scb_Scroller");
        QScrollBar* v = scroller->verticalScrollBar();
        QScrollBar* h = scroller->horizontalScrollBar();
        QVERIFY2(v->maximum() > 100 && h->maximum() > 100, qPrintable(QStringLiteral("%1 %2 %3x%4")
                                                                          .arg(v->maximum())
                                                                          .arg(h->maximum())
                                                                          .arg(scroller->width())
                                                                          .arg(scroller->height())));
        v->setValue(100);
        h->setValue(100);
        // The pointer's positions in the page area; the box under it moves as it scrolls.
        QWidget* box = f.Control<QWidget>("C_Pbx_Shower");
        const QPoint start(200, 200);
        QTest::mousePress(box, Qt::LeftButton, {}, box->mapFrom(scroller, start));
        auto move = [&](QPoint to) {
            const QPoint local = box->mapFrom(scroller, to);
            QMouseEvent e(QEvent::MouseMove, local, box->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                          {});
            QApplication::sendEvent(box, &e);
        };
        move(start + QPoint(0, 5)); // inside the dead zone
        QCOMPARE(v->value(), 100);
        move(start + QPoint(0, 30)); // below the anchor: the page follows downwards
        QCOMPARE(v->value(), 80);
        move(start + QPoint(0, 30)); // the anchor stays: each move scrolls again
        QCOMPARE(v->value(), 60);
        move(start + QPoint(-30, -30));
        QCOMPARE(v->value(), 80);
        QCOMPARE(h->value(), 120);
    }
};

QTEST_MAIN(ReportPreviewTest)
#include "report_preview_test.moc"
