#include "gui/bill/BidPanel.h"

#include "base/message.h"
#include "base/text_trim.h"
#include "bill/cell_look.h"
#include "bill/row_kind.h"
#include "bill/view_filter.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/code_page.h"
#include "gui/ZelGrid.h"
#include "bill/price_booking.h"
#include "gui/bill/BidPanelHost.h"
#include "gui/bill/GridPriceEditor.h"
#include "gui/bill/price_entry.h"
#include "gui/fitted_text.h"
#include "gui/qt_text.h"
#include "gui/wait_cursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>

namespace zel {

namespace {

static_assert(static_cast<int>(TZelGrid::ColLvl) == kColLvl && static_cast<int>(TZelGrid::ColRemark) == kColRemark &&
                  TZelGrid::kLogicalColumnCount == kBillColumnCount,
              "the grid's logical columns are the bill's columns");

constexpr int kRowHeight = 20;
constexpr int kScrollPanelWidth = 16;
constexpr int kScrollBarWidth = 15;
// Rows the page moves for one notch of the mouse wheel (one notch is 120 eighths of a degree).
constexpr int kWheelRows = 3;
constexpr int kWheelNotch = 120;
// Rows shown above a row the panel jumps to, so its headings are in view.
constexpr int kContextRows = 3;
const QColor kNavy(0, 0, 128);

// Runs one reaction to the user; an error of the table ends it with a message instead of
// crossing the event loop.
template <class F> void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
    }
}

// The number a remembered part stands for; 1 when it is not a number.
int PartNumber(const std::string& part) {
    int n = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    return part.empty() || ec != std::errc() || end != part.data() + part.size() ? 1 : n;
}

// Sets a flag for the lifetime of the scope.
class QuietScope {
public:
    explicit QuietScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~QuietScope() { flag_ = old_; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

bool IsNavigationKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
           key == Qt::Key_Space || key == Qt::Key_Home || key == Qt::Key_End;
}

} // namespace

TBidPanel::TBidPanel(BidSession& session, BidPanelHost& host, QWidget* parent)
    : QFrame(parent), session_(session), host_(host), pageRows_(std::max(1, session.pageRows)) {
    setFrameStyle(QFrame::NoFrame);
    list_.assign(static_cast<std::size_t>(pageRows_) + 2, PageRecord());

    grid_ = new TZelGrid(this);
    grid_->SetKind(TZelGrid::kBillKind);
    grid_->SetDefaultRowHeight(kRowHeight);
    grid_->SetOptions(TZelGrid::goFixedVertLine | TZelGrid::goFixedHorzLine | TZelGrid::goVertLine |
                       TZelGrid::goHorzLine | TZelGrid::goDrawFocusSelected | TZelGrid::goColSizing |
                       TZelGrid::goColMoving | TZelGrid::goRowSelect | TZelGrid::goThumbTracking);
    grid_->SetScrollBars(TZelGrid::ssHorizontal);
    grid_->SetGridLineWidth(1);
    grid_->SetCtl3D(true);
    grid_->SetRowCount(pageRows_ + 1);
    // The columns share the width, the name taking what is left; the rows follow the height.
    grid_->FitColumns(TZelGrid::ColName);

    // The rows scroll with a bar of the panel's own: the grid holds one page only.
    auto* scrollPanel = new QWidget(this);
    scrollPanel->setFixedWidth(kScrollPanelWidth);
    scroll_ = new QScrollBar(Qt::Vertical, scrollPanel);
    scroll_->setFixedWidth(kScrollBarWidth);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setContextMenuPolicy(Qt::NoContextMenu);
    scroll_->setTracking(false);
    scroll_->setRange(0, 0);
    scroll_->setSingleStep(1);
    scroll_->setPageStep(pageRows_);
    auto* barLayout = new QHBoxLayout(scrollPanel);
    barLayout->setContentsMargins(0, 0, kScrollPanelWidth - kScrollBarWidth, 0);
    barLayout->addWidget(scroll_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid_, 1);
    layout->addWidget(scrollPanel);

    connect(grid_, &TZelGrid::OnKeyDown, this, &TBidPanel::GridKeyDown);
    connect(grid_, &TZelGrid::OnKeyUp, this, &TBidPanel::GridKeyUp);
    connect(grid_, &TZelGrid::OnSelectCell, this, [this](int, int row) {
        if (!quiet_) Guarded([&] { SelectCellLabels(row); });
    });
    connect(grid_, &TZelGrid::OnRkSelectRow, this, [this](int, int row) {
        if (quiet_) return;
        rowChanged_ = true;
        Guarded([&] {
            ShowRowPrices(row);
            ShowUnpricedCounts();
        });
        emit RowShown(row);
    });
    connect(grid_, &TZelGrid::OnDblClick, this, [this] {
        // A double click on the title row (fitting a column) is not a drill-down.
        if (!grid_->IsTitleClicked()) Guarded([&] { DrillDown(); });
    });
    connect(grid_, &TZelGrid::OnMouseDown, this, [this] { grid_->viewport()->update(); });
    connect(grid_, &TZelGrid::OnMouseUp, this, [this] { grid_->viewport()->update(); });
    connect(grid_, &TZelGrid::OnDrawCell, this,
            [this](QPainter* p, int col, int row, const QRect& rect, TZelGrid::DrawState state) {
                DrawCell(p, col, row, rect, static_cast<unsigned>(state));
            });
    connect(scroll_, &QScrollBar::actionTriggered, this, &TBidPanel::ScrollAction);
    connect(scroll_, &QScrollBar::sliderReleased, this, &TBidPanel::ThumbReleased);
    connect(grid_, &TZelGrid::OnResized, this, [this] { Guarded([&] { SetPageRows(grid_->RowsThatFit()); }); });
    // The wheel over the rows and over the bar moves the rows of the page.
    grid_->viewport()->installEventFilter(this);
    scroll_->installEventFilter(this);

    editor_ = new TGridPriceEditor(
        grid_->viewport(), [this](TGridPriceEditor::Move move) { return BookTypedPrice(static_cast<int>(move)); },
        [this] { DropTypedPrice(); });
}

