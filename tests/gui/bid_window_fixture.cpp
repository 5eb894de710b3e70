/*
 * Opens the bid main window for widget tests and reads its state: OpenWindow shows it and waits up
 * to ten seconds for the first panel or a failed start, and the helpers report the active tab and
 * a grid row's position.
 */
#include "tests/gui/bid_window_fixture.h"

#include "data/ZelTable.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>

namespace zel::test {

std::unique_ptr<TFm_BidMain> OpenWindow(const std::filesystem::path& dir) {
    auto window = std::make_unique<TFm_BidMain>(dir.string());
    if (window->StartFailed())
        return window;
    window->resize(1100, 900);
    window->show();
    (void)QTest::qWaitFor([&] { return window->BidPanel() != nullptr || window->StartFailed(); }, 10000);
    // Let the new panel be laid out.
    (void)QTest::qWaitForWindowExposed(window.get());
    QCoreApplication::processEvents();
    return window;
}

QString ActiveTab(const TFm_BidMain& window) {
    const QWidget* tab = Control<QTabWidget>(window, "C_Pct_Main")->currentWidget();
    return tab ? tab->objectName() : QString();
}

long PositionOfRow(TBidPanel& panel, int row) {
    const long rec = panel.List(row).recNo;
    // A row without a record returns 0 and leaves the table where it was.
    if (rec <= 0)
        return 0;
    // Moves the table onto the row's record so OrderRecNo can report it; the table stays on that
    // record afterwards.
    panel.Bid().Go(rec);
    return panel.Bid().OrderRecNo();
}

} // namespace zel::test
