// Main windows for the widget tests of the bill views, over the bids of the test support (sample
// bids, BID.MEM variables).
#pragma once

#include "app/Fm_BidMain.h"
#include "tests/support/mem_vars.h"
#include "tests/support/sample_bids.h"

#include <QLabel>
#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <memory>
#include <string>

namespace zel::test {

// The window over dir, shown; waits until the first view is shown or the start failed.
std::unique_ptr<TFm_BidMain> OpenWindow(const std::filesystem::path& dir);

// A control of the window by its name: the window keeps its controls to itself, each carrying its
// name as its object name. The test program stops, naming it, when the window has no such control.
template <class T = QWidget> T* Control(const TFm_BidMain& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (!control)
        qFatal("the main window has no %s named %s", T::staticMetaObject.className(), name);
    return control;
}

// The text of one of the window's labels.
inline QString LabelText(const TFm_BidMain& window, const char* name) {
    return Control<QLabel>(window, name)->text();
}

// The name of the window's active tab: C_Tsh_Chong, C_Tsh_Jib or C_Tsh_Nae.
QString ActiveTab(const TFm_BidMain& window);

// Position of a grid row's record among the rows of the panel's view (0 for an empty row).
long PositionOfRow(TBidPanel& panel, int row);

} // namespace zel::test
