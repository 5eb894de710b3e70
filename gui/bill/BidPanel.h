// TBidPanel: the one control that shows the bill, one view at a time, one page of rows at a time.
//
//   the overall summary (one row per part), the construction summary of a part (its rows marked
//   in column 12 of F_REMK), the itemised detail of a part (BillView).
//
// The panel holds no copy of the bill: it keeps a page buffer of the rows on screen (index = grid
// row, 1..P; P = the session's page rows) and moves the table as the user scrolls. Every scroll
// costs work in proportion to the page: the table finds a position, a key or a record in
// O(log n), so a bill of 100,000 rows scrolls like one of 1,000. Its own vertical scroll bar spans
// the visible rows of the view (maximum = row count, position = position of the cursor row).
//
// The main window creates it at the first show and switches it with ShowView on every tab change;
// the panel reaches the window through BidPanelHost. Errors of the table while the user scrolls
// or presses keys are shown as messages and end that action; the public methods raise them to
// the caller.
#pragma once

#include "bill/bill_view.h"
#include "bill/page_rows.h"
#include "bill/unpriced_rows.h"

#include <QFrame>

#include <string>
#include <vector>

class QMenu;
class QScrollBar;
class QWheelEvent;

namespace zel {

class BidPanelHost;
class TGridPriceEditor;
class TZelGrid;
class TZelTable;
struct BidSession;

class TBidPanel : public QFrame {
    Q_OBJECT
public:
    TBidPanel(BidSession& session, BidPanelHost& host, QWidget* parent = nullptr);
    ~TBidPanel() override;

    // Switches to a view of a part (the part character; empty = none given).
    void ShowView(BillView view, const std::string& part);
    // Only replaces the table filter: the summary rows, or every row of the part for the
    // construction summary and the detail (used around the calculation).
    void SetViewFilter(BillView view, const std::string& part);
    // Reloads the page from the record shown in row 1 (after the bill changed).
    void RefreshTotals();

    // Where the panel stands: the record on the first row of the page, and the cursor row.
    struct Place {
        long firstRecNo = 0;
        int row = 1;
    };
    Place CurrentPlace() const;
    // Shows the view's rows again under its filter from the record of the place (the first row of
    // the view when it is gone), with the cursor on the same grid row (on the last row holding a
    // record when fewer follow), and shows that row's prices and labels: a command that changed
    // the bill (a calculation) leaves the user where they were.
    void RestorePlace(const Place& place);
    // Makes the record the first row of the page (the first row of the view when the record does
    // not exist) and shows the cursor row's prices and labels.
    void GoToRecord(long recNo);
    // Moves the cursor one row down; on the last row of the page the page scrolls by one row.
    void CursorDown();
    // Shows the prices of a grid row in the window's price panel and sets the scroll bar.
    void ShowRowPrices(int row);

    // Moves the rows of the page by n (down when positive) as the mouse wheel does, three rows a
    // notch: the first row of the page moves by n within the view, stopping when the last row of
    // the view is on the last row of the page (or at the first row); the cursor keeps its grid
    // row. Costs one page load, whatever the size of the bill.
    void ScrollRows(int n);
    // The number of rows a page holds: follows the height of the grid (recomputed whenever the
    // grid is resized). The first row of the page stays; the cursor keeps its row when it is
    // still on the page. At least 1.
    void SetPageRows(int rows);

    // Shows record recNo of the bill on the detail of its part (switching tab and part when
    // needed), with up to three rows above it for context, and puts the cursor on it.
    void ShowInDetail(long recNo);
    // The next item row without a price (UnpricedTally), across parts, after the cursor row (on
    // the overall summary: from the first row of the selected part); going past the end of the
    // bill says so in the status line; with none at all, "단가가 없는 항목이 없습니다.".
    void GoToNextUnpriced();
    // A price was booked on the record: the counts of unpriced rows follow.
    void NoteRowPriced(long recNo);
    const UnpricedTally& Unpriced() const { return unpriced_; }

    // A digit typed on the grid: on the detail, in unit-price mode, the 단가 cell of an item row
    // is edited in place (TGridPriceEditor); in split mode the split dialog opens with the digit
    // as the material price. A row that takes no price (a heading, a fixed unit price) refuses
    // the key with a beep.
    void TypePrice(const QString& typed);
    TGridPriceEditor* PriceEditor() const { return editor_; }

    // The record of the cursor row (0 when the row is empty).
    long CurrentRecNo() const;
    // The page-buffer record of a grid row (0..P+1).
    const PageRecord& List(int row) const;
    BillView View() const { return view_; }
    // Part remembered by the last ShowView ("1" when none was given).
    const std::string& Part() const { return part_; }
    // Rows per page.
    int PageRows() const { return pageRows_; }
    // The filter of the current view.
    const std::string& FilterExpression() const { return filter_; }
    // Key soft-sought when a view is shown; empty shows the view from its first row.
    const std::string& StartKey() const { return startKey_; }
    void SetStartKey(const std::string& key) { startKey_ = key; }

    TZelTable& Bid() const;
    TZelGrid* XGrid() const { return grid_; }
    QScrollBar* ScrollBar() const { return scroll_; }

signals:
    // The cursor moved to another row, or the rows under it changed.
    void RowShown(int row);

private:
    void LoadPage(int fromRow);
    void LoadRow(int row, RowLoad load);
    void ClearRow(int row);
    void ScrollRowDown();
    void ScrollRowUp();
    void PageDown();
    void PageUp();
    void GoFirst();
    void GoLast();
    void DrillDown();
    void AttachPopupMenu(QMenu* menu);
    void SetScrollPosition(long position);
    void ShowCursorRow();
    void SelectCellLabels(int row);
    int VisibleRows() const;
    int LogicalColumnOf(int displayCol) const;

    void GridKeyDown(int& key, Qt::KeyboardModifiers shift);
    void GridKeyUp(int& key, Qt::KeyboardModifiers shift);
    void ScrollAction(int action);
    void ThumbReleased();
    void DrawCell(QPainter* painter, int col, int row, const QRect& rect, unsigned state);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool WheelScroll(QWheelEvent* event);
    bool BookTypedPrice(int move);
    void DropTypedPrice();
    void CloseEditor();
    void OpenEditorOnCursorRow(const QString& typed);
    void MoveToNextItemRow();
    void ShowUnpricedCounts();
    void PlaceCursorOn(long recNo, int fallbackRow);

    BidSession& session_;
    BidPanelHost& host_;
    TZelGrid* grid_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    int pageRows_ = 21;
    std::vector<PageRecord> list_; // P + 2 records, index = grid row
    BillView view_ = BillView::Summary;
    std::string part_;
    std::string filter_;
    std::string startKey_;
    QMenu* popup_ = nullptr;
    TGridPriceEditor* editor_ = nullptr;
    long editRecNo_ = 0; // the record whose price is being typed in the grid
    UnpricedTally unpriced_;
    int wheelDelta_ = 0;      // wheel turn not yet worth a notch (fine-grained wheels and pads)
    bool viewShown_ = false;  // ShowView has run: the page shows rows of the table
    bool quiet_ = false;      // while the panel moves the cursor itself
    bool rowChanged_ = false; // the grid reported a change of row since the last key release
};

} // namespace zel