TBidPanel::~TBidPanel() = default;

TZelTable& TBidPanel::Bid() const { return *session_.table; }

const PageRecord& TBidPanel::List(int row) const {
    static const PageRecord empty;
    if (row < 0 || row >= static_cast<int>(list_.size()))
        return empty;
    return list_[static_cast<std::size_t>(row)];
}

long TBidPanel::CurrentRecNo() const { return List(grid_->Row()).recNo; }

// ---- views

void TBidPanel::ShowView(BillView view, const std::string& part) {
    CloseEditor();
    TZelTable& t = Bid();
    const int previousPart = PartNumber(part_);
    const bool composite = !session_.SingleWorks();
    view_ = view;
    part_ = part.empty() ? std::string("1") : part;
    {
        // The cursor is placed by the panel here: the labels follow once the page is loaded.
        QuietScope quiet(quiet_);
        grid_->SetRow(1);

        t.Query("");
        t.SetOrder(1);
        if (!part.empty()) {
            const std::string summaryPart = "T" + part;
            t.SetSoftSeek(true);
            t.Seek(summaryPart);
            if (!t.Eof() && Trim(t.GetString("F_PART"), TrimRule::Blanks) == summaryPart)
                host_.SetPartLabel(FromCp949(Trim(t.GetString("F_DES"), TrimRule::Blanks)));
        }

        filter_ = ViewFilterExpression(view, session_.workType, part_);
        if (view == BillView::Summary && composite)
            grid_->SetRow(previousPart);
        AttachPopupMenu(host_.PopupMenuOf(view));
        host_.SetPricePanelVisible(view == BillView::Detail);
        session_.currentPart = part;

        t.Query(filter_);
        t.SetSoftSeek(true);
        if (!t.Seek(startKey_))
            t.GoTop();
        viewShown_ = true;
        LoadPage(1);
        // Once per view shown: whatever command ran before may have priced many rows.
        unpriced_.Recount(t);
    }
    grid_->setFocus();
    ShowCursorRow();
}

void TBidPanel::SetViewFilter(BillView view, const std::string& part) {
    Bid().Query(SetViewFilterExpression(view, session_.workType, part));
}

