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
                  TZelGrid::LogicalColumnCount == kBillColumnCount,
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
    : QFrame(parent), m_session(session), m_host(host), m_pageRows(std::max(1, session.pageRows)) {
    setFrameStyle(QFrame::NoFrame);
    m_list.assign(static_cast<std::size_t>(m_pageRows) + 2, PageRecord());

    m_grid = new TZelGrid(this);
    m_grid->SetKind(TZelGrid::BillKind);
    m_grid->SetDefaultRowHeight(kRowHeight);
    m_grid->SetOptions(TZelGrid::goFixedVertLine | TZelGrid::goFixedHorzLine | TZelGrid::goVertLine |
                       TZelGrid::goHorzLine | TZelGrid::goDrawFocusSelected | TZelGrid::goColSizing |
                       TZelGrid::goColMoving | TZelGrid::goRowSelect | TZelGrid::goThumbTracking);
    m_grid->SetScrollBars(TZelGrid::ssHorizontal);
    m_grid->SetGridLineWidth(1);
    m_grid->SetCtl3D(true);
    m_grid->SetRowCount(m_pageRows + 1);

    // The rows scroll with a bar of the panel's own: the grid holds one page only.
    auto* scrollPanel = new QWidget(this);
    scrollPanel->setFixedWidth(kScrollPanelWidth);
    m_scroll = new QScrollBar(Qt::Vertical, scrollPanel);
    m_scroll->setFixedWidth(kScrollBarWidth);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setContextMenuPolicy(Qt::NoContextMenu);
    m_scroll->setTracking(false);
    m_scroll->setRange(0, 0);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(m_pageRows);
    auto* barLayout = new QHBoxLayout(scrollPanel);
    barLayout->setContentsMargins(0, 0, kScrollPanelWidth - kScrollBarWidth, 0);
    barLayout->addWidget(m_scroll);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(scrollPanel);

    connect(m_grid, &TZelGrid::OnKeyDown, this, &TBidPanel::GridKeyDown);
    connect(m_grid, &TZelGrid::OnKeyUp, this, &TBidPanel::GridKeyUp);
    connect(m_grid, &TZelGrid::OnSelectCell, this, [this](int, int row) {
        if (!m_quiet) Guarded([&] { SelectCellLabels(row); });
    });
    connect(m_grid, &TZelGrid::OnRkSelectRow, this, [this](int, int row) {
        if (m_quiet) return;
        m_rowChanged = true;
        Guarded([&] { ShowRowPrices(row); });
        emit RowShown(row);
    });
    connect(m_grid, &TZelGrid::OnDblClick, this, [this] {
        // A double click on the title row (fitting a column) is not a drill-down.
        if (!m_grid->IsTitleClicked()) Guarded([&] { DrillDown(); });
    });
    connect(m_grid, &TZelGrid::OnMouseDown, this, [this] { m_grid->viewport()->update(); });
    connect(m_grid, &TZelGrid::OnMouseUp, this, [this] { m_grid->viewport()->update(); });
    connect(m_grid, &TZelGrid::OnDrawCell, this,
            [this](QPainter* p, int col, int row, const QRect& rect, TZelGrid::DrawState state) {
                DrawCell(p, col, row, rect, static_cast<unsigned>(state));
            });
    connect(m_scroll, &QScrollBar::actionTriggered, this, &TBidPanel::ScrollAction);
    connect(m_scroll, &QScrollBar::sliderReleased, this, &TBidPanel::ThumbReleased);
}

TBidPanel::~TBidPanel() = default;

TZelTable& TBidPanel::Bid() const { return *m_session.table; }

const PageRecord& TBidPanel::List(int row) const {
    static const PageRecord empty;
    if (row < 0 || row >= static_cast<int>(m_list.size()))
        return empty;
    return m_list[static_cast<std::size_t>(row)];
}

long TBidPanel::CurrentRecNo() const { return List(m_grid->Row()).recNo; }

// ---- views

void TBidPanel::ShowView(BillView view, const std::string& part) {
    TZelTable& t = Bid();
    const int previousPart = PartNumber(m_part);
    const bool composite = !m_session.SingleWorks();
    m_view = view;
    m_part = part.empty() ? std::string("1") : part;
    {
        // The cursor is placed by the panel here: the labels follow once the page is loaded.
        QuietScope quiet(m_quiet);
        m_grid->SetRow(1);

        t.Query("");
        t.SetOrder(1);
        if (!part.empty()) {
            const std::string summaryPart = "T" + part;
            t.SetSoftSeek(true);
            t.Seek(summaryPart);
            if (!t.Eof() && Trim(t.GetString("F_PART"), TrimRule::Blanks) == summaryPart)
                m_host.SetPartLabel(FromCp949(Trim(t.GetString("F_DES"), TrimRule::Blanks)));
        }

        m_filter = ViewFilterExpression(view, m_session.workType, m_part);
        if (view == BillView::Summary && composite)
            m_grid->SetRow(previousPart);
        AttachPopupMenu(m_host.PopupMenuOf(view));
        m_host.SetPricePanelVisible(view == BillView::Detail);
        m_session.currentPart = part;

        t.Query(m_filter);
        t.SetSoftSeek(true);
        if (!t.Seek(m_startKey))
            t.GoTop();
        LoadPage(1);
    }
    m_grid->setFocus();
    ShowCursorRow();
}

