/*
 * Builds a grid on QTableWidget in which row 0 is the title row, drawn by the horizontal header,
 * and data row n lives in table row n-1. Column widths and row heights leave out the one-pixel
 * grid line that Qt counts into each section. A delegate and a header subclass send all cell
 * painting through PaintCell and PaintTitleCell, which emit OnDrawCell after the default drawing.
 * For the bill layout, logical columns are found again by caption after every width or position
 * change, and FitColumns/ApplyFit spread the viewport width by share, with one fill column taking
 * the rest. internalResize_ marks the grid's own section resizes so that only the user's resizes
 * are answered.
 */
#include "gui/ZelGrid.h"

#include "gui/fitted_text.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel {

namespace {

// One bill column: its caption and its width in pixels without the grid line, since SetColWidths
// adds the line on top.
struct BillColumn {
    const char* caption;
    int width;
};

// The bill layout, by logical column; each is shown at the display column of its own number.
constexpr BillColumn kBillColumns[TZelGrid::kLogicalColumnCount] = {
    {"Lvl", 30}, {"공 종 명", 200}, {"규 격", 100}, {"수 량", 80},
    {"단위", 60}, {"단 가", 80},     {"금 액", 120}, {"비 고", 80},
};

// Counts the title row, because SetRowCount counts it too: 24 gives 23 table rows.
constexpr int kBillRowCount = 24;
// Fitted columns shrink to no less than this part of their widths; the fill column keeps at least
// this many pixels.
constexpr double kMinFitScale = 0.8;
constexpr int kMinFillWidth = 60;
// Height of the bill's title row; SetKind applies it through SetRowHeights(0, ...), which sizes
// the header.
constexpr int kBillTitleHeight = 18;

// Captions are compared with blanks removed, so spaced captions still match header texts written
// with other spacing.
QString WithoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

// Where a column at index c ends up when the column at from is moved to to.
int MoveAdjust(int c, int from, int to) {
    if (c == from) return to;
    // Moving 1 to 4 shifts columns 2..4 left by one, so column 3 becomes 2; moving 4 to 1 shifts
    // 1..3 right, so column 2 becomes 3.
    if (from < to && c > from && c <= to) return c - 1;
    if (from > to && c >= to && c < from) return c + 1;
    return c;
}

} // namespace

// Draws every data cell through the grid, so the grid's default drawing and its OnDrawCell run
// for each visible cell.
class ZelGridDelegate : public QStyledItemDelegate {
public:
    explicit ZelGridDelegate(TZelGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Qt row r is grid row r+1, because row 0 is the title row held by the header; selection
        // comes from the style option's state.
        grid_->PaintCell(painter, option.rect, index.column(), index.row() + 1,
                          index.data(Qt::DisplayRole).toString(), option.state & QStyle::State_Selected);
    }

private:
    TZelGrid* grid_;
};

// The title row: each section is drawn as a fixed cell of the grid.
class ZelGridHeader : public QHeaderView {
public:
    explicit ZelGridHeader(TZelGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        // The logical index serves as the column, since HeaderSectionMoved puts every moved
        // section back and keeps logical and visual order the same.
        if (rect.isValid()) grid_->PaintTitleCell(painter, rect, logicalIndex);
    }

private:
    TZelGrid* grid_;
};

TZelGrid::TZelGrid(QWidget* parent) : QTableWidget(parent) {
    const QColor face = palette().color(QPalette::Active, QPalette::Button);
    // All four title colours start as the palette's button face; PaintTitleCell uses them until a
    // setter changes them.
    fixedColor_ = fixedTopColor_ = fixedLTopColor_ = fixedLeftColor_ = face;

    auto* header = new ZelGridHeader(this);
    setHorizontalHeader(header);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);
    // Mouse events on the title row reach the header's viewport and not the grid's, so this filter
    // catches them; tracking lets moves without a button reach OnMouseMove.
    header->viewport()->installEventFilter(this);
    header->viewport()->setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setCornerButtonEnabled(false);
    setItemDelegate(new ZelGridDelegate(this));
    // Sideways scrolling goes by whole columns: the scroll bar's value is the first visible column.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setAutoScroll(true);
    viewport()->setMouseTracking(true);

    connect(header, &QHeaderView::sectionMoved, this, &TZelGrid::HeaderSectionMoved);
    connect(header, &QHeaderView::sectionResized, this, [this](int section) { HeaderSectionResized(section); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnTopLeftChanged(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnTopLeftChanged(); });

    // The base grid's defaults: 5 columns 64 wide, 5 rows 24 high, lines, range selection; the
    // in-place editor is allowed until the owner's options say otherwise.
    colChanged_ = false;
    // Raised while the default size is set, so any sectionResized this causes is not taken for the
    // user's; colChanged_ is off, so ColWidthsChanged does nothing yet.
    internalResize_ = true;
    header->setDefaultSectionSize(defaultColWidth_ + LineWidth());
    internalResize_ = false;
    // Set before the row height and counts, so these add the line width that the options give.
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goEditing);
    SetDefaultRowHeight(24);
    SetColCount(5);
    // Counts the title row, so the table gets four data rows.
    SetRowCount(5);
    SetScrollBars(ssBoth);
    SetCtl3D(true);
}

