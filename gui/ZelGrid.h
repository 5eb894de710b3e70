// The grid in which the bill panel shows one page of bill rows.
//
// A string grid over QTableWidget whose layout is chosen by a kind number (18 = the bill layout of
// eight columns). It knows which display column holds which logical column (level, name, size,
// quantity, unit, unit price, amount, remarks) and keeps that knowledge right when the user drags
// columns to other places or changes their widths, so the panel always writes a value under its
// header.
//
// Row numbering of this API: row 0 is the fixed title row (shown by the horizontal header), rows
// 1 .. RowCount() - 1 are the data rows (table rows 0 .. RowCount() - 2 of the inherited
// QTableWidget). Columns are display columns 0 .. ColCount() - 1; after a user drags a column the
// cell texts, caption and width move with it, so a display column is also the storage column and
// the header's visual order always equals its logical order. Use the methods below rather than
// the inherited rowCount()/item()/columnWidth(), whose rows are off by one and whose widths hold
// the grid line.
//
// Events are Qt signals named as the panel knows them (OnKeyDown, OnDrawCell, ...); connect them
// directly (the key signals pass the key by reference). Key order: the grid's own keys (Home, End,
// and Left/Right with whole-row selection, none of them while Ctrl is held) run first, and the
// arrow keys they swallow never reach OnKeyDown; then OnKeyDown, where a handler that sets the key
// to 0 swallows it; then the table's default handling, which passes keys it has no use for
// (Enter, Escape, function keys) on to the parent widgets; then OnKeyPress with the typed
// character. Mouse positions are in the grid widget's own coordinates (title row on top), for
// presses on the title row too; MouseCoord() turns them into a cell. The selection signals are
// raised after the current cell has moved, with the new cell as arguments.
#pragma once

#include <QColor>
#include <QFlags>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>

#include <array>

namespace zel {

class TZelGrid : public QTableWidget {
    Q_OBJECT

public:
    // The grid options, in the order of their bits.
    enum GridOption : unsigned {
        goFixedVertLine = 1u << 0,
        goFixedHorzLine = 1u << 1,
        goVertLine = 1u << 2,
        goHorzLine = 1u << 3,
        goRangeSelect = 1u << 4,
        goDrawFocusSelected = 1u << 5,
        goRowSizing = 1u << 6,
        goColSizing = 1u << 7,
        goRowMoving = 1u << 8,
        goColMoving = 1u << 9,
        goEditing = 1u << 10,
        goTabs = 1u << 11,
        goRowSelect = 1u << 12,
        goAlwaysShowEditor = 1u << 13,
        goThumbTracking = 1u << 14,
    };
    Q_DECLARE_FLAGS(GridOptions, GridOption)

    enum ScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

    // State of a cell handed to the drawing event.
    enum DrawStateFlag : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
    Q_DECLARE_FLAGS(DrawState, DrawStateFlag)

    // Logical columns of the bill layout.
    enum LogicalColumn { ColLvl, ColName, ColSize, ColQty, ColUnit, ColPrice, ColAmount, ColRemark };
    static constexpr int kLogicalColumnCount = 8;
    static constexpr int kBillKind = 18;

    explicit TZelGrid(QWidget* parent = nullptr);
    ~TZelGrid() override;

    // Layout. Setting the kind lays the grid out anew; while that runs bColChanged is false, so
    // the widths and positions set by the layout are not read back as user changes.
    int Kind() const { return kind_; }
    void SetKind(int kind);
    bool bColChanged() const { return colChanged_; }
    void SetbColChanged(bool on) { colChanged_ = on; }

    // Where each logical column is shown and how wide it is (pixels, grid line excluded).
    int ColumnOf(LogicalColumn column) const { return columns_[column].position; }
    int ColumnWidthOf(LogicalColumn column) const { return columns_[column].width; }
    bool ColumnShown(LogicalColumn column) const { return columns_[column].shown; }
    QString ColumnCaption(LogicalColumn column) const { return columns_[column].caption; }

    // Cell texts; row 0 is the title row.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    // All texts of one row, by display column; a shorter list empties the remaining cells.
    QStringList Rows(int row) const;
    void SetRows(int row, const QStringList& texts);

    int ColCount() const { return columnCount(); }
    void SetColCount(int count);
    // Rows including the title row.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int count);
    int FixedRows() const { return 1; }
    int FixedCols() const { return 0; }

    // Sizes in pixels without the grid line, as the panel sets them.
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    // Also sets the height of every row, the title row included.
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    // 0 (no lines) or 1; a wider line is drawn 1 pixel wide.
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);

    // The current cell (row >= 1).
    int Col() const;
    void SetCol(int col);
    int Row() const;
    void SetRow(int row);
    // First visible column; the grid scrolls sideways by whole columns.
    int LeftCol() const;
    void SetLeftCol(int col);
    // Data rows fully visible in the grid.
    int VisibleRowCount() const;
    bool EditorMode() const { return state() == QAbstractItemView::EditingState; }

    GridOptions Options() const { return options_; }
    void SetOptions(GridOptions options);
    ScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(ScrollStyle style);
    // Sunken three-dimensional border.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on);
    // While on, each cell is first drawn by the grid (background and text 2 pixels from the
    // left and top) before OnDrawCell runs.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on);

