/*
 * Fills a dialog's list with one row per history entry, in the order given, and keeps the entries
 * in that same order. A row's index is therefore its entry's index: Current maps the current row
 * back to an entry, and Restore copies a whole entry into chosen_ and accepts. Damaged entries
 * show their damage in red and disable the restore button while they are current.
 */
#include "gui/history/Fm_BidHistory.h"

#include "base/general_float.h"
#include "base/num_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace zel {

namespace {

// CMN_IPMT with thousands separators, as the window shows the total; a text that is no number as
// it stands.
QString TotalText(const std::string& total) {
    // Only std::invalid_argument is caught; any other exception from parsing or formatting leaves
    // the function. An empty formatted text is shown as "0".
    try {
        const std::string text = FormatThousands(ParseGeneralFloat(total));
        return QString::fromStdString(text.empty() ? "0" : text);
    } catch (const std::invalid_argument&) {
        return QString::fromStdString(total);
    }
}

} // namespace

TFm_BidHistory::TFm_BidHistory(std::vector<HistoryEntry> entries, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)) {
    setObjectName("TFm_BidHistory");
    setWindowTitle(QStringLiteral("되돌리기"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* text = new QLabel(QStringLiteral("되돌릴 상태를 고르십시오. 지금 상태는 되돌리기 전에 저장되므로 "
                                           "다시 되돌릴 수 있습니다."),
                            this);
    text->setWordWrap(true);

    C_Lst_Entries = new QTreeWidget(this);
    C_Lst_Entries->setObjectName("C_Lst_Entries");
    C_Lst_Entries->setRootIsDecorated(false);
    C_Lst_Entries->setUniformRowHeights(true);
    C_Lst_Entries->setHeaderLabels({QStringLiteral("저장 시각"), QStringLiteral("작업 전"),
                                    QStringLiteral("총입찰금액"), QStringLiteral("상태")});
    // Rows are added in entries_ order, and Current relies on this to turn a row index into an
    // entry.
    for (const HistoryEntry& e : entries_) {
        auto* item = new QTreeWidgetItem(C_Lst_Entries);
        item->setText(0, QString::fromStdString(LocalTimeText(e.unixMillis)));
        item->setText(1, QString::fromStdString(e.caption));
        item->setText(2, TotalText(e.total));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(3,
                      e.Whole() ? QString() : QStringLiteral("손상됨: ") + QString::fromStdString(e.damage));
        // The tooltip repeats the status, so a damage text cut off by the column can still be read
        // in full.
        item->setToolTip(3, item->text(3));
        if (!e.Whole()) item->setForeground(3, Qt::red);
    }
    C_Lst_Entries->header()->setStretchLastSection(true);
    C_Lst_Entries->setColumnWidth(0, 150);
    C_Lst_Entries->setColumnWidth(1, 110);
    C_Lst_Entries->setColumnWidth(2, 130);

    C_Bbt_Restore = new QPushButton(QStringLiteral("되돌리기"), this);
    C_Bbt_Restore->setObjectName("C_Bbt_Restore");
    // Restore is the default button, so Enter presses it; Close is kept from becoming default when
    // it has the focus.
    C_Bbt_Restore->setDefault(true);
    C_Bbt_Close = new QPushButton(QStringLiteral("닫기"), this);
    C_Bbt_Close->setObjectName("C_Bbt_Close");
    C_Bbt_Close->setAutoDefault(false);
    connect(C_Bbt_Restore, &QPushButton::clicked, this, &TFm_BidHistory::Restore);
    connect(C_Bbt_Close, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click or Enter on a damaged row still reaches Restore, which beeps instead of
    // accepting.
    connect(C_Lst_Entries, &QTreeWidget::itemActivated, this, [this] { Restore(); });
    // This is connected before the first row is made current below, so the button's enabled state
    // already matches that row when the dialog opens.
    connect(C_Lst_Entries, &QTreeWidget::currentItemChanged, this, [this] {
        const HistoryEntry* e = Current();
        C_Bbt_Restore->setEnabled(e && e->Whole());
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(C_Bbt_Restore);
    buttons->addWidget(C_Bbt_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(C_Lst_Entries, 1);
    layout->addLayout(buttons);
    resize(640, 360);

    // With no entries no row is current; the button stays enabled, and Restore then beeps because
    // Current gives nullptr.
    if (C_Lst_Entries->topLevelItemCount() > 0) C_Lst_Entries->setCurrentItem(C_Lst_Entries->topLevelItem(0));
    C_Lst_Entries->setFocus();
}

const HistoryEntry* TFm_BidHistory::Current() const {
    // Any row outside entries_, such as -1 when no item is current, gives nullptr.
    const int row = C_Lst_Entries->indexOfTopLevelItem(C_Lst_Entries->currentItem());
    return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(row)]
                                                               : nullptr;
}

void TFm_BidHistory::Restore() {
    const HistoryEntry* e = Current();
    if (!e || !e->Whole()) {
        QApplication::beep();
        return;
    }
    // The chosen entry is copied, so Chosen stays valid apart from the list and its rows.
    chosen_ = *e;
    accept();
}

} // namespace zel