TZelGrid::~TZelGrid() = default;

// ---- layout

void TZelGrid::SetKind(int kind) {
    // Off while the layout is built, so the SetColWidths calls below do not look up columns from
    // half-written captions; it is set again at the end.
    colChanged_ = false;
    kind_ = kind;
    columns_ = {};
    if (kind == kBillKind) {
        for (int i = 0; i < kLogicalColumnCount; ++i)
            columns_[i] = {i, true, kBillColumns[i].width, QString::fromUtf8(kBillColumns[i].caption)};
        // In the bill kind every logical column is shown at the display column of its own index.
        SetColCount(kLogicalColumnCount);
        SetRowCount(kBillRowCount);
        for (const LogicalColumnInfo& c : columns_) {
            if (!c.shown) continue;
            // Row 0 writes the caption into the header item.
            SetCells(c.position, 0, c.caption);
            SetColWidths(c.position, c.width);
        }
        SetRowHeights(0, kBillTitleHeight);
    }
    // From here on, every width change finds the bill's logical columns again.
    colChanged_ = true;
}

void TZelGrid::ColWidthsChanged() {
    // Only the bill layout has logical columns to keep track of.
    if (!colChanged_ || kind_ != kBillKind) return;
    // Find each logical column by its caption, so values keep landing under their headers after
    // the user has dragged columns around.
    for (int i = 0; i < ColCount(); ++i) {
        // For each display column, the first logical column whose caption matches takes that
        // position; a caption matching none leaves all positions as they were.
        const QString title = WithoutBlanks(Cells(i, 0));
        for (LogicalColumnInfo& c : columns_) {
            if (title == WithoutBlanks(c.caption)) {
                c.position = i;
                break;
            }
        }
    }
    // Widths are read after all positions are settled, so each logical column records the width of
    // the place where it now stands.
    for (LogicalColumnInfo& c : columns_)
        c.width = ColWidths(c.position);
}

// ---- cells

QString TZelGrid::Cells(int col, int row) const {
    // Row 0 reads the header item and data row n reads table row n-1; cells out of range, or
    // without an item, read as empty text.
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount()) return {};
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return it ? it->text() : QString();
}

void TZelGrid::SetCells(int col, int row, const QString& text) {
    // Writes out of range are dropped; a cell without an item gets a new one.
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount()) return;
    if (row == 0) {
        if (QTableWidgetItem* it = horizontalHeaderItem(col))
            it->setText(text);
        else
            setHorizontalHeaderItem(col, new QTableWidgetItem(text));
    } else if (QTableWidgetItem* it = item(row - 1, col)) {
        it->setText(text);
    } else {
        setItem(row - 1, col, new QTableWidgetItem(text));
    }
}

// Texts of every column of one row, titles when row is 0.
QStringList TZelGrid::Rows(int row) const {
    QStringList texts;
    for (int c = 0; c < ColCount(); ++c)
        texts << Cells(c, row);
    return texts;
}

// Columns past the list's end are cleared, and texts past the column count are dropped.
void TZelGrid::SetRows(int row, const QStringList& texts) {
    for (int c = 0; c < ColCount(); ++c)
        SetCells(c, row, c < texts.size() ? texts[c] : QString());
}

void TZelGrid::FillItems() {
    // Every cell holds an item from the start, so writing a page never allocates.
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (!item(r, c)) setItem(r, c, new QTableWidgetItem(QString()));
}

void TZelGrid::SetColCount(int count) {
    // Negative counts become zero, and the new cells are filled with items.
    setColumnCount(std::max(0, count));
    FillItems();
}

void TZelGrid::SetRowCount(int count) {
    // count includes the title row: 1 or less leaves no data rows, and 24 gives 23.
    setRowCount(std::max(1, count) - 1);
    FillItems();
    // A grid with data cells always gets a current cell at column 0, data row 1, set without the
    // selection signals.
    if (!currentIndex().isValid() && rowCount() > 0 && columnCount() > 0) SetCurrentQuietly(0, 1);
}

// ---- sizes

int TZelGrid::LineWidth() const {
    // The grid line takes one pixel when any line width is set and vertical or horizontal lines
    // are on; otherwise it takes none.
    return gridLineWidth_ > 0 && (options_ & (goVertLine | goHorzLine)) ? 1 : 0;
}