void TBidPanel::AttachPopupMenu(QMenu* menu) {
    // The pop-up's shortcuts work while the grid has the focus: its items are the grid's actions.
    if (popup_)
        for (QAction* a : popup_->actions())
            grid_->removeAction(a);
    popup_ = menu;
    grid_->SetPopupMenu(menu);
    if (menu)
        grid_->addActions(menu->actions());
}

// ---- pages and rows

void TBidPanel::LoadPage(int fromRow) {
    // A price typed in the grid is booked before anything the user does can change the page; one
    // still open here (a command run by the program itself) is dropped, never booked mid-command.
    CloseEditor();
    TZelTable& t = Bid();
    const long count = t.Count();
    {
        const QSignalBlocker block(scroll_);
        scroll_->setRange(0, static_cast<int>(std::min<long>(count, INT_MAX)));
    }
    int row = std::max(1, fromRow);
    if (count > 0) {
        for (; row <= pageRows_ && !t.Eof(); ++row) {
            LoadRow(row, RowLoad::Page);
            t.Skip(1);
        }
    } else {
        row = 1;
    }
    for (; row <= pageRows_; ++row)
        ClearRow(row);
    grid_->viewport()->update();
}

void TBidPanel::LoadRow(int row, RowLoad load) {
    BillRow r = ReadBillRow(Bid(), view_, load);
    for (int c = 0; c < kBillColumnCount; ++c)
        grid_->SetCells(grid_->ColumnOf(static_cast<TZelGrid::LogicalColumn>(c)), row,
                         QString::fromStdString(r.cells[static_cast<std::size_t>(c)]));
    list_[static_cast<std::size_t>(row)] = std::move(r.record);
}

void TBidPanel::ClearRow(int row) {
    list_[static_cast<std::size_t>(row)] = PageRecord();
    grid_->SetRows(row, {});
}

int TBidPanel::VisibleRows() const {
    if (!grid_->isVisible())
        return pageRows_;
    return std::clamp(grid_->VisibleRowCount(), 1, pageRows_);
}

void TBidPanel::ScrollRowDown() {
    CloseEditor();
    TZelTable& t = Bid();
    const long rec = List(pageRows_).recNo;
    if (rec <= 0)
        return;
    t.Go(rec);
    t.Skip(1);
    if (t.Eof())
        return;
    for (int r = 1; r < pageRows_; ++r) {
        grid_->SetRows(r, grid_->Rows(r + 1));
        list_[static_cast<std::size_t>(r)] = std::move(list_[static_cast<std::size_t>(r) + 1]);
    }
    LoadRow(pageRows_, RowLoad::Single);
}

void TBidPanel::ScrollRowUp() {
    CloseEditor();
    TZelTable& t = Bid();
    const long rec = List(1).recNo;
    if (rec <= 0)
        return;
    t.Go(rec);
    t.Skip(-1);
    if (t.Bof())
        return;
    for (int r = pageRows_; r > 1; --r) {
        grid_->SetRows(r, grid_->Rows(r - 1));
        list_[static_cast<std::size_t>(r)] = std::move(list_[static_cast<std::size_t>(r) - 1]);
    }
    LoadRow(1, RowLoad::Single);
}

// A page down shows the rows that follow the visible ones: the first row of the page moves on
// by the visible rows, and stops on the last row of the view.
void TBidPanel::PageDown() {
    TZelTable& t = Bid();
    const long rec = List(1).recNo;
    if (rec <= 0)
        return;
    t.Go(rec);
    t.Skip(VisibleRows());
    if (t.Eof())
        t.GoBottom();
    LoadPage(1);
}

void TBidPanel::PageUp() {
    TZelTable& t = Bid();
    const long rec = List(1).recNo;
    if (rec <= 0)
        return;
    t.Go(rec);
    t.Skip(-VisibleRows());
    LoadPage(1);
}

void TBidPanel::GoFirst() {
    Bid().GoTop();
    LoadPage(1);
    grid_->SetRow(1);
}

void TBidPanel::GoLast() {
    Bid().GoBottom();
    LoadPage(1);
    grid_->SetRow(1);
}

