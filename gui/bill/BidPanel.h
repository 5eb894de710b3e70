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

#include <QFrame>

#include <string>
#include <vector>

class QMenu;
class QScrollBar;

namespace zel {

class BidPanelHost;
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
    bool quiet_ = false;      // while the panel moves the cursor itself
    bool rowChanged_ = false; // the grid reported a change of row since the last key release
};

} // namespace zel
