// The find result list: one row per matching work item of the bill (name, 규격 and the
// hidden record number), from which the bidder picks the row to move to.
#pragma once

#include "project/find_match.h"

#include <QDialog>
#include <QString>

#include <vector>

class QTableWidget;

namespace zel {

class TZelTable;

// Usage: TFM_BidFilter list(table, parent); if (list.Prepare(text)) { list.exec(); if
// (list.Chosen()) move to list.ChosenRecNo(); }. Enter or a double click chooses the current
// row; Escape closes without a choice.
//
// The list has no scroll bars; the keyboard (arrows, Page Up/Down, Home/End) and the mouse wheel
// still scroll it, and the current row is always kept in view.
class TFM_BidFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFM_BidFilter(TZelTable& table, QWidget* parent = nullptr);

    // Searches the table (in its current order, inside its filter) for searchText. True when a
    // row matches; otherwise shows "조건에 맞는 공종이 없습니다." and gives false. The table is
    // left at its end either way: the caller repositions it. A
    // text with a character that no bill text can hold (one without a CP949 code) matches nothing.
    bool Prepare(const QString& searchText);

    bool Chosen() const { return chosen_; }
    long ChosenRecNo() const { return chosenRecNo_; }

    QTableWidget* C_STG_Find;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ChooseCurrentRow();

    TZelTable& table_;
    std::vector<FoundRow> rows_; // the matching rows, shown when the list opens
    bool shown_ = false;
    bool chosen_ = false;
    long chosenRecNo_ = 0;
};

} // namespace zel