void TBidPanel::CursorDown() {
    const int row = grid_->Row();
    if (row >= pageRows_)
        ScrollRowDown();
    else
        grid_->SetRow(row + 1);
    ShowCursorRow();
}

void TBidPanel::GoToRecord(long recNo) {
    TZelTable& t = Bid();
    t.Go(recNo);
    if (t.Eof())
        t.GoTop();
    LoadPage(1);
    ShowCursorRow();
}

void TBidPanel::RefreshTotals() { GoToRecord(List(1).recNo); }

TBidPanel::Place TBidPanel::CurrentPlace() const { return {List(1).recNo, grid_->Row()}; }

void TBidPanel::RestorePlace(const Place& place) {
    TZelTable& t = Bid();
    {
        QuietScope quiet(quiet_);
        t.Query(filter_);
        t.Go(place.firstRecNo);
        if (t.Eof())
            t.GoTop();
        LoadPage(1);
        int row = std::clamp(place.row, 1, pageRows_);
        while (row > 1 && !List(row).HoldsRecord())
            --row;
        grid_->SetRow(row);
    }
    grid_->setFocus();
    ShowCursorRow();
}

// ---- the cursor row: prices, scroll bar and labels

void TBidPanel::ShowRowPrices(int row) {
    const PageRecord& rec = List(row);
    if (!rec.HoldsRecord())
        return;
    TZelTable& t = Bid();
    t.Go(rec.recNo);
    SetScrollPosition(t.OrderRecNo());
    if (view_ == BillView::Detail)
        host_.ShowRowPrices(ReadRowPrices(t));
}

void TBidPanel::SetScrollPosition(long position) {
    const QSignalBlocker block(scroll_);
    const int p = static_cast<int>(std::clamp<long>(position, scroll_->minimum(), scroll_->maximum()));
    scroll_->setSliderPosition(p);
    scroll_->setValue(p);
}

void TBidPanel::SelectCellLabels(int row) {
    const QString name = grid_->Cells(grid_->ColumnOf(TZelGrid::ColName), row).trimmed();
    const QString level = grid_->Cells(grid_->ColumnOf(TZelGrid::ColLvl), row);
    host_.SetBimokLabel(name);
    if (level.size() >= 2 && level[1] == QLatin1Char('*'))
        host_.SetPositionLabel(QStringLiteral("<집계장항목>"));
    else
        host_.SetPositionLabel(QStringLiteral("[%1/%2]").arg(row).arg(grid_->RowCount() - 1));
    if (view_ == BillView::Summary && !session_.SingleWorks()) {
        host_.SetPartLabel(QStringLiteral("[") + name + QStringLiteral("]"));
        session_.currentPartNo = row;
    }
}

void TBidPanel::ShowCursorRow() {
    const int row = grid_->Row();
    ShowRowPrices(row);
    SelectCellLabels(row);
    ShowUnpricedCounts();
    emit RowShown(row);
}

void TBidPanel::ShowUnpricedCounts() {
    // The part of the cursor row; on the overall summary its summary row "T" + part stands for
    // the detail rows "U" + part.
    std::string code(Trim(List(grid_->Row()).part, TrimRule::Blanks));
    if (code.empty())
        code = session_.SingleWorks() ? std::string("U") : "U" + part_;
    else if (code[0] == 'T')
        code[0] = 'U';
    host_.ShowUnpricedCounts(unpriced_.InPart(code), unpriced_.InBid());
}

// ---- keys, scroll bar, drill-down

