// Dialogs in the widget tests: shown and active, as a user sees one before typing into it.
#pragma once

#include <QDialog>
#include <QTest>

namespace zel::test {

// Shows the dialog modeless and waits until it is the active window (keys go to it); fails the
// test when it never becomes active.
inline void ShowActive(QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

} // namespace zel::test
