// The find result list: one row per matching work item of the bill, with its part, level, name,
// 규격, unit and quantity, so rows of the same name can be told apart, and the number of hits
// above the list; the bidder picks the row to move to.
#pragma once

#include "project/find_match.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QTableWidget;

namespace zel {

class TZelTable;

// Usage: TFM_BidFilter list(table, parent); if (list.Prepare(text)) { list.exec(); if
// (list.Chosen()) move to list.ChosenRecNo(); }. Enter or a double click chooses the current
// row; Escape closes without a choice.
//
// The list scrolls (scroll bar, keyboard, mouse wheel) and keeps the current row in view. Its
// columns, by index: 0 F_DES and 1 F_SIZE as stored, 2 the record number (hidden), 3 the part, 4
// the level, 5 the unit, 6 the quantity; they are shown as part, level, name, 규격, unit,
// quantity.
class TFM_BidFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFM_BidFilter(TZelTable& table, QWidget* parent = nullptr);

    // Searches the table (in its current order, inside its filter) for searchText. True when a
    // row matches; otherwise shows "조건에 맞는 공종이 없습니다." and gives false. The table is
    // left at its end either way: the caller repositions it. A
    // text with a character that no bill text can hold (one without a CP949 code) matches nothing.
    bool Prepare(const QString& searchText, FindScope scope = FindScope::View);

    bool Chosen() const { return chosen_; }
    long ChosenRecNo() const { return chosenRecNo_; }

    QTableWidget* C_STG_Find;
    QLabel* C_LBL_Count; // "N건을 찾았습니다."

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