void TBidPanel::GridKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift & Qt::ControlModifier;
    const int row = grid_->Row();
    const int k = key;
    Guarded([&] {
        switch (k) {
        case Qt::Key_Down:
            if (row == pageRows_) {
                ScrollRowDown();
                key = 0;
            }
            break;
        case Qt::Key_Up:
            if (row == 1) {
                ScrollRowUp();
                key = 0;
            }
            break;
        case Qt::Key_PageDown:
            if (row == pageRows_)
                PageDown();
            else
                grid_->SetRow(pageRows_);
            key = 0;
            break;
        case Qt::Key_PageUp:
            if (row == 1)
                PageUp();
            else
                grid_->SetRow(1);
            key = 0;
            break;
        case Qt::Key_Space:
            if (row >= pageRows_)
                ScrollRowDown();
            else
                grid_->SetRow(row + 1);
            key = 0;
            break;
        case Qt::Key_Home:
            if (ctrl && !grid_->EditorMode()) {
                GoFirst();
                key = 0;
            }
            break;
        case Qt::Key_End:
            if (ctrl && !grid_->EditorMode() && List(row).HoldsRecord()) {
                GoLast();
                key = 0;
            }
            break;
        case Qt::Key_F:
            if (ctrl && !grid_->EditorMode()) {
                key = 0;
                host_.FindCommand();
            }
            break;
        case Qt::Key_Escape:
            key = 0;
            host_.CloseMainWindow();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = 0;
            if (view_ == BillView::Detail)
                host_.EditCommand();
            else
                DrillDown();
            break;
        default:
            if (k >= Qt::Key_0 && k <= Qt::Key_9 && view_ == BillView::Detail &&
                !(shift & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                key = 0;
                TypePrice(QString(QChar(u'0' + (k - Qt::Key_0))));
            }
            break;
        }
    });
}

void TBidPanel::GridKeyUp(int& key, Qt::KeyboardModifiers) {
    if (!IsNavigationKey(key) && !rowChanged_)
        return;
    rowChanged_ = false;
    Guarded([&] { ShowCursorRow(); });
}

void TBidPanel::ScrollAction(int action) {
    if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
        return; // the thumb is being dragged: the page follows when it is let go
    const int row = grid_->Row();
    Guarded([&] {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            if (row >= pageRows_)
                ScrollRowDown();
            else
                grid_->SetRow(row + 1);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            if (row <= 1)
                ScrollRowUp();
            else
                grid_->SetRow(row - 1);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            if (row >= pageRows_)
                PageDown();
            else
                grid_->SetRow(pageRows_);
            break;
        case QAbstractSlider::SliderPageStepSub:
            if (row <= 1)
                PageUp();
            else
                grid_->SetRow(1);
            break;
        case QAbstractSlider::SliderToMinimum:
            GoFirst();
            break;
        case QAbstractSlider::SliderToMaximum:
            GoLast();
            break;
        default:
            break;
        }
        ShowCursorRow();
        // The bar shows the table position, not the step the bar took itself.
        scroll_->setSliderPosition(scroll_->value());
    });
    grid_->setFocus();
}

// The thumb stands for a position among the rows of the view: the row at that position becomes
// the first row of the page.
void TBidPanel::ThumbReleased() {
    const int position = scroll_->sliderPosition();
    Guarded([&] {
        TZelTable& t = Bid();
        t.GoTop();
        if (position > 1)
            t.Skip(position - 1);
        if (t.Eof())
            t.GoBottom();
        LoadPage(1);
        ShowCursorRow();
    });
    grid_->setFocus();
}

void TBidPanel::DrillDown() {
    const PageRecord rec = List(grid_->Row());
    if (!rec.HoldsRecord())
        return;
    if (view_ == BillView::Summary) {
        host_.ActivateTab(BillView::Construction);
        WaitCursor wait;
        session_.currentPart = rec.part.size() >= 2 ? rec.part.substr(1, 1) : std::string();
        ShowView(BillView::Construction, session_.currentPart);
    } else if (view_ == BillView::Construction) {
        host_.ActivateTab(BillView::Detail);
        ShowView(BillView::Detail, session_.currentPart);
        // The same work item in the detail: the row with the same part and sequence number.
        TZelTable& t = Bid();
        t.SetSoftSeek(true);
        if (t.Seek(rec.key) && !t.Eof()) {
            GoToRecord(t.RecNo());
        } else {
            ShowMessage(MsgKind::Warning, "내역에서 동일한 공종을 찾을 수 없습니다.");
        }
    } else {
        TZelTable& t = Bid();
        t.Go(rec.recNo);
        if (TakesPrice(RowKind(t)))
            host_.EditCommand();
    }
}

// ---- the page follows the grid's size; the wheel