void TBidPanel::SetViewFilter(BillView view, const std::string& part) {
    Bid().Query(SetViewFilterExpression(view, m_session.workType, part));
}

void TBidPanel::AttachPopupMenu(QMenu* menu) {
    // The pop-up's shortcuts work while the grid has the focus: its items are the grid's actions.
    if (m_popup)
        for (QAction* a : m_popup->actions())
            m_grid->removeAction(a);
    m_popup = menu;
    m_grid->SetPopupMenu(menu);
    if (menu)
        m_grid->addActions(menu->actions());
}

// ---- pages and rows

void TBidPanel::LoadPage(int fromRow) {
    TZelTable& t = Bid();
    const long count = t.Count();
    {
        const QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, static_cast<int>(std::min<long>(count, INT_MAX)));
    }
    int row = std::max(1, fromRow);
    if (count > 0) {
        for (; row <= m_pageRows && !t.Eof(); ++row) {
            LoadRow(row, RowLoad::Page);
            t.Skip(1);
        }
    } else {
        row = 1;
    }
    for (; row <= m_pageRows; ++row)
        ClearRow(row);
    m_grid->viewport()->update();
}

void TBidPanel::LoadRow(int row, RowLoad load) {
    BillRow r = ReadBillRow(Bid(), m_view, load);
    for (int c = 0; c < kBillColumnCount; ++c)
        m_grid->SetCells(m_grid->ColumnOf(static_cast<TZelGrid::LogicalColumn>(c)), row,
                         QString::fromStdString(r.cells[static_cast<std::size_t>(c)]));
    m_list[static_cast<std::size_t>(row)] = std::move(r.record);
}

void TBidPanel::ClearRow(int row) {
    m_list[static_cast<std::size_t>(row)] = PageRecord();
    m_grid->SetRows(row, {});
}

int TBidPanel::VisibleRows() const {
    if (!m_grid->isVisible())
        return m_pageRows;
    return std::clamp(m_grid->VisibleRowCount(), 1, m_pageRows);
}

