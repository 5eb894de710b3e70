// The bill grid: the bill layout, column positions after the user drags or resizes columns,
// sideways scrolling by whole columns, the title-click flag, the row chosen by a right click, the
// selection events and the keys that keep their default meaning while Ctrl is held.
#include "gui/ZelGrid.h"
#include "gui/fitted_text.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace zel;
using G = TZelGrid;

namespace {

const char* const kCaptions[] = {"Lvl", "공 종 명", "규 격", "수 량", "단위", "단 가", "금 액", "비 고"};

// A grid configured as the bill panel configures it, shown at the given outer size.
struct BillGrid {
    explicit BillGrid(int width = 404, int height = 600) {
        grid.SetKind(G::kBillKind);
        grid.SetDefaultRowHeight(20);
        grid.SetOptions(G::goFixedVertLine | G::goFixedHorzLine | G::goVertLine | G::goHorzLine |
                        G::goDrawFocusSelected | G::goColSizing | G::goColMoving | G::goRowSelect |
                        G::goThumbTracking);
        grid.SetScrollBars(G::ssHorizontal);
        grid.SetGridLineWidth(1);
        grid.SetCtl3D(true);
        grid.SetRowCount(22);
        grid.resize(width, height);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    // Point inside a cell, in the coordinates of the widget that receives the mouse there.
    QPoint DataPoint(int col, int row) const {
        return grid.visualRect(grid.model()->index(row - 1, col)).center();
    }
    QPoint TitlePoint(int col) const {
        QHeaderView* h = grid.horizontalHeader();
        return {h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2};
    }
    QList<int> Positions() const {
        QList<int> p;
        for (int c = 0; c < G::kLogicalColumnCount; ++c)
            p.push_back(grid.ColumnOf(G::LogicalColumn(c)));
        return p;
    }
    G grid;
};

// Records the selection events in the order they arrive.
struct EventLog {
    explicit EventLog(G& grid) {
        QObject::connect(&grid, &G::OnRkSelectRow, [this](int c, int r) { seen << QString("Row %1,%2").arg(c).arg(r); });
        QObject::connect(&grid, &G::OnRkSelectCol, [this](int c, int r) { seen << QString("Col %1,%2").arg(c).arg(r); });
    }
    QStringList seen;
};

} // namespace

class ZelGridTest : public QObject {
    Q_OBJECT
private slots:
    void BillLayoutAsApplied() {
        G grid;
        QVERIFY(!grid.bColChanged());
        grid.SetKind(G::kBillKind);
        QVERIFY(grid.bColChanged());
        QCOMPARE(grid.ColCount(), 8);
        QCOMPARE(grid.RowCount(), 24);
        QCOMPARE(grid.RowHeights(0), 18);
        const int widths[] = {30, 200, 100, 80, 60, 80, 120, 80};
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(grid.ColumnOf(G::LogicalColumn(c)), c);
            QCOMPARE(grid.ColumnWidthOf(G::LogicalColumn(c)), widths[c]);
            QCOMPARE(grid.ColWidths(c), widths[c]);
            QCOMPARE(grid.Cells(c, 0), QString::fromUtf8(kCaptions[c]));
        }
        // The panel's row height drops the title row's own height.
        grid.SetDefaultRowHeight(20);
        QCOMPARE(grid.RowHeights(0), 20);
        QCOMPARE(grid.RowHeights(5), 20);
        // Row 1 is the first data row, below the title row.
        grid.SetCells(G::ColName, 1, "first");
        QCOMPARE(grid.item(0, G::ColName)->text(), QString("first"));
        QCOMPARE(grid.Cells(G::ColName, 0), QString::fromUtf8("공 종 명"));
    }