int TZelGrid::ColWidths(int col) const {
    if (col < 0 || col >= columnCount()) return 0;
    // Qt's section includes the grid line, so a 65-pixel section is a 64-pixel column when lines
    // are shown.
    return horizontalHeader()->sectionSize(col) - LineWidth();
}

void TZelGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= columnCount()) return;
    // Flagged so HeaderSectionResized ignores this resize; ColWidthsChanged below updates the
    // bill's logical widths directly.
    internalResize_ = true;
    horizontalHeader()->resizeSection(col, std::max(0, width) + LineWidth());
    internalResize_ = false;
    ColWidthsChanged();
}

int TZelGrid::RowHeights(int row) const {
    // The title row's height is kept apart, because the header's fixed height holds it and not a
    // table row.
    if (row == 0) return titleHeight_;
    if (row < 0 || row >= RowCount()) return 0;
    return verticalHeader()->sectionSize(row - 1) - LineWidth();
}

void TZelGrid::SetRowHeights(int row, int height) {
    height = std::max(0, height);
    if (row == 0) {
        titleHeight_ = height;
        // The header is the title height plus the line, just as each section is.
        horizontalHeader()->setFixedHeight(height + LineWidth());
    } else if (row > 0 && row < RowCount()) {
        // Data rows past the end are ignored.
        verticalHeader()->resizeSection(row - 1, height + LineWidth());
    }
}

void TZelGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(0, width);
    internalResize_ = true;
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_ + LineWidth());
    // Every existing column is reset to the default, not only columns added later.
    for (int c = 0; c < columnCount(); ++c)
        horizontalHeader()->resizeSection(c, defaultColWidth_ + LineWidth());
    internalResize_ = false;
    ColWidthsChanged();
}

void TZelGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(0, height);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_ + LineWidth());
    for (int r = 0; r < rowCount(); ++r)
        verticalHeader()->resizeSection(r, defaultRowHeight_ + LineWidth());
    // The title row is set to the default height too. Vertical resizes need no flag, since only
    // the horizontal header's resizes are connected.
    SetRowHeights(0, defaultRowHeight_);
}

void TZelGrid::SetGridLineWidth(int width) {
    const int old = LineWidth();
    // Any positive width counts as one pixel; a change of the effective line resizes every section
    // so that cell sizes stay the same.
    gridLineWidth_ = width > 0 ? 1 : 0;
    setShowGrid(LineWidth() > 0);
    if (LineWidth() != old) ReapplySizes(old);
}

// Qt counts the grid line into a section; keep the cell sizes and change the sections.
void TZelGrid::ReapplySizes(int oldLineWidth) {
    const int line = LineWidth();
    QHeaderView* h = horizontalHeader();
    QHeaderView* v = verticalHeader();
    // Cell sizes are read with the old line before anything is resized: going from 1 to 0, a 65
    // section becomes a 64 section.
    std::vector<int> widths, heights;
    for (int c = 0; c < columnCount(); ++c)
        widths.push_back(h->sectionSize(c) - oldLineWidth);
    for (int r = 0; r < rowCount(); ++r)
        heights.push_back(v->sectionSize(r) - oldLineWidth);
    internalResize_ = true;
    h->setDefaultSectionSize(defaultColWidth_ + line);
    v->setDefaultSectionSize(defaultRowHeight_ + line);
    for (int c = 0; c < columnCount(); ++c)
        h->resizeSection(c, widths[c] + line);
    for (int r = 0; r < rowCount(); ++r)
        v->resizeSection(r, heights[r] + line);
    // The title row keeps its height the same way.
    h->setFixedHeight(titleHeight_ + line);
    internalResize_ = false;
}

// ---- current cell and scrolling

int TZelGrid::Col() const {
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : 0;
}

int TZelGrid::Row() const {
    const QModelIndex cur = currentIndex();
    // With no current cell, Col and Row both give 0; otherwise Row adds 1, so data rows start at
    // 1.
    return cur.isValid() ? cur.row() + 1 : 0;
}

void TZelGrid::SetCol(int col) {
    if (col < 0 || col >= columnCount() || rowCount() == 0) return;
    // Keeps the current data row, or takes the first one when there is no current cell.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentIndex(model()->index(row, col));
}

void TZelGrid::SetRow(int row) {
    // Row 0 is the title and can never be current.
    if (row < 1 || row >= RowCount() || columnCount() == 0) return;
    setCurrentIndex(model()->index(row - 1, Col()));
}

void TZelGrid::SetCurrentQuietly(int col, int row) {
    // quiet_ makes currentChanged skip OnSelectCell and SelectCell, so lastSelCol_ and lastSelRow_
    // keep the cell from before.
    quiet_ = true;
    setCurrentIndex(model()->index(row - 1, col));
    quiet_ = false;
}

