/*
 * Builds the preview of an ImportPlan: a summary label with each list's count, one tab per list,
 * and the 가져오기 / 취소 buttons. Each tab is a QTableView over a ListModel. The model's cells come
 * from a lambda that indexes plan_ only when a cell is drawn, so nothing is copied out of the
 * plan. The dialog holds only a reference to the plan, so the plan must outlive it. The dialog
 * writes nothing itself: the caller acts on the result of exec.
 */
#include "gui/exchange/Fm_BidImportPreview.h"

#include "gui/dialog_frame.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace zel {

namespace {

// A read-only table whose cells are formed when they are drawn, so a list of 100,000 rows opens at
// once.
class ListModel : public QAbstractTableModel {
public:
    using Cell = std::function<std::string(int row, int col)>;
    ListModel(QStringList headers, int rows, Cell cell, QObject* parent, QList<int> rightAligned = {})
        : QAbstractTableModel(parent), headers_(std::move(headers)), rows_(rows), cell_(std::move(cell)),
          rightAligned_(std::move(rightAligned)) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override {
        // The column count is the number of headers, so each cell lambda must answer every column
        // from 0 up to the header count minus one.
        return parent.isValid() ? 0 : static_cast<int>(headers_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole && rightAligned_.contains(index.column()))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter); // prices line up by their last digit
        // Only DisplayRole calls the cell function, once per painted cell, so a row costs nothing
        // until it is visible. Other roles get an empty variant, which leaves them to the view's
        // defaults.
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return QString::fromStdString(cell_(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // Horizontal headers come from the list. Vertical headers and other roles go to the base
        // class.
        if (role == Qt::DisplayRole && o == Qt::Horizontal && section < headers_.size())
            return headers_[section];
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    QStringList headers_;
    int rows_;
    Cell cell_;
    QList<int> rightAligned_;
};

std::string Key(const std::string& part, long seq) {
    // A row key is the part code and the sequence number joined by a space: part "01" with seq 12
    // gives "01 12".
    return part + " " + std::to_string(seq);
}

std::string Prices(bool split, long double price, const std::array<long double, 3>& parts) {
    // A split price shows PriceText of the total, then the three parts in brackets separated by
    // slashes. An unsplit price shows only the total.
    if (!split) return PriceText(price);
    return PriceText(price) + " (" + PriceText(parts[0]) + " / " + PriceText(parts[1]) + " / " +
           PriceText(parts[2]) + ")";
}

} // namespace

TFm_BidImportPreview::TFm_BidImportPreview(const ImportPlan& plan, QWidget* parent)
    : QDialog(parent), plan_(plan) {
    setObjectName(QStringLiteral("Fm_BidImportPreview"));
    setWindowTitle(QStringLiteral("단가 가져오기"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 560);

    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("C_Lbl_Summary"));
    summary_->setWordWrap(true);
    // The summary gives each list's count. The line about errors is added only when the plan has
    // errors, which is also the only case in which the error tab is built.
    summary_->setText(QString::fromStdString(
        "가져올 곳: " + plan.sourceLabel + "\n단가를 넣을 행 " + std::to_string(plan.changes.size()) +
        ", 단가가 그대로인 행 " + std::to_string(plan.unchanged) + ", 내역에 없는 행 " +
        std::to_string(plan.unmatched.size()) + ", 충돌 " + std::to_string(plan.conflicts.size()) +
        ", 단가 없이 남는 행 " + std::to_string(plan.unpriced.size()) +
        (plan.errors.empty() ? std::string()
                             : "\n오류가 있어 가져올 수 없습니다: 파일을 고친 뒤 다시 가져오십시오.")));
    layout->addWidget(summary_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("C_Tab_Lists"));
    // Each list gets its own view and model. The model is parented to the view and the view to the
    // tabs, so closing the dialog frees them all.
    auto addList = [&](const QString& title, std::size_t n, QStringList headers, ListModel::Cell cell,
                       QList<int> rightAligned = {}) {
        auto* view = new QTableView(tabs_);
        view->setModel(new ListModel(std::move(headers), static_cast<int>(n), std::move(cell), view,
                                     std::move(rightAligned)));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setAlternatingRowColors(true);
        view->verticalHeader()->setDefaultSectionSize(20);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setStretchLastSection(true);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        view->setColumnWidth(0, 90);
        // The tab title carries the count: three conflicts give "충돌 (3)".
        tabs_->addTab(view, QStringLiteral("%1 (%2)").arg(title).arg(n));
    };
    // When there are errors, the error tab comes first. Otherwise the first tab is the rows to be
    // priced.
    if (!plan.errors.empty())
        addList(QStringLiteral("오류"), plan.errors.size(), {QStringLiteral("내용")},
                [this](int r, int) { return plan_.errors[static_cast<std::size_t>(r)]; });
    addList(QStringLiteral("단가를 넣을 행"), plan.changes.size(),
            {QStringLiteral("행"), QStringLiteral("공종명"), QStringLiteral("규격"), QStringLiteral("단위"),
             QStringLiteral("현재 단가"), QStringLiteral("새 단가"), QStringLiteral("가져온 곳")},
            [this](int r, int c) -> std::string {
                const PriceChange& x = plan_.changes[static_cast<std::size_t>(r)];
                // Columns 4 and 5 are right-aligned prices. Every column past 5 falls to default,
                // which gives the source location.
                switch (c) {
                case 0:
                    return Key(x.partCode, x.seq);
                case 1:
                    return x.name;
                case 2:
                    return x.size;
                case 3:
                    return x.unit;
                case 4:
                    return Prices(x.split, x.oldPrice, x.oldSplit);
                case 5:
                    return Prices(x.split, x.newPrice, x.newSplit);
                default:
                    return x.where;
                }
            },
            {4, 5});
    addList(QStringLiteral("내역에 없는 행"), plan.unmatched.size(),
            {QStringLiteral("가져온 곳"), QStringLiteral("공종명"), QStringLiteral("규격"),
             QStringLiteral("단위")},
            [this](int r, int c) -> std::string {
                const UnmatchedOffer& x = plan_.unmatched[static_cast<std::size_t>(r)];
                // The chained conditional follows the header order for columns 0 to 2. Column 3,
                // and anything above it, gives the unit.
                return c == 0 ? x.where : c == 1 ? x.name : c == 2 ? x.size : x.unit;
            });
    addList(QStringLiteral("충돌"), plan.conflicts.size(),
            {QStringLiteral("가져온 곳"), QStringLiteral("내용")}, [this](int r, int c) {
                const ImportConflict& x = plan_.conflicts[static_cast<std::size_t>(r)];
                return c == 0 ? x.where : x.text;
            });
    addList(QStringLiteral("단가 없이 남는 행"), plan.unpriced.size(),
            {QStringLiteral("행"), QStringLiteral("공종명"), QStringLiteral("규격"), QStringLiteral("단위")},
            [this](int r, int c) -> std::string {
                const UnpricedRow& x = plan_.unpriced[static_cast<std::size_t>(r)];
                return c == 0 ? Key(x.partCode, x.seq) : c == 1 ? x.name : c == 2 ? x.size : x.unit;
            });
    layout->addWidget(tabs_, 1);

    auto* buttons = new QDialogButtonBox(this);
    import_ = buttons->addButton(QStringLiteral("가져오기"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("C_Bbt_Import"));
    import_->setEnabled(plan.CanApply());
    QPushButton* cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("C_Bbt_Cancel"));
    (plan.CanApply() ? import_ : cancel)->setDefault(true);
    // The box's roles map onto accept and reject, and Esc rejects through QDialog as well.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace zel