    void DraggedColumnCarriesItsTextsAndPosition_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("positions"); // ColLvl .. ColRemark afterwards
        QTest::newRow("amount to the front") << 6 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 0, 7};
        QTest::newRow("name to the end") << 1 << 7 << QList<int>{0, 7, 1, 2, 3, 4, 5, 6};
        QTest::newRow("name after unit") << 1 << 4 << QList<int>{0, 4, 1, 2, 3, 5, 6, 7};
    }
    void DraggedColumnCarriesItsTextsAndPosition() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, positions);
        BillGrid b(900);
        G& grid = b.grid;
        for (int c = 0; c < 8; ++c)
            grid.SetCells(c, 3, QString("v%1").arg(c));
        const int widthBefore = grid.ColWidths(from);
        int movedFrom = -1, movedTo = -1;
        QList<int> positionsDuringEvent;
        connect(&grid, &G::OnColumnMoved, [&](int f, int t) {
            movedFrom = f;
            movedTo = t;
            positionsDuringEvent = b.Positions();
        });

        grid.horizontalHeader()->moveSection(from, to); // as a drop of the dragged title does

        QCOMPARE(movedFrom, from);
        QCOMPARE(movedTo, to);
        // The handler still saw the old positions: re-mapping comes after the event.
        QCOMPARE(positionsDuringEvent, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(b.Positions(), positions);
        for (int lc = 0; lc < 8; ++lc) {
            const int c = positions[lc];
            QCOMPARE(grid.Cells(c, 0), QString::fromUtf8(kCaptions[lc]));
            QCOMPARE(grid.Cells(c, 3), QString("v%1").arg(lc));
        }
        QCOMPARE(grid.ColWidths(to), widthBefore);

        // What the panel writes by the new positions shows under its title on the screen.
        QHeaderView* h = grid.horizontalHeader();
        for (int c = 0; c < 8; ++c)
            QCOMPARE(h->visualIndex(c), c);
        grid.SetCells(grid.ColumnOf(G::ColAmount), 2, "1,000");
        const int x = grid.columnViewportPosition(grid.ColumnOf(G::ColAmount)) + 3;
        QCOMPARE(grid.indexAt(QPoint(x, grid.rowViewportPosition(1) + 3)).data().toString(), QString("1,000"));
        QCOMPARE(h->model()->headerData(h->logicalIndexAt(x), Qt::Horizontal).toString(),
                 QString::fromUtf8("금 액"));
    }

    void TitleDraggedWithTheMouse_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("amount to the front") << 6 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 0, 7};
        QTest::newRow("level into the middle") << 0 << 3 << QList<int>{3, 0, 1, 2, 4, 5, 6, 7};
    }
    void TitleDraggedWithTheMouse() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, positions);
        BillGrid b(900);
        G& grid = b.grid;
        grid.SetCells(from, 1, "moved");
        QHeaderView* h = grid.horizontalHeader();
        QWidget* hv = h->viewport();
        const QPoint start = b.TitlePoint(from);
        // Drop near the far edge of the target title, where the header places the column there.
        const int x = to < from ? h->sectionViewportPosition(to) + 3
                                : h->sectionViewportPosition(to) + h->sectionSize(to) - 4;
        const QPoint end(x, start.y());
        QTest::mousePress(hv, Qt::LeftButton, {}, start);
        for (const QPoint& p : {(start + end) / 2, end}) {
            QMouseEvent move(QEvent::MouseMove, p, hv->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(hv, &move);
        }
        QTest::mouseRelease(hv, Qt::LeftButton, {}, end);
        QCOMPARE(b.Positions(), positions);
        QCOMPARE(grid.Cells(to, 1), QString("moved"));
        for (int c = 0; c < 8; ++c)
            QCOMPARE(h->visualIndex(c), c);
    }

    void TwoDragsInARow() {
        BillGrid b(900);
        b.grid.horizontalHeader()->moveSection(6, 0); // 금액 Lvl 공종명 규격 수량 단위 단가 비고
        b.grid.horizontalHeader()->moveSection(2, 7); // 금액 Lvl 규격 수량 단위 단가 비고 공종명
        QCOMPARE(b.Positions(), (QList<int>{1, 7, 2, 3, 4, 5, 0, 6}));
    }

    void ResizedColumnKeepsItsWidth() {
        BillGrid b(900);
        G& grid = b.grid;
        grid.horizontalHeader()->moveSection(3, 0); // quantity first, so logical and display differ
        QHeaderView* h = grid.horizontalHeader();
        QWidget* hv = h->viewport();
        // Drag the right border of the name column (now display column 2) 37 pixels to the right.
        const int border = h->sectionViewportPosition(2) + h->sectionSize(2) - 1;
        const QPoint start(border, h->height() / 2);
        const QPoint end(border + 37, h->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, start, hv->mapToGlobal(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(hv, &press);
        QMouseEvent move(QEvent::MouseMove, end, hv->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(hv, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, hv->mapToGlobal(end), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(hv, &release);

        QCOMPARE(grid.ColWidths(2), 237);
        QCOMPARE(grid.ColumnWidthOf(G::ColName), 237);
        QCOMPARE(grid.ColumnWidthOf(G::ColQty), 80);
        QCOMPARE(grid.ColumnWidthOf(G::ColLvl), 30);
        // A width set while a layout is applied is not read back; once applied, a set width is.
        grid.SetColWidths(grid.ColumnOf(G::ColRemark), 55);
        QCOMPARE(grid.ColumnWidthOf(G::ColRemark), 55);
    }

    void RightAndLeftScrollByWholeColumns_data() {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("lastLeftCol");
        // Column pitches (width + grid line) from the right: 81 121 81 61 81 ... The last column
        // ends at the sum of the pitches minus the line; Right stops once that + 5 <= grid width.
        QTest::newRow("all in view") << 800 << 0;
        QTest::newRow("four columns") << 404 << 4;
        QTest::newRow("five columns, just 5 px inside") << 429 << 3;
        QTest::newRow("five columns, 4 px inside is not enough") << 428 << 4;
    }
    void RightAndLeftScrollByWholeColumns() {
        QFETCH(int, gridWidth);
        QFETCH(int, lastLeftCol);
        BillGrid b(gridWidth);
        G& grid = b.grid;
        QCOMPARE(grid.width() - grid.viewport()->width(), 4); // sunken 2-pixel border
        int reached = 0;
        connect(&grid, &G::OnKeyDown, [&](int&, Qt::KeyboardModifiers) { ++reached; });
        grid.SetRow(4);

        for (int i = 1; i <= 10; ++i) {
            QTest::keyClick(&grid, Qt::Key_Right);
            const int expected = std::min(i, lastLeftCol);
            QCOMPARE(grid.LeftCol(), expected);
            if (i <= lastLeftCol) QCOMPARE(grid.Col(), expected);
        }
        const int last = grid.ColCount() - 1;
        QVERIFY(grid.columnViewportPosition(last) + grid.ColWidths(last) + 5 <= grid.width());
        QCOMPARE(grid.Row(), 4);

        for (int i = 1; i <= 10; ++i) {
            QTest::keyClick(&grid, Qt::Key_Left);
            QCOMPARE(grid.LeftCol(), std::max(0, lastLeftCol - i));
        }
        // At the first column Left does nothing, and the default handling never saw it.
        grid.SetCol(2); // in view in every width above
        QCOMPARE(grid.LeftCol(), 0);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.LeftCol(), 0);
        QCOMPARE(reached, 0);
    }

    void HomeAndEnd() {
        BillGrid b(404);
        G& grid = b.grid;
        grid.SetRow(5);
        QTest::keyClick(&grid, Qt::Key_End);
        QCOMPARE(grid.Col(), 7);
        QCOMPARE(grid.Row(), 5);
        QCOMPARE(grid.LeftCol(), 4);
        QTest::keyClick(&grid, Qt::Key_Home);
        QCOMPARE(grid.Col(), 0);
        QCOMPARE(grid.LeftCol(), 0);
        QCOMPARE(grid.Row(), 5);
    }

    void CtrlKeepsDefaultKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("leftCol");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("expectLeftCol");
        QTest::addColumn<int>("expectCol");
        QTest::addColumn<int>("expectRow");
        // From row 5: the default keys move the cell (and Ctrl+Home/End change the row); the
        // grid's own meanings would keep the row, scroll by a column or move to LeftCol.
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << 0 << 0 << 0 << 1 << 5;
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << 2 << 4 << 2 << 3 << 5;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << 2 << 4 << 0 << 0 << 1;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << 0 << 2 << 4 << 7 << 21;
    }
    void CtrlKeepsDefaultKeys() {
        QFETCH(int, key);
        QFETCH(int, leftCol);
        QFETCH(int, col);
        QFETCH(int, expectLeftCol);
        QFETCH(int, expectCol);
        QFETCH(int, expectRow);
        BillGrid b(404);
        G& grid = b.grid;
        grid.SetRow(5);
        grid.SetCol(col);
        grid.SetLeftCol(leftCol);
        QCOMPARE(grid.LeftCol(), leftCol);
        int reached = 0;
        connect(&grid, &G::OnKeyDown, [&](int& k, Qt::KeyboardModifiers shift) {
            reached += k == key && (shift & Qt::ControlModifier);
        });
        QTest::keyClick(&grid, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(reached, 1);
        QCOMPARE(grid.LeftCol(), expectLeftCol);
        QCOMPARE(grid.Col(), expectCol);
        QCOMPARE(grid.Row(), expectRow);
    }

    void HandlerCanSwallowAKey() {
        BillGrid b;
        G& grid = b.grid;
        grid.SetRow(5);
        connect(&grid, &G::OnKeyDown, [](int& k, Qt::KeyboardModifiers) {
            if (k == Qt::Key_Down) k = 0;
        });
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.Row(), 5);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(grid.Row(), 4);
    }

    void TitleClickAndRightClick() {
        BillGrid b(900);
        G& grid = b.grid;
        QWidget* title = grid.horizontalHeader()->viewport();
        grid.SetRow(2);
        grid.SetCol(3);

        QTest::mouseClick(title, Qt::LeftButton, {}, b.TitlePoint(1));
        QVERIFY(grid.IsTitleClicked());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, b.DataPoint(1, 6));
        QVERIFY(!grid.IsTitleClicked());
        QCOMPARE(grid.Row(), 6);
        QCOMPARE(grid.Col(), 1);

        // Right press on a data row: that row becomes current, the column stays.
        QTest::mousePress(grid.viewport(), Qt::RightButton, {}, b.DataPoint(5, 9));
        QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, b.DataPoint(5, 9));
        QVERIFY(!grid.IsTitleClicked());
        QCOMPARE(grid.Row(), 9);
        QCOMPARE(grid.Col(), 1);
        // Right press on the title row: nothing moves.
        QTest::mousePress(title, Qt::RightButton, {}, b.TitlePoint(4));
        QTest::mouseRelease(title, Qt::RightButton, {}, b.TitlePoint(4));
        QVERIFY(grid.IsTitleClicked());
        QCOMPARE(grid.Row(), 9);
        QCOMPARE(grid.Col(), 1);

        // The grid reports the title row for a title point in its own coordinates.
        const QPoint inGrid = title->mapTo(&grid, b.TitlePoint(4));
        QCOMPARE(grid.MouseCoord(inGrid), QPoint(4, 0));
        QCOMPARE(grid.MouseCoord(grid.viewport()->mapTo(&grid, b.DataPoint(2, 7))), QPoint(2, 7));
    }

    void ContextMenuActsOnTheRowClicked() {
        BillGrid b(900);
        G& grid = b.grid;
        QMenu menu;
        menu.addAction("x");
        grid.SetPopupMenu(&menu);
        int rowWhenShown = -1;
        QTimer::singleShot(0, [&] {
            rowWhenShown = grid.Row();
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        const QPoint p = b.DataPoint(2, 12);
        QTest::mousePress(grid.viewport(), Qt::RightButton, {}, p);
        QContextMenuEvent request(QContextMenuEvent::Mouse, p, grid.viewport()->mapToGlobal(p));
        QApplication::sendEvent(grid.viewport(), &request);
        QCOMPARE(rowWhenShown, 12);
    }

    void SelectionEventsOnRealChangesOnly() {
        BillGrid b(900);
        G& grid = b.grid;
        grid.SetRow(3);
        grid.SetCol(0);
        EventLog log(grid);

        grid.SetCol(2); // same row, other column
        QCOMPARE(log.seen, QStringList{"Col 2,3"});
        log.seen.clear();
        grid.SetRow(7); // other row
        QCOMPARE(log.seen, (QStringList{"Row 2,7", "Col 2,7"}));
        log.seen.clear();
        grid.SetRow(7); // no change
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, b.DataPoint(2, 7));
        QCOMPARE(log.seen, QStringList{});
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, b.DataPoint(4, 7));
        QCOMPARE(log.seen, QStringList{"Col 4,7"});
        log.seen.clear();
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(log.seen, (QStringList{"Row 4,8", "Col 4,8"}));
    }

    void DrawCellHookPaintsOverTheDefault() {
        BillGrid b(900);
        G& grid = b.grid;
        grid.SetCells(G::ColRemark, 2, "text");
        QList<int> fixedColumns;
        bool sawDataCell = false;
        connect(&grid, &G::OnDrawCell, [&](QPainter* p, int col, int row, const QRect& rect, G::DrawState state) {
            if (row == 0) {
                QVERIFY(state & G::gdFixed);
                fixedColumns << col;
            }
            if (row == 2 && col == G::ColRemark) {
                sawDataCell = true;
                QVERIFY(!(state & G::gdFixed));
                p->fillRect(rect, Qt::red);
            }
        });
        const QImage image = grid.grab().toImage();
        QVERIFY(sawDataCell);
        for (int c = 0; c < 8; ++c)
            QVERIFY(fixedColumns.contains(c));
        const QRect cell = grid.CellRect(G::ColRemark, 2);
        QCOMPARE(cell.width(), 80);
        QCOMPARE(cell.height(), 20);
        const qreal dpr = image.devicePixelRatio();
        QCOMPARE(image.pixelColor((cell.center() * dpr)), QColor(Qt::red));
        // The cell next to it keeps the grid's background.
        QVERIFY(image.pixelColor((cell.center() - QPoint(cell.width(), 0)) * dpr) != QColor(Qt::red));
    }

    // A cell's text too wide for it is condensed, then cut after a whole character: drawn without
    // any clip, no ink falls outside the cell, and a text a little too wide is there to its last
    // character; a number is never cut.
    void TextsFitTheirCells() {
        const auto draw = [](const QString& text, bool whole) {
            QImage image(200, 30, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            QFont font = QApplication::font();
            font.setPixelSize(14);
            painter.setFont(font);
            DrawFittedText(painter, QRect(50, 5, 100, 20), Qt::AlignLeft | Qt::AlignTop, text, whole);
            return image;
        };
        const auto inkIn = [](const QImage& image, int x1, int x2) {
            int ink = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = x1; x < x2; ++x)
                    ink += qGray(image.pixel(x, y)) < 160;
            return ink;
        };
        const QString longText = QStringLiteral("철근콘크리트구조물공사제일공구");
        const QString number = QStringLiteral("999,999,999,999,999,999,999");
        for (const auto& [text, whole] : {std::pair{longText, false}, std::pair{number, true}}) {
            const QImage image = draw(text, whole);
            QCOMPARE(inkIn(image, 0, 50) + inkIn(image, 150, 200), 0);
            QVERIFY(inkIn(image, 50, 150) > 100);
        }
        // 20 % too wide: condensed, its last character drawn (ink in the last tenth of the cell).
        QFont font = QApplication::font();
        font.setPixelSize(14);
        const QFontMetricsF metrics(font);
        QString slightly = QStringLiteral("가");
        while (metrics.horizontalAdvance(slightly) < 115)
            slightly += QStringLiteral("가");
        const QImage image = draw(slightly, false);
        QCOMPARE(inkIn(image, 0, 50) + inkIn(image, 150, 200), 0);
        QVERIFY(inkIn(image, 140, 150) > 0);
    }
};

QTEST_MAIN(ZelGridTest)
#include "zel_grid_test.moc"