int TZelGrid::LeftCol() const { return horizontalScrollBar()->value(); }

void TZelGrid::SetLeftCol(int col) {
    // The scroll range follows column widths only after pending layout; bring it up to date so
    // the first visible column is clamped like the grid's own scrolling.
    updateGeometries();
    // Negative columns become 0; the scroll bar keeps the value within its range.
    horizontalScrollBar()->setValue(std::max(0, col));
}

int TZelGrid::VisibleRowCount() const {
    const int top = rowAt(0);
    if (top < 0) return 0;
    int count = 0;
    for (int r = top; r < rowCount(); ++r) {
        // Counts rows from the first visible one while the row's bottom, less the grid line, fits
        // the viewport; a partly shown row is not counted, and no visible row gives 0.
        if (rowViewportPosition(r) + rowHeight(r) - LineWidth() > viewport()->height()) break;
        ++count;
    }
    return count;
}

void TZelGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableWidget::currentChanged(current, previous);
    // The base update runs first; quiet moves and invalid indexes fire nothing, and OnSelectCell
    // goes out before the row and column events.
    if (quiet_ || !current.isValid()) return;
    const int col = current.column();
    const int row = current.row() + 1;
    emit OnSelectCell(col, row);
    SelectCell(col, row);
}

void TZelGrid::SelectCell(int col, int row) {
    const int lastCol = lastSelCol_;
    const int lastRow = lastSelRow_;
    // Stored before the events, so a handler that moves the cursor again is measured against
    // the cell it left, not against this one.
    lastSelCol_ = col;
    lastSelRow_ = row;
    // A row change fires both the row event and the column event, even with the same column; a
    // column change alone fires only the column event.
    if (row != lastRow) {
        emit OnRkSelectRow(col, row);
        emit OnRkSelectCol(col, row);
    } else if (col != lastCol) {
        emit OnRkSelectCol(col, row);
    }
}

// ---- options and look

