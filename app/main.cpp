// zelbid: the window program. The bid data directory is the program's own directory; there are
// no command-line options.
//
// ZELBID_SCREENSHOT=<file.png> (a test and demonstration aid, not a setting): once the bill is
// shown, the main window is saved as a picture into that file and the program ends.
#include "app/Fm_BidMain.h"
#include "app/wire_commands.h"
#include "data/executable_dir.h"
#include "gui/gui_setup.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zel::SetUpApplication(app);

    zel::TFm_BidMain window(zel::ExecutableDirectory());
    if (window.StartFailed())
        return 1;
    zel::WireCommands(window);

    const QString screenshot = qEnvironmentVariable("ZELBID_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QObject::connect(&window, &zel::TFm_BidMain::Shown, &window, [&window, screenshot] {
            // Give the window a moment to be laid out and painted at its final size.
            QTimer::singleShot(1000, &window, [&window, screenshot] {
                const bool saved = window.grab().save(screenshot, "PNG");
                std::fprintf(stderr, saved ? "screenshot: %s\n" : "screenshot not written: %s\n",
                             screenshot.toLocal8Bit().constData());
                window.Session().closeConfirmation = false;
                window.close();
            });
        });
    }
    // Maximized; where no window manager maximizes windows, it covers the screen all the same.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    const int rc = app.exec();
    return window.StartFailed() ? 1 : rc;
}
