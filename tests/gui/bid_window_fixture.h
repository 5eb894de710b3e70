// Bids and main windows for the widget tests of the bill views.
#pragma once

#include "app/Fm_BidMain.h"

#include <QLabel>
#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <memory>
#include <string>

namespace zel::test {

// A sample bid in dir: work type "1" or "2", rows in all, parts for composite works.
void WriteBid(const std::filesystem::path& dir, const std::string& workType, long rows, int parts = 3);

// Starts the bid in dir as the program does and calculates every part, so its amounts are up to
// date (no question about them before a report or the submission copy); leaves the bill closed.
void CalculateEveryPart(const std::filesystem::path& dir);

// Rewrites dir's BID.MEM with the variable name set to value, stored as type 'C' (text, CP949) or
// 'N' (value is a number text); type 0 leaves the variable out.
void SetMemVar(const std::filesystem::path& dir, const std::string& name, const std::string& value, char type);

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
