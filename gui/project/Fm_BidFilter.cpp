#include "gui/project/Fm_BidFilter.h"

#include "base/message.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "gui/dialog_frame.h"
#include "gui/qt_text.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTableWidget>

#include <stdexcept>

namespace zel {

namespace {

constexpr int kRowHeight = 20;
constexpr int kColumnWidths[] = {293, 219, 3}; // name, 규격, record number (hidden by its width)

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TFM_BidFilter::TFM_BidFilter(TZelTable& table, QWidget* parent) : QDialog(parent), table_(table) {
    SetUpDialog(this, QStringLiteral("찾기 결과"), true);
    setFixedSize(397, 168);

    C_STG_Find = new QTableWidget(0, 3, this);
    C_STG_Find->setObjectName(QStringLiteral("C_STG_Find"));
    C_STG_Find->setGeometry(0, 0, 397, 168);
    C_STG_Find->horizontalHeader()->hide();
    C_STG_Find->verticalHeader()->hide();
    C_STG_Find->verticalHeader()->setMinimumSectionSize(1);
    C_STG_Find->verticalHeader()->setDefaultSectionSize(kRowHeight);
    C_STG_Find->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    C_STG_Find->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < 3; ++c)
        C_STG_Find->setColumnWidth(c, kColumnWidths[c]);
    C_STG_Find->setShowGrid(false);
    C_STG_Find->setWordWrap(false);
    C_STG_Find->setSelectionBehavior(QAbstractItemView::SelectRows);
    C_STG_Find->setSelectionMode(QAbstractItemView::SingleSelection);
    C_STG_Find->setEditTriggers(QAbstractItemView::NoEditTriggers);
    C_STG_Find->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    C_STG_Find->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    C_STG_Find->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    C_STG_Find->setAutoScroll(true); // the current row scrolls into view as the keys move it
    C_STG_Find->installEventFilter(this);
    connect(C_STG_Find, &QTableWidget::cellDoubleClicked, this, [this] { ChooseCurrentRow(); });
}

bool TFM_BidFilter::Prepare(const QString& searchText) {
    chosen_ = false;
    rows_.clear();
    const std::string utf8 = searchText.toStdString();
    bool found = false;
    if (FitsCp949(utf8)) {
        const std::string text = Utf8ToCp949(utf8);
        found = isFind(table_, text);
        // The rows are gathered here, before the list is shown, so that no table error can arise
        // inside the window's event handling.
        if (found)
            rows_ = FindRows(table_, text);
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
        C_STG_Find->setItem(r, 2, Cell(QString::number(rows[r].recNo)));
    }
    if (!rows.empty())
        C_STG_Find->setCurrentCell(0, 0);
    C_STG_Find->setFocus(Qt::OtherFocusReason);
}

void TFM_BidFilter::ChooseCurrentRow() {
    const int row = C_STG_Find->currentRow();
    const QTableWidgetItem* item = row >= 0 ? C_STG_Find->item(row, 2) : nullptr;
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