void TBidPanel::SetPageRows(int rows) {
    rows = std::max(1, rows);
    if (rows == pageRows_)
        return;
    // A price being typed survives the resize: the page keeps its row and the cell opens again.
    const bool editing = editor_ && editor_->IsOpen();
    const long editRec = editRecNo_;
    const QString typed = editing ? editor_->text() : QString();
    CloseEditor();
    const long first = List(1).recNo;
    const long cursorRec = CurrentRecNo();
    const int cursorRow = grid_->Row();
    {
        QuietScope quiet(quiet_);
        pageRows_ = rows;
        session_.pageRows = rows;
        list_.assign(static_cast<std::size_t>(pageRows_) + 2, PageRecord());
        grid_->SetRowCount(pageRows_ + 1);
        scroll_->setPageStep(pageRows_);
        if (!viewShown_ || !session_.table || !session_.table->Active())
            return;
        TZelTable& t = Bid();
        if (cursorRow > rows && cursorRec > 0) {
            // The cursor row would fall below the smaller page: it becomes the page's last row.
            t.Go(cursorRec);
            t.Skip(-(rows - 1));
        } else {
            t.Go(first);
        }
        if (first <= 0 || t.Eof())
            t.GoTop();
        LoadPage(1);
        PlaceCursorOn(cursorRec, std::min(cursorRow, rows));
    }
    ShowCursorRow();
    if (editing && CurrentRecNo() == editRec) {
        OpenEditorOnCursorRow(QString());
        editor_->setText(typed);
        editor_->end(false);
    }
}

void TBidPanel::OpenEditorOnCursorRow(const QString& typed) {
    const int col = grid_->ColumnOf(TZelGrid::ColPrice);
    const QModelIndex cell = grid_->model()->index(grid_->Row() - 1, col);
    grid_->scrollTo(cell);
    editRecNo_ = CurrentRecNo();
    editor_->Open(grid_->visualRect(cell), typed);
}

// Puts the cursor on the row of the page holding the record; when it is not on the page, on
// fallbackRow, or on the last row holding a record when fewer follow.
void TBidPanel::PlaceCursorOn(long recNo, int fallbackRow) {
    QuietScope quiet(quiet_);
    for (int r = 1; r <= pageRows_; ++r)
        if (recNo > 0 && List(r).recNo == recNo) {
            grid_->SetRow(r);
            return;
        }
    int row = std::clamp(fallbackRow, 1, pageRows_);
    while (row > 1 && !List(row).HoldsRecord())
        --row;
    grid_->SetRow(row);
}

void TBidPanel::ScrollRows(int n) {
    const long first = List(1).recNo;
    if (n == 0 || first <= 0)
        return;
    TZelTable& t = Bid();
    t.Go(first);
    const long top = t.OrderRecNo();
    // Down, the page stops once the last row of the view is on its last row (a page that already
    // starts lower, after Ctrl+End, does not move down); up, at the first row.
    const long lastTop = std::max(top, t.Count() - VisibleRows() + 1);
    const long target = n > 0 ? std::min(top + n, lastTop) : std::max(1L, top + n);
    if (target == top)
        return;
    const int row = grid_->Row();
    {
        QuietScope quiet(quiet_);
        t.Skip(target - top);
        if (t.Eof())
            t.GoBottom();
        LoadPage(1);
        PlaceCursorOn(0, row);
    }
    ShowCursorRow();
}

bool TBidPanel::WheelScroll(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    if (delta.y() == 0)
        return false; // sideways: the grid scrolls its columns
    event->accept();
    wheelDelta_ += delta.y();
    const int notches = wheelDelta_ / kWheelNotch;
    wheelDelta_ -= notches * kWheelNotch;
    if (notches != 0)
        Guarded([&] { ScrollRows(-notches * kWheelRows); });
    return true;
}

bool TBidPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && (watched == grid_->viewport() || watched == scroll_))
        return WheelScroll(static_cast<QWheelEvent*>(event));
    return QFrame::eventFilter(watched, event);
}

// ---- unpriced rows

void TBidPanel::NoteRowPriced(long recNo) { unpriced_.Update(Bid(), recNo); }