void TBidPanel::ScrollRowDown() {
    TZelTable& t = Bid();
    const long rec = List(m_pageRows).recNo;
    if (rec <= 0)
        return;
    t.Go(rec);
    t.Skip(1);
    if (t.Eof())
        return;
    for (int r = 1; r < m_pageRows; ++r) {
        m_grid->SetRows(r, m_grid->Rows(r + 1));
        m_list[static_cast<std::size_t>(r)] = std::move(m_list[static_cast<std::size_t>(r) + 1]);
    }
    LoadRow(m_pageRows, RowLoad::Single);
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
    for (int r = m_pageRows; r > 1; --r) {
        m_grid->SetRows(r, m_grid->Rows(r - 1));
        m_list[static_cast<std::size_t>(r)] = std::move(m_list[static_cast<std::size_t>(r) - 1]);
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
    m_grid->SetRow(1);
}

void TBidPanel::GoLast() {
    Bid().GoBottom();
    LoadPage(1);
    m_grid->SetRow(1);
}

void TBidPanel::CursorDown() {
    const int row = m_grid->Row();
    if (row >= m_pageRows)
        ScrollRowDown();
    else
        m_grid->SetRow(row + 1);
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

TBidPanel::Place TBidPanel::CurrentPlace() const { return {List(1).recNo, m_grid->Row()}; }

void TBidPanel::RestorePlace(const Place& place) {
    TZelTable& t = Bid();
    {
        QuietScope quiet(m_quiet);
        t.Query(m_filter);
        t.Go(place.firstRecNo);
        if (t.Eof())
            t.GoTop();
        LoadPage(1);
        int row = std::clamp(place.row, 1, m_pageRows);
        while (row > 1 && !List(row).HoldsRecord())
            --row;
        m_grid->SetRow(row);
    }
    m_grid->setFocus();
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
    if (m_view == BillView::Detail)
        m_host.ShowRowPrices(ReadRowPrices(t));
}

void TBidPanel::SetScrollPosition(long position) {
    const QSignalBlocker block(m_scroll);
    const int p = static_cast<int>(std::clamp<long>(position, m_scroll->minimum(), m_scroll->maximum()));
    m_scroll->setSliderPosition(p);
    m_scroll->setValue(p);
}

void TBidPanel::SelectCellLabels(int row) {
    const QString name = m_grid->Cells(m_grid->ColumnOf(TZelGrid::ColName), row).trimmed();
    const QString level = m_grid->Cells(m_grid->ColumnOf(TZelGrid::ColLvl), row);
    m_host.SetBimokLabel(name);
    if (level.size() >= 2 && level[1] == QLatin1Char('*'))
        m_host.SetPositionLabel(QStringLiteral("<집계장항목>"));
    else
        m_host.SetPositionLabel(QStringLiteral("[%1/%2]").arg(row).arg(m_grid->RowCount() - 1));
    if (m_view == BillView::Summary && !m_session.SingleWorks()) {
        m_host.SetPartLabel(QStringLiteral("[") + name + QStringLiteral("]"));
        m_session.currentPartNo = row;
    }
}

void TBidPanel::ShowCursorRow() {
    const int row = m_grid->Row();
    ShowRowPrices(row);
    SelectCellLabels(row);
    emit RowShown(row);
}

// ---- keys, scroll bar, drill-down

void TBidPanel::GridKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift & Qt::ControlModifier;
    const int row = m_grid->Row();
    const int k = key;
    Guarded([&] {
        switch (k) {
        case Qt::Key_Down:
            if (row == m_pageRows) {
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
            if (row == m_pageRows)
                PageDown();
            else
                m_grid->SetRow(m_pageRows);
            key = 0;
            break;
        case Qt::Key_PageUp:
            if (row == 1)
                PageUp();
            else
                m_grid->SetRow(1);
            key = 0;
            break;
        case Qt::Key_Space:
            if (row >= m_pageRows)
                ScrollRowDown();
            else
                m_grid->SetRow(row + 1);
            key = 0;
            break;
        case Qt::Key_Home:
            if (ctrl && !m_grid->EditorMode()) {
                GoFirst();
                key = 0;
            }
            break;
        case Qt::Key_End:
            if (ctrl && !m_grid->EditorMode() && List(row).HoldsRecord()) {
                GoLast();
                key = 0;
            }
            break;
        case Qt::Key_F:
            if (ctrl && !m_grid->EditorMode()) {
                key = 0;
                m_host.FindCommand();
            }
            break;
        case Qt::Key_Escape:
            key = 0;
            m_host.CloseMainWindow();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = 0;
            if (m_view == BillView::Detail)
                m_host.EditCommand();
            else
                DrillDown();
            break;
        default:
            break;
        }
    });
}

void TBidPanel::GridKeyUp(int& key, Qt::KeyboardModifiers) {
    if (!IsNavigationKey(key) && !m_rowChanged)
        return;
    m_rowChanged = false;
    Guarded([&] { ShowCursorRow(); });
}

void TBidPanel::ScrollAction(int action) {
    if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
        return; // the thumb is being dragged: the page follows when it is let go
    const int row = m_grid->Row();
    Guarded([&] {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            if (row >= m_pageRows)
                ScrollRowDown();
            else
                m_grid->SetRow(row + 1);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            if (row <= 1)
                ScrollRowUp();
            else
                m_grid->SetRow(row - 1);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            if (row >= m_pageRows)
                PageDown();
            else
                m_grid->SetRow(m_pageRows);
            break;
        case QAbstractSlider::SliderPageStepSub:
            if (row <= 1)
                PageUp();
            else
                m_grid->SetRow(1);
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
        m_scroll->setSliderPosition(m_scroll->value());
    });
    m_grid->setFocus();
}

// The thumb stands for a position among the rows of the view: the row at that position becomes
// the first row of the page.
void TBidPanel::ThumbReleased() {
    const int position = m_scroll->sliderPosition();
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
    m_grid->setFocus();
}

void TBidPanel::DrillDown() {
    const PageRecord rec = List(m_grid->Row());
    if (!rec.HoldsRecord())
        return;
    if (m_view == BillView::Summary) {
        m_host.ActivateTab(BillView::Construction);
        WaitCursor wait;
        m_session.currentPart = rec.part.size() >= 2 ? rec.part.substr(1, 1) : std::string();
        ShowView(BillView::Construction, m_session.currentPart);
    } else if (m_view == BillView::Construction) {
        m_host.ActivateTab(BillView::Detail);
        ShowView(BillView::Detail, m_session.currentPart);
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
            m_host.EditCommand();
    }
}

// ---- drawing

int TBidPanel::LogicalColumnOf(int displayCol) const {
    for (int c = 0; c < kBillColumnCount; ++c)
        if (m_grid->ColumnOf(static_cast<TZelGrid::LogicalColumn>(c)) == displayCol)
            return c;
    return -1;
}

void TBidPanel::DrawCell(QPainter* painter, int col, int row, const QRect& rect, unsigned) {
    const PageRecord& rec = List(row);
    CellContext c;
    c.view = m_view;
    c.logical = LogicalColumnOf(col);
    c.displayCol = col;
    c.row = row;
    c.cursorRow = m_grid->Row();
    c.lastRow = m_grid->RowCount() - 1;
    c.text = m_grid->Cells(col, row).toStdString();
    if (row > 0) {
        const int lvlCol = m_grid->ColumnOf(TZelGrid::ColLvl);
        c.qtyText = m_grid->Cells(m_grid->ColumnOf(TZelGrid::ColQty), row).toStdString();
        c.holdsRecord = rec.HoldsRecord();
        c.warning = rec.Warning();
        c.fixedPrice = rec.FixedPrice();
        c.levelText = m_grid->Cells(lvlCol, row).toStdString();
        c.nextLevelText = row + 1 < m_grid->RowCount() ? m_grid->Cells(lvlCol, row + 1).toStdString() : std::string();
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