void TZelGrid::SetOptions(GridOptions options) {
    const int oldLine = LineWidth();
    options_ = options;
    setSelectionBehavior(options & goRowSelect ? SelectRows : SelectItems);
    setSelectionMode(options & goRangeSelect ? ContiguousSelection : SingleSelection);
    // Users may resize columns only with goColSizing and move them only with goColMoving.
    horizontalHeader()->setSectionResizeMode(options & goColSizing ? QHeaderView::Interactive
                                                                   : QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(options & goColMoving);
    setEditTriggers(options & goEditing ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
    setTabKeyNavigation(options & goTabs);
    // Without thumb tracking, the scroll value changes only when the thumb is released.
    horizontalScrollBar()->setTracking(options & goThumbTracking);
    verticalScrollBar()->setTracking(options & goThumbTracking);
    setShowGrid(LineWidth() > 0);
    // The line options can switch the grid line on or off, which changes every section.
    if (LineWidth() != oldLine) ReapplySizes(oldLine);
    const QModelIndex cur = currentIndex();
    // With whole-row selection the current cell's row is reselected; NoUpdate adds no flag, so
    // otherwise only the cell is selected.
    if (cur.isValid())
        selectionModel()->select(cur, QItemSelectionModel::ClearAndSelect |
                                          (options & goRowSelect ? QItemSelectionModel::Rows
                                                                 : QItemSelectionModel::NoUpdate));
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void TZelGrid::SetScrollBars(ScrollStyle style) {
    scrollBars_ = style;
    const bool horz = style == ssHorizontal || style == ssBoth;
    const bool vert = style == ssVertical || style == ssBoth;
    // A style that includes a direction shows that bar only when the content overflows; the other
    // bar is always off.
    setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TZelGrid::SetCtl3D(bool on) {
    ctl3D_ = on;
    if (on) {
        // A sunken panel when on, a plain one-pixel box when off.
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

void TZelGrid::SetDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    // Default drawing affects cells and titles alike, so both viewports repaint.
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void TZelGrid::SetFixedColor(const QColor& c) {
    // Title colours are read only by PaintTitleCell, so only the header repaints; the same holds
    // for the three setters below.
    fixedColor_ = c;
    horizontalHeader()->viewport()->update();
}

void TZelGrid::SetFixedTopColor(const QColor& c) {
    fixedTopColor_ = c;
    horizontalHeader()->viewport()->update();
}

void TZelGrid::SetFixedLTopColor(const QColor& c) {
    fixedLTopColor_ = c;
    horizontalHeader()->viewport()->update();
}

void TZelGrid::SetFixedLeftColor(const QColor& c) {
    fixedLeftColor_ = c;
    horizontalHeader()->viewport()->update();
}

// ---- painting

void TZelGrid::DrawCell(QPainter* painter, int col, int row, const QRect& rect, DrawState state) {
    // Everything beyond the default drawing comes from OnDrawCell handlers.
    emit OnDrawCell(painter, col, row, rect, state);
}

void TZelGrid::PaintCell(QPainter* painter, const QRect& rect, int col, int row, const QString& text,
                         bool selected) {
    const QModelIndex cur = currentIndex();
    const bool focused = hasFocus() && cur.isValid() && cur.row() == row - 1 && cur.column() == col;
    DrawState state;
    if (selected) state |= gdSelected;
    if (focused) state |= gdFocused;
    // A selected cell is highlighted unless it is also the focused cell; then it is highlighted
    // only with goDrawFocusSelected or goRowSelect.
    const bool highlight = selected && (!focused || (options_ & (goDrawFocusSelected | goRowSelect)));
    // The selection keeps its colour when the grid loses the focus.
    const QPalette& pal = palette();
    const QColor back = pal.color(QPalette::Active, highlight ? QPalette::Highlight : QPalette::Base);
    const QColor fore = pal.color(QPalette::Active, highlight ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    // Clipped so the fitted text and the handler's drawing stay inside the cell.
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setFont(font());
    // Default drawing fills the cell and writes the text inset 2 pixels; without it, only the
    // handler draws.
    if (defaultDrawing_) {
        painter->fillRect(rect, back);
        painter->setPen(fore);
        DrawFittedText(*painter, rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    }
    // The pen and brush are set either way, so OnDrawCell can draw with the cell's colours.
    painter->setPen(fore);
    painter->setBrush(back);
    DrawCell(painter, col, row, rect, state);
    painter->restore();
}

void TZelGrid::PaintTitleCell(QPainter* painter, const QRect& sectionRect, int col) {
    const int line = LineWidth();
    // The cell leaves out the right and bottom line, which is drawn in the shadow colour when the
    // fixed line options allow it.
    const QRect cell = sectionRect.adjusted(0, 0, -line, -line);
    painter->save();
    painter->fillRect(sectionRect, fixedColor_);
    if (line > 0) {
        painter->setPen(palette().color(QPalette::Active, QPalette::Shadow));
        if (options_ & goFixedVertLine)
            painter->drawLine(sectionRect.right(), sectionRect.top(), sectionRect.right(), sectionRect.bottom());
        if (options_ & goFixedHorzLine)
            painter->drawLine(sectionRect.left(), sectionRect.bottom(), sectionRect.right(), sectionRect.bottom());
    }
    // Three lines inside the cell give a raised edge: the top line, a second line one pixel lower
    // and further right, and the left edge, each in its own colour.
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->setPen(fixedTopColor_);
    painter->drawLine(cell.left(), cell.top(), cell.right(), cell.top());
    painter->setPen(fixedLTopColor_);
    painter->drawLine(cell.left() + 1, cell.top() + 1, cell.right(), cell.top() + 1);
    painter->setPen(fixedLeftColor_);
    painter->drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());

    const QColor fore = palette().color(QPalette::Active, QPalette::ButtonText);
    painter->setFont(font());
    if (defaultDrawing_) {
        painter->setPen(fore);
        DrawFittedText(*painter, cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, Cells(col, 0));
    }
    painter->setPen(fore);
    painter->setBrush(fixedColor_);
    // Title cells go to the handler as row 0 with the gdFixed state.
    DrawCell(painter, col, 0, cell, gdFixed);
    painter->restore();
}

void TZelGrid::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    const QModelIndex cur = currentIndex();
    // Drawn after the table so it lies on top; only with default drawing, the focus and a current
    // cell.
    if (!defaultDrawing_ || !hasFocus() || !cur.isValid()) return;
    // The focus frame: around the whole row when rows are selected whole, else the cell.
    QRect frame = visualRect(cur);
    if (options_ & goRowSelect) {
        const int last = columnCount() - 1;
        // The frame runs from column 0's left edge to the last column's right edge, in viewport
        // coordinates.
        frame.setLeft(columnViewportPosition(0));
        frame.setRight(columnViewportPosition(last) + ColWidths(last) - 1);
    }
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::Active, QPalette::HighlightedText));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // Shrunk by one so the right and bottom lines fall inside the frame.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

// ---- columns dragged or resized by the user

void TZelGrid::HeaderSectionMoved(int /*logical*/, int oldVisual, int newVisual) {
    // moveSection below emits sectionMoved again; this guard keeps that second call from doing
    // anything.
    if (undoingMove_) return;
    // The panel writes by display column; move the column's contents instead of keeping a
    // visual-to-logical mapping, so a display column is always the storage column.
    undoingMove_ = true;
    // Putting the header back restores the identity order; the texts and widths are then moved
    // instead.
    horizontalHeader()->moveSection(newVisual, oldVisual);
    undoingMove_ = false;
    MoveColumn(oldVisual, newVisual);
}

void TZelGrid::MoveColumn(int from, int to) {
    const int count = ColCount();
    // The same column, or one out of range, changes nothing.
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
    // Every row, the title row included, is rotated, so each caption travels with its contents:
    // [a,b,c,d] moved from 1 to 3 gives [a,c,d,b].
    for (int r = 0; r < RowCount(); ++r) {
        QStringList texts = Rows(r);
        texts.move(from, to);
        SetRows(r, texts);
    }
    std::vector<int> widths;
    for (int c = 0; c < count; ++c)
        widths.push_back(ColWidths(c));
    // Widths rotate the same way, so each column keeps its own width at its new place.
    const int moved = widths[from];
    widths.erase(widths.begin() + from);
    widths.insert(widths.begin() + to, moved);
    internalResize_ = true;
    for (int c = 0; c < count; ++c)
        horizontalHeader()->resizeSection(c, widths[c] + LineWidth());
    internalResize_ = false;

    // The current cell stays on the column it was on.
    const QModelIndex cur = currentIndex();
    if (cur.isValid()) {
        const int col = MoveAdjust(cur.column(), from, to);
        if (col != cur.column()) SetCurrentQuietly(col, cur.row() + 1);
    }
    // The last selected column follows too, so the next SelectCell compares against the moved
    // column.
    lastSelCol_ = MoveAdjust(lastSelCol_, from, to);

    // OnColumnMoved fires before the bill's positions are found again from the captions.
    emit OnColumnMoved(from, to);
    ColWidthsChanged();
}

void TZelGrid::HeaderSectionResized(int section) {
    // The grid's own resizes are ignored; only the user's are answered.
    if (internalResize_)
        return;
    ColWidthsChanged();
    // Logical widths are updated first; without fitting, or with a hidden fill column, nothing
    // more happens.
    if (!fitting_ || !columns_[fill_].shown)
        return;
    const int fillPos = columns_[fill_].position;
    if (section == fillPos)
        return; // the user sized the fill column itself: the columns may run wider than the grid
    // The sized column keeps its width, as a share at the present scale; the fill column gives or
    // takes the difference.
    for (int i = 0; i < kLogicalColumnCount; ++i)
        if (columns_[i].shown && columns_[i].position == section)
            shares_[i] = ColWidths(section) / scale_;
    const int others = TotalColumnWidth() - horizontalHeader()->sectionSize(fillPos);
    const int fillWidth = std::max(kMinFillWidth, maximumViewportSize().width() - others - LineWidth());
    internalResize_ = true;
    horizontalHeader()->resizeSection(fillPos, fillWidth + LineWidth());
    internalResize_ = false;
    ColWidthsChanged();
}

// ---- fitting the columns and the rows to the grid's size

int TZelGrid::TotalColumnWidth() const {
    // Sums the sections, grid lines included.
    int total = 0;
    for (int c = 0; c < columnCount(); ++c)
        total += horizontalHeader()->sectionSize(c);
    return total;
}

void TZelGrid::FitColumns(LogicalColumn fill) {
    fitting_ = true;
    fill_ = fill;
    // The present widths of the shown columns become the shares at scale 1, so later fits keep
    // their proportions; hidden columns get share 0.
    for (int i = 0; i < kLogicalColumnCount; ++i)
        shares_[i] = columns_[i].shown ? columns_[i].width : 0;
    scale_ = 1;
    ApplyFit();
}

void TZelGrid::ApplyFit() {
    // Nothing is fitted with a hidden fill column or while the viewport has no width.
    if (!fitting_ || !columns_[fill_].shown)
        return;
    const int line = LineWidth();
    const int room = maximumViewportSize().width();
    if (room <= 0)
        return;
    double total = 0;
    int shown = 0;
    for (int i = 0; i < kLogicalColumnCount; ++i)
        if (columns_[i].shown) {
            total += shares_[i];
            ++shown;
        }
    // With no shares there is nothing to scale.
    if (total <= 0)
        return;
    // The room left after one line per shown column is spread over the shares, never at less than
    // 0.8: room 808, 8 columns, shares 750 gives 800/750, about 1.067. Below 0.8 the columns run
    // wider than the viewport.
    scale_ = std::max(kMinFitScale, (room - shown * line) / total);
    std::array<int, kLogicalColumnCount> widths{};
    int others = 0;
    for (int i = 0; i < kLogicalColumnCount; ++i) {
        if (!columns_[i].shown || i == fill_)
            continue;
        // Each other shown column is its share times the scale, rounded, and at least 1 pixel.
        widths[i] = std::max(1, static_cast<int>(std::lround(shares_[i] * scale_)));
        others += widths[i] + line;
    }
    widths[fill_] = std::max({kMinFillWidth, static_cast<int>(std::lround(shares_[fill_] * kMinFitScale)),
                              room - others - line});
    internalResize_ = true;
    // Shares are kept by logical column, so each width goes to that column's present position.
    for (int i = 0; i < kLogicalColumnCount; ++i)
        if (columns_[i].shown)
            horizontalHeader()->resizeSection(columns_[i].position, widths[i] + line);
    internalResize_ = false;
    ColWidthsChanged();
}

int TZelGrid::RowsThatFit() const {
    // Rows are counted by the default row pitch: a height of 480 with 24-pixel rows and a 1-pixel
    // line gives 480/25, so 19, and never less than 1.
    int height = maximumViewportSize().height();
    // Columns wider than the grid bring the sideways scroll bar, which takes a row's room.
    if ((scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && TotalColumnWidth() > maximumViewportSize().width())
        height -= horizontalScrollBar()->sizeHint().height();
    const int pitch = std::max(1, defaultRowHeight_ + LineWidth());
    return std::max(1, height / pitch);
}

void TZelGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // Columns are fitted again after the base layout; OnResized comes last.
    ApplyFit();
    emit OnResized();
}

// ---- mouse

QPoint TZelGrid::ViewportToGrid(const QPoint& p) const { return p + viewport()->geometry().topLeft(); }

// Returns (col, row) in grid numbering, with -1 where the point hits no column or row.
QPoint TZelGrid::MouseCoord(const QPoint& gridPos) const {
    const QRect vp = viewport()->geometry();
    int col = -1;
    int row = -1;
    const int vx = gridPos.x() - vp.left();
    if (vx >= 0 && vx < vp.width()) col = columnAt(vx);
    const QHeaderView* header = horizontalHeader();
    // Only the height is tested against the header, so any point in the header's band is row 0.
    if (!header->isHidden() && header->geometry().contains(header->geometry().left(), gridPos.y())) {
        row = 0;
    } else {
        const int vy = gridPos.y() - vp.top();
        if (vy >= 0 && vy < vp.height()) {
            const int r = rowAt(vy);
            if (r >= 0) row = r + 1;
        }
    }
    return {col, row};
}

QRect TZelGrid::CellRect(int col, int row) const {
    // The rectangle is in grid widget coordinates and sized without the grid line; for the title
    // row, only horizontal visibility counts.
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount()) return {};
    const QRect vp = viewport()->geometry();
    const int x = columnViewportPosition(col);
    QRect rect;
    if (row == 0) {
        rect = QRect(vp.left() + x, horizontalHeader()->geometry().top(), ColWidths(col), titleHeight_);
    } else {
        rect = QRect(vp.left() + x, vp.top() + rowViewportPosition(row - 1), ColWidths(col), RowHeights(row));
    }
    // A cell scrolled out of sight has no rectangle.
    const QRect visible = row == 0 ? QRect(vp.left(), rect.top(), vp.width(), rect.height()) : vp;
    return rect.intersects(visible) ? rect : QRect();
}

void TZelGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = ViewportToGrid(event->position().toPoint());
    const QPoint cell = MouseCoord(pos);
    // A press on the title row, or on no row at all, counts as a title click.
    titleClicked_ = cell.y() <= 0;
    // A right press chooses the row first (keeping the column), so the context menu acts on
    // the row clicked.
    if ((event->buttons() & Qt::RightButton) && !titleClicked_ && cell.x() >= 0) SetRow(cell.y());
    // Only the left button moves the cell and starts a selection.
    if (event->button() == Qt::LeftButton) QTableWidget::mousePressEvent(event);
    // Handlers get grid coordinates, after the base handling.
    emit OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TZelGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = ViewportToGrid(event->position().toPoint());
    if (event->button() == Qt::LeftButton) QTableWidget::mouseReleaseEvent(event);
    emit OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
    // OnClick follows OnMouseUp, and only for a left release inside the viewport.
    if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()))
        emit OnClick();
}

void TZelGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = ViewportToGrid(event->position().toPoint());
    // The base handling runs first, so a drag selection is updated before the handlers see the
    // move.
    QTableWidget::mouseMoveEvent(event);
    emit OnMouseMove(event->buttons(), event->modifiers(), pos.x(), pos.y());
}

void TZelGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press of the second click has already been handled.
    if (event->button() != Qt::LeftButton) return;
    QTableWidget::mouseDoubleClickEvent(event);
    emit OnDblClick();
}

// Mouse events on the title row arrive at the header's viewport.
bool TZelGrid::TitleMouseEvent(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Header viewport coordinates are mapped to the grid widget's, matching the coordinates
    // handlers get for cells.
    const QPoint pos = horizontalHeader()->viewport()->mapTo(this, mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        titleClicked_ = true;
        emit OnMouseDown(mouse->button(), mouse->modifiers(), pos.x(), pos.y());
        return false; // the header goes on to drag or resize a column
    case QEvent::MouseButtonRelease:
        emit OnMouseUp(mouse->button(), mouse->modifiers(), pos.x(), pos.y());
        if (mouse->button() == Qt::LeftButton) emit OnClick();
        return false;
    case QEvent::MouseMove:
        emit OnMouseMove(mouse->buttons(), mouse->modifiers(), pos.x(), pos.y());
        return false;
    case QEvent::MouseButtonDblClick:
        // Kept from the header: a double click on a column border must not fit the column to
        // its contents.
        if (mouse->button() == Qt::LeftButton) emit OnDblClick();
        return true;
    default:
        return false;
    }
}