void TBidPanel::ShowInDetail(long recNo) {
    TZelTable& t = Bid();
    t.Go(recNo);
    if (t.Eof())
        return;
    const std::string code(Trim(t.GetString("F_PART"), TrimRule::Blanks));
    const std::string part = !session_.SingleWorks() && code.size() >= 2 ? code.substr(1, 1) : std::string();
    if (view_ != BillView::Detail || part != session_.currentPart || List(1).recNo <= 0) {
        host_.ActivateTab(BillView::Detail);
        WaitCursor wait;
        ShowView(BillView::Detail, part);
    }
    // On the page already: only the cursor moves.
    for (int r = 1; r <= pageRows_; ++r)
        if (List(r).recNo == recNo) {
            grid_->SetRow(r);
            ShowCursorRow();
            return;
        }
    {
        QuietScope quiet(quiet_);
        t.Go(recNo);
        t.Skip(-std::min(kContextRows, VisibleRows() - 1));
        LoadPage(1);
        PlaceCursorOn(recNo, 1);
    }
    grid_->setFocus();
    ShowCursorRow();
}

void TBidPanel::GoToNextUnpriced() {
    CloseEditor();
    const TZelTable& t = Bid();
    NextUnpriced next;
    if (view_ == BillView::Summary || CurrentRecNo() <= 0) {
        std::string code(Trim(List(grid_->Row()).part, TrimRule::Blanks));
        if (code.empty())
            code = session_.SingleWorks() ? std::string("U") : "U" + session_.currentPart;
        code[0] = 'U';
        next = FindFirstUnpricedOfPart(t, code);
    } else {
        next = FindNextUnpriced(t, CurrentRecNo());
    }
    if (next.recNo <= 0) {
        host_.ShowStatus(QString());
        ShowMessage(MsgKind::Info, "단가가 없는 항목이 없습니다.");
        return;
    }
    ShowInDetail(next.recNo);
    host_.ShowStatus(next.wrapped ? QStringLiteral("내역의 끝에 이르러 처음부터 다시 찾았습니다.") : QString());
}

// ---- prices typed in the grid

void TBidPanel::TypePrice(const QString& typed) {
    const long rec = CurrentRecNo();
    if (rec <= 0 || view_ != BillView::Detail)
        return;
    TZelTable& t = Bid();
    t.Go(rec);
    if (!PriceEntryAllowed(t, view_)) {
        Beep();
        host_.ShowStatus(List(grid_->Row()).FixedPrice()
                             ? QStringLiteral("단가고정 항목은 단가를 입력할 수 없습니다.")
                             : QStringLiteral("단가를 입력하는 항목이 아닙니다."));
        return;
    }
    host_.ShowStatus(QString());
    if (!session_.unitPriceMode) {
        EditCostSplit(*this, typed);
        return;
    }
    OpenEditorOnCursorRow(typed);
}

void TBidPanel::CloseEditor() {
    if (!editor_ || !editor_->IsOpen())
        return;
    const bool focused = editor_->hasFocus();
    editor_->Close();
    editRecNo_ = 0;
    if (focused)
        grid_->setFocus();
}

void TBidPanel::DropTypedPrice() {
    CloseEditor();
    grid_->viewport()->update();
}

bool TBidPanel::BookTypedPrice(int moveCode) {
    const auto move = static_cast<TGridPriceEditor::Move>(moveCode);
    const long rec = editRecNo_;
    bool booked = false;
    try {
        booked = BookUnitPrice(*this, rec, editor_->Value());
    } catch (const std::exception& e) {
        // The table refused the row: nothing was written; the entry is dropped with the message.
        CloseEditor();
        ShowMessage(MsgKind::Error, e.what());
        return true;
    }
    if (!booked)
        return false; // the amount-limit warning was shown; the field stays for a correction
    CloseEditor();
    Guarded([&] {
        const int row = grid_->Row();
        {
            QuietScope quiet(quiet_);
            TZelTable& t = Bid();
            t.Go(List(1).recNo);
            if (t.Eof())
                t.GoTop();
            LoadPage(1);
            PlaceCursorOn(rec, row);
        }
        switch (move) {
        case TGridPriceEditor::Move::NextItem:
            MoveToNextItemRow();
            break;
        case TGridPriceEditor::Move::Down:
            CursorDown();
            break;
        case TGridPriceEditor::Move::Up:
            if (grid_->Row() <= 1)
                ScrollRowUp();
            else
                grid_->SetRow(grid_->Row() - 1);
            break;
        case TGridPriceEditor::Move::Stay:
            break;
        }
        ShowCursorRow();
    });
    return true;
}

