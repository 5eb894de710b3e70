#include "gui/project/Fm_BidFilter.h"

#include "base/message.h"
#include "base/num_text.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "gui/dialog_frame.h"
#include "gui/qt_text.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

#include <stdexcept>

namespace zel {

namespace {

constexpr int kRowHeight = 20;
enum Column { kColDes, kColSize, kColRecNo, kColPart, kColLevel, kColUnit, kColQty, kColumnCount };
// Widths by column index; the record number is hidden.
constexpr int kColumnWidths[kColumnCount] = {260, 180, 3, 48, 44, 52, 90};
// The order the columns are shown in, by index.
constexpr Column kShownOrder[] = {kColPart, kColLevel, kColDes, kColSize, kColUnit, kColQty};

QString HeaderText(int column) {
    switch (column) {
    case kColDes: return QStringLiteral("공종명");
    case kColSize: return QStringLiteral("규격");
    case kColPart: return QStringLiteral("공사");
    case kColLevel: return QStringLiteral("레벨");
    case kColUnit: return QStringLiteral("단위");
    case kColQty: return QStringLiteral("수량");
    default: return QString();
    }
}

// The part as the bidder knows it: its number ("U2" gives "2"); the overall summary "T" rows and
// the single works show no number.
QString PartText(const std::string& code) {
    return code.size() >= 2 ? FromCp949(code.substr(1)) : QString();
}

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TFM_BidFilter::TFM_BidFilter(TZelTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    SetUpDialog(this, QStringLiteral("찾기 결과"), true);
    // Wide enough for every column; it may be made larger to see more rows.
    setMinimumSize(397, 168);
    resize(720, 360);

    C_LBL_Count = new QLabel(this);
    C_LBL_Count->setObjectName(QStringLiteral("C_LBL_Count"));
    C_STG_Find = new QTableWidget(0, kColumnCount, this);
    C_STG_Find->setObjectName(QStringLiteral("C_STG_Find"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(C_LBL_Count);
    layout->addWidget(C_STG_Find, 1);
    for (int c = 0; c < kColumnCount; ++c)
        C_STG_Find->setHorizontalHeaderItem(c, new QTableWidgetItem(HeaderText(c)));
    for (int visual = 0; visual < static_cast<int>(std::size(kShownOrder)); ++visual) {
        QHeaderView* header = C_STG_Find->horizontalHeader();
        header->moveSection(header->visualIndex(kShownOrder[visual]), visual);
    }
    C_STG_Find->setColumnHidden(kColRecNo, true);
    C_STG_Find->horizontalHeader()->setSectionsClickable(false);
    C_STG_Find->verticalHeader()->hide();
    C_STG_Find->verticalHeader()->setMinimumSectionSize(1);
    C_STG_Find->verticalHeader()->setDefaultSectionSize(kRowHeight);
    C_STG_Find->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    C_STG_Find->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < kColumnCount; ++c)
        C_STG_Find->setColumnWidth(c, kColumnWidths[c]);
    C_STG_Find->setShowGrid(false);
    C_STG_Find->setWordWrap(false);
    // The texts are shown as stored, trailing blanks and all: cut at the column's edge, never
    // ended with "…" for the blanks.
    C_STG_Find->setTextElideMode(Qt::ElideNone);
    C_STG_Find->setSelectionBehavior(QAbstractItemView::SelectRows);
    C_STG_Find->setSelectionMode(QAbstractItemView::SingleSelection);
    C_STG_Find->setEditTriggers(QAbstractItemView::NoEditTriggers);
    C_STG_Find->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    C_STG_Find->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    C_STG_Find->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    C_STG_Find->setAutoScroll(true); // the current row scrolls into view as the keys move it
    C_STG_Find->installEventFilter(this);
    connect(C_STG_Find, &QTableWidget::cellDoubleClicked, this, [this] { ChooseCurrentRow(); });
}

bool TFM_BidFilter::Prepare(const QString& searchText, FindScope scope) {
    chosen_ = false;
    rows_.clear();
    const std::string utf8 = searchText.toStdString();
    bool found = false;
    if (FitsCp949(utf8)) {
        const std::string text = Utf8ToCp949(utf8);
        // The rows are gathered here, before the list is shown, so that no table error can arise
        // inside the window's event handling.
        rows_ = FindRows(table_, text, scope);
        found = !rows_.empty();
    }
    // Like the gathering of the rows, the search ends with the table at its end.
    if (!table_.Eof()) {
        table_.GoBottom();
        table_.Skip(1);
    }
    if (!found)
        ShowMessage(MsgKind::Confirm, "조건에 맞는 공종이 없습니다.");
    return found;
}

void TFM_BidFilter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
        CentreOnScreen(this);
    }
}

void TFM_BidFilter::FormShow() {
    const std::vector<FoundRow>& rows = rows_;
    C_STG_Find->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        C_STG_Find->setItem(r, 0, Cell(FromCp949(rows[r].des)));
        C_STG_Find->setItem(r, 1, Cell(FromCp949(rows[r].size)));
        C_STG_Find->setItem(r, kColRecNo, Cell(QString::number(rows[r].recNo)));
        C_STG_Find->setItem(r, kColPart, Cell(PartText(rows[r].part)));
        C_STG_Find->setItem(r, kColLevel, Cell(FromCp949(rows[r].level)));
        C_STG_Find->setItem(r, kColUnit, Cell(FromCp949(rows[r].unit)));
        QTableWidgetItem* qty = Cell(QString::fromStdString(NumToText(0, 0, rows[r].qty)));
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        C_STG_Find->setItem(r, kColQty, qty);
    }
    C_LBL_Count->setText(QStringLiteral("%1건을 찾았습니다.").arg(rows.size()));
    if (!rows.empty())
        C_STG_Find->setCurrentCell(0, 0);
    C_STG_Find->setFocus(Qt::OtherFocusReason);
}

void TFM_BidFilter::ChooseCurrentRow() {
    const int row = C_STG_Find->currentRow();
    const QTableWidgetItem* item = row >= 0 ? C_STG_Find->item(row, kColRecNo) : nullptr;
    if (!item || item->text().isEmpty())
        return;
    bool ok = false;
    const long recNo = item->text().toLong(&ok);
    if (!ok)
        return;
    chosenRecNo_ = recNo;
    chosen_ = true;
    accept();
}

bool TFM_BidFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == C_STG_Find && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ChooseCurrentRow();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // A list of whole rows: Home and End go to the first and the last row.
            if (C_STG_Find->rowCount() > 0) {
                const bool home = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Home;
                C_STG_Find->setCurrentCell(home ? 0 : C_STG_Find->rowCount() - 1, 0);
            }
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zel
