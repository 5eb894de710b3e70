// The main window with every command connected as the program connects them, and a way to act on
// the modal dialog a command opens.
#pragma once

#include "app/Fm_BidMain.h"
#include "app/wire_commands.h"
#include "tests/gui/bid_window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace zel::test {

inline std::unique_ptr<TFm_BidMain> OpenWiredWindow(const std::filesystem::path& dir) {
    std::unique_ptr<TFm_BidMain> window = OpenWindow(dir);
    if (!window->StartFailed())
        WireCommands(*window);
    return window;
}

// Arms a timer that hands the modal dialog open when it fires to act, when it is a D; any other
// modal dialog is rejected so the test cannot block. Arm it just before the command that opens
// the dialog: the timer fires inside the dialog's event loop.
template <class D, class Act> void OnNextModal(Act act) {
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<D*>(modal)) {
            act(d);
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            qWarning("unexpected modal dialog %s", qPrintable(other->objectName()));
            other->reject();
        }
    });
}

} // namespace zel::test