// The next row below the cursor that takes a price; the page scrolls to show it. At the end of
// the view the cursor stays.
void TBidPanel::MoveToNextItemRow() {
    const long from = CurrentRecNo();
    if (from <= 0)
        return;
    TZelTable& t = Bid();
    t.Go(from);
    for (t.Skip(1); !t.Eof(); t.Skip(1))
        if (PriceEntryAllowed(t, view_))
            break;
    if (t.Eof())
        return;
    const long next = t.RecNo();
    for (int r = grid_->Row() + 1; r <= pageRows_; ++r)
        if (List(r).recNo == next) {
            grid_->SetRow(r);
            return;
        }
    // Below the page: it scrolls so that the row is its last one.
    QuietScope quiet(quiet_);
    t.Go(next);
    t.Skip(-(VisibleRows() - 1));
    LoadPage(1);
    PlaceCursorOn(next, VisibleRows());
}

// ---- drawing

int TBidPanel::LogicalColumnOf(int displayCol) const {
    for (int c = 0; c < kBillColumnCount; ++c)
        if (grid_->ColumnOf(static_cast<TZelGrid::LogicalColumn>(c)) == displayCol)
            return c;
    return -1;
}

void TBidPanel::DrawCell(QPainter* painter, int col, int row, const QRect& rect, unsigned) {
    const PageRecord& rec = List(row);
    CellContext c;
    c.view = view_;
    c.logical = LogicalColumnOf(col);
    c.displayCol = col;
    c.row = row;
    c.cursorRow = grid_->Row();
    c.lastRow = grid_->RowCount() - 1;
    c.text = grid_->Cells(col, row).toStdString();
    if (row > 0) {
        const int lvlCol = grid_->ColumnOf(TZelGrid::ColLvl);
        c.qtyText = grid_->Cells(grid_->ColumnOf(TZelGrid::ColQty), row).toStdString();
        c.holdsRecord = rec.HoldsRecord();
        c.warning = rec.Warning();
        c.fixedPrice = rec.FixedPrice();
        c.levelText = grid_->Cells(lvlCol, row).toStdString();
        c.nextLevelText = row + 1 < grid_->RowCount() ? grid_->Cells(lvlCol, row + 1).toStdString() : std::string();
    }
    const CellLook look = BillCellLook(c);

    // Paint the cell anew over the grid's default drawing; the title keeps its raised edges.
    const QRect area = row == 0 ? rect.adjusted(1, 2, 0, 0) : rect;
    painter->fillRect(area, painter->brush());
    QColor color = painter->pen().color();
    if (look.color == CellColor::Red)
        color = Qt::red;
    else if (look.color == CellColor::Navy)
        color = kNavy;
    painter->setPen(color);
    QFont font = painter->font();
    font.setBold(look.bold);
    painter->setFont(font);

    const QString text = QString::fromStdString(look.text);
    QRect textRect = rect.adjusted(0, 2, 0, 0);
    Qt::Alignment align = Qt::AlignTop;
    switch (look.align) {
    case CellAlign::Left:
        textRect.setLeft(rect.left() + look.margin);
        align |= Qt::AlignLeft;
        break;
    case CellAlign::Right:
        textRect.setRight(rect.right() - look.margin);
        align |= Qt::AlignRight;
        break;
    case CellAlign::Center:
        align |= Qt::AlignHCenter;
        break;
    case CellAlign::FromMiddle:
        textRect.setLeft(rect.left() + rect.width() / 2);
        align |= Qt::AlignLeft;
        break;
    }
    // A text wider than its cell is condensed, then cut after a whole character, never clipped
    // through a glyph; the right-aligned cells are numbers, which are never cut.
    DrawFittedText(*painter, textRect, align, text, look.align == CellAlign::Right);
}

} // namespace zel
