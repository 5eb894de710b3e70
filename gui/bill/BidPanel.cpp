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
#include "gui/bill/BidPanelHost.h"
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
        Guarded([&] { ShowRowPrices(row); });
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
        LoadPage(1);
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
    emit RowShown(row);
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