bool TZelGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            // Only a double click is kept from the header; other events reach it after the
            // handlers.
            if (TitleMouseEvent(event)) return true;
            break;
        default:
            break;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void TZelGrid::contextMenuEvent(QContextMenuEvent* event) {
    // With popupMenu_ set, it replaces the table's own context handling and opens at the pointer's
    // screen position.
    if (popupMenu_) {
        popupMenu_->exec(event->globalPos());
        event->accept();
    } else {
        QTableWidget::contextMenuEvent(event);
    }
}

// ---- keys

void TZelGrid::SpecialKey(int& key) {
    switch (key) {
    case Qt::Key_Home:
        // Home and End move the current cell only while no in-place editor is open; the key still
        // goes on to the handlers and the table.
        if (!EditorMode() && ColCount() > 0) {
            SetLeftCol(0);
            SetCol(0);
        }
        break;
    case Qt::Key_End:
        if (!EditorMode() && ColCount() > 0) SetCol(ColCount() - 1);
        break;
    case Qt::Key_Right:
        if (options_ & goRowSelect) {
            // Scroll one column until the last column ends 5 pixels inside the grid: its right
            // edge is in client coordinates, the grid's width includes the border.
            const int left = LeftCol();
            const int last = ColCount() - 1;
            updateGeometries();
            const int right = last >= 0 ? columnViewportPosition(last) + ColWidths(last) : 0;
            // Scrolls while the last column's edge lies more than 5 pixels past the widget's
            // width, or is already off to the left, and a next column exists: width 400, edge 398
            // gives 403 > 400, so it scrolls.
            if (last >= 0 && (right + 5 > width() || right <= 0) && left + 1 <= last) {
                SetCol(left + 1);
                SetLeftCol(left + 1);
            }
            setFocus();
            if (LeftCol() != left) viewport()->update();
            // Key 0 tells keyPressEvent the key is used up: no OnKeyDown and no table handling.
            key = 0;
        }
        break;
    case Qt::Key_Left:
        if (options_ & goRowSelect) {
            const int left = LeftCol();
            // Never scrolls left past FixedCols().
            if (left > FixedCols()) {
                SetCol(left - 1);
                SetLeftCol(left - 1);
                viewport()->update();
            }
            key = 0;
        }
        break;
    default:
        break;
    }
}

void TZelGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers shift = event->modifiers();
    int key = event->key();
    // Ctrl combinations bypass the special keys.
    if (!(shift & Qt::ControlModifier)) SpecialKey(key);
    // OnKeyDown fires only for keys that SpecialKey did not use up.
    if (key != 0) emit OnKeyDown(key, shift);
    if (key == 0) {
        event->accept();
    } else if (key == event->key()) {
        QTableWidget::keyPressEvent(event);
    } else {
        // A handler turned the key into another one.
        QKeyEvent other(QEvent::KeyPress, key, shift, event->text(), event->isAutoRepeat(), event->count());
        QTableWidget::keyPressEvent(&other);
        // The replacement's acceptance is copied back to the real event.
        event->setAccepted(other.isAccepted());
    }
    // OnKeyPress fires for any key carrying text, even one used up above.
    if (!event->text().isEmpty() && !event->text().front().isNull()) {
        QChar typed = event->text().front();
        emit OnKeyPress(typed);
    }
}

void TZelGrid::keyReleaseEvent(QKeyEvent* event) {
    int key = event->key();
    emit OnKeyUp(key, event->modifiers());
    // OnKeyUp always fires first; the table sees the release unless the key is 0.
    if (key != 0)
        QTableWidget::keyReleaseEvent(event);
    else
        event->accept();
}

} // namespace zel