    // Colours of the title row and its three-dimensional edges (all button face by default).
    QColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(const QColor& c);
    QColor FixedTopColor() const { return fixedTopColor_; }
    void SetFixedTopColor(const QColor& c);
    QColor FixedLTopColor() const { return fixedLTopColor_; }
    void SetFixedLTopColor(const QColor& c);
    QColor FixedLeftColor() const { return fixedLeftColor_; }
    void SetFixedLeftColor(const QColor& c);

    // Whether the last mouse press was on the title row (or on no row at all).
    bool IsTitleClicked() const { return titleClicked_; }
    void SetIsTitleClicked(bool on) { titleClicked_ = on; }

    // The cell (col, row) under a point in grid coordinates; -1 for an axis that hits no cell.
    QPoint MouseCoord(const QPoint& gridPos) const;
    // A cell's rectangle in grid coordinates, grid line excluded.
    QRect CellRect(int col, int row) const;

    // Menu shown on a context-menu request (after a right press has chosen the row).
    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    // A string grid has no type-ahead search.
    void keyboardSearch(const QString&) override {}

    // Fitting the columns to the grid: from now on the shown columns share the grid's width in
    // the proportions of their present widths, and fill (the name column of the bill) takes what
    // is left over, each time the grid is resized. A column the user sizes keeps its new width,
    // the fill column giving or taking the difference; when the user sizes the fill column itself
    // the columns may run wider than the grid until its next resize. Below 80 % of their widths
    // the columns shrink no more and the grid scrolls sideways instead.
    void FitColumns(LogicalColumn fill);
    bool FitsColumns() const { return fitting_; }
    // Data rows whose whole height fits in the grid as it is sized now (at least 1).
    int RowsThatFit() const;

signals:
    // The current cell has moved (any change, also by program).
    void OnSelectCell(int col, int row);
    // The current row changed (raised before OnRkSelectCol).
    void OnRkSelectRow(int col, int row);
    // The current row or column changed.
    void OnRkSelectCol(int col, int row);
    // Paint over a cell: rect is in the painter's coordinates and already clipped; the painter
    // carries the cell's background as brush, its text colour as pen and the grid's font.
    void OnDrawCell(QPainter* painter, int col, int row, const QRect& rect, zel::TZelGrid::DrawState state);
    // A column was dragged from display index from to to; cell texts, caption and width have
    // moved, the logical column positions are brought up to date right after this signal.
    void OnColumnMoved(int from, int to);
    void OnTopLeftChanged();
    void OnKeyDown(int& key, Qt::KeyboardModifiers shift);
    // The character typed (Enter is '\r', Esc 0x1B).
    void OnKeyPress(QChar& key);
    void OnKeyUp(int& key, Qt::KeyboardModifiers shift);
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void OnClick();
    void OnDblClick();
    // The grid's size changed (its columns are fitted by then).
    void OnResized();

protected:
    // Raises OnDrawCell; a subclass may paint here instead.
    virtual void DrawCell(QPainter* painter, int col, int row, const QRect& rect, DrawState state);
    // The cell-selection step, run when the current cell has moved to (col, row).
    virtual void SelectCell(int col, int row);
    // Run after a column width was set, the default width changed or a column was moved.
    virtual void ColWidthsChanged();

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class ZelGridDelegate;
    friend class ZelGridHeader;

    struct LogicalColumnInfo {
        int position = 0;
        bool shown = false;
        int width = 0;
        QString caption;
    };

    void PaintCell(QPainter* painter, const QRect& rect, int col, int row, const QString& text, bool selected);
    void PaintTitleCell(QPainter* painter, const QRect& sectionRect, int col);
    int LineWidth() const;
    void ReapplySizes(int oldLineWidth);
    void FillItems();
    void SetCurrentQuietly(int col, int row);
    void HeaderSectionMoved(int logical, int oldVisual, int newVisual);
    void HeaderSectionResized(int section);
    void MoveColumn(int from, int to);
    bool TitleMouseEvent(QEvent* event);
    void SpecialKey(int& key);
    QPoint ViewportToGrid(const QPoint& p) const;
    void ApplyFit();
    int TotalColumnWidth() const;

    int kind_ = 0;
    bool colChanged_ = false;
    bool titleClicked_ = false;
    int lastSelCol_ = 0;
    int lastSelRow_ = 0;
    std::array<LogicalColumnInfo, kLogicalColumnCount> columns_{};

    GridOptions options_;
    ScrollStyle scrollBars_ = ssBoth;
    bool ctl3D_ = true;
    bool defaultDrawing_ = true;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int titleHeight_ = 24;
    int gridLineWidth_ = 1;
    QColor fixedColor_, fixedTopColor_, fixedLTopColor_, fixedLeftColor_;

    bool quiet_ = false;          // setting the current cell without the selection step
    bool internalResize_ = false; // sizes set by the grid itself, not by the user
    bool undoingMove_ = false;    // restoring the header's visual order after a drag
    QPointer<QMenu> popupMenu_;

    bool fitting_ = false;
    LogicalColumn fill_ = ColName;
    std::array<double, kLogicalColumnCount> shares_{}; // widths at scale 1, by logical column
    double scale_ = 1;                                   // of the last fit
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TZelGrid::GridOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TZelGrid::DrawState)

} // namespace zel
