// The progress window driven by the progress routines: shown with its headline and percentage,
// closed at the end and shown again by the next operation; and the bar painted to its share.
#include "base/progress.h"
#include "gui/FlatGauge.h"
#include "gui/Fm_Progress.h"
#include "gui/gui_setup.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QtTest>

using namespace zel;

class ProgressWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot, so the application setup is in place before any window or
    // gauge below is created.
    void initTestCase() { SetUpApplication(*qApp); }

    void RoutinesDriveTheWindow() {
        TFm_Progress window;
        // The window becomes the sink the progress routines drive. The previous sink is restored
        // at the end of the slot so that later code keeps the sink it had.
        ProgressSink* previous = SetProgressSink(&window);
        QVERIFY(!window.isVisible());

        const std::string headline = "데이타정보를 확인하고 있습니다.";
        QVERIFY(ShowProgress(3, headline));
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), QSize(402, 54));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
        QCOMPARE(window.C_Pnl_Head->text(), QString::fromStdString(headline));
        QCOMPARE(window.C_Pnl_Head->height(), 25);
        QCOMPARE(window.C_Gag_Progress->height(), 27);
        QCOMPARE(window.C_Gag_Progress->Progress(), 0);

        QVERIFY(StepProgress(1));
        QCOMPARE(window.C_Gag_Progress->Progress(), 25);
        // A step of -1 leaves the gauge at 25 and only replaces the headline. A step of 5 then
        // runs past the total, and the gauge stops at 100.
        QVERIFY(StepProgress(-1, "다음 단계"));
        QCOMPARE(window.C_Gag_Progress->Progress(), 25);
        QCOMPARE(window.C_Pnl_Head->text(), QStringLiteral("다음 단계"));
        QVERIFY(StepProgress(5));
        QCOMPARE(window.C_Gag_Progress->Progress(), 100);

        // After closing, the gauge keeps its last value and StepProgress returns false, so a step
        // with no open operation is refused.
        QVERIFY(CloseProgress());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.C_Gag_Progress->Progress(), 100);
        QVERIFY(!StepProgress(1));

        // The same window serves the next operation.
        QVERIFY(ShowProgress(2, "전산입찰 제출디스켓을 만들고 있습니다."));
        QVERIFY(window.isVisible());
        QCOMPARE(window.C_Gag_Progress->Progress(), 0);
        QVERIFY(CloseProgress());
        SetProgressSink(previous);
    }

    void GaugeClampsItsValue() {
        TFlatGauge gauge;
        // Values outside 0..100 are clamped to the nearer end rather than stored as given.
        gauge.SetProgress(150);
        QCOMPARE(gauge.Progress(), 100);
        gauge.SetProgress(-3);
        QCOMPARE(gauge.Progress(), 0);
    }

    void GaugePaintsItsShareOfTheInnerWidth() {
        TFm_Progress window;
        TFlatGauge* gauge = window.C_Gag_Progress;
        gauge->SetProgress(50);
        // grab renders the gauge offscreen, so the pixel checks need no visible window.
        QImage image = gauge->grab().toImage();
        QCOMPARE(image.size(), QSize(400, 27));
        const QColor bar(51, 102, 153), panel(149, 198, 166), frame(160, 150, 131);
        // Inner width 396 from x = 2: half is 198 pixels, x = 2..199. Row 3 is above the text.
        const int y = 3;
        QCOMPARE(image.pixelColor(0, y), frame);
        QCOMPARE(image.pixelColor(200, 0), frame);
        QCOMPARE(image.pixelColor(1, y), panel);
        QCOMPARE(image.pixelColor(2, y), bar);
        QCOMPARE(image.pixelColor(199, y), bar);
        QCOMPARE(image.pixelColor(200, y), panel);
        QCOMPARE(image.pixelColor(397, y), panel);
        // Counting bar-coloured pixels across the whole row shows that exactly 198 pixels are bar
        // and that no bar colour appears elsewhere.
        int barPixels = 0;
        for (int x = 0; x < image.width(); ++x)
            barPixels += image.pixelColor(x, y) == bar;
        QCOMPARE(barPixels, 198);

        // 33 % of 396 is 130.68: cut to 130.
        gauge->SetProgress(33);
        image = gauge->grab().toImage();
        // 130 bar pixels from x = 2 cover x = 2..131, so x = 132 is the first panel pixel.
        QCOMPARE(image.pixelColor(131, y), bar);
        QCOMPARE(image.pixelColor(132, y), panel);
    }

    void HeadlinePanelColours() {
        TFm_Progress window;
        window.C_Pnl_Head->setText(QStringLiteral("진행"));
        // Pixel (0,0) lies on the frame and pixel (5,12) inside it, away from the short headline
        // text.
        QImage image = window.C_Pnl_Head->grab().toImage();
        QCOMPARE(image.pixelColor(0, 0), QColor(160, 150, 131));
        QCOMPARE(image.pixelColor(5, 12), QColor(149, 198, 166));
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn. The moc include supplies
// the Q_OBJECT code for a class declared in this .cpp.
QTEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
