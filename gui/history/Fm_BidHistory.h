// TFm_BidHistory: the states of the bid saved before bulk changes, newest first (저장 시각, 작업,
// 총입찰금액, 상태), to choose the one to put back. "되돌리기" (also Enter and a double-click on a
// whole entry) closes it with that entry chosen; a damaged entry is shown as such and cannot be
// chosen. "닫기" and Esc choose nothing.
#pragma once

#include "history/bill_history.h"

#include <QDialog>

#include <optional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace zel {

class TFm_BidHistory : public QDialog {
    Q_OBJECT
public:
    explicit TFm_BidHistory(std::vector<HistoryEntry> entries, QWidget* parent = nullptr);

    // The entry chosen with "되돌리기".
    const std::optional<HistoryEntry>& Chosen() const { return chosen_; }

    QTreeWidget* C_Lst_Entries = nullptr;
    QPushButton* C_Bbt_Restore = nullptr;
    QPushButton* C_Bbt_Close = nullptr;

private:
    const HistoryEntry* Current() const;
    void Restore();

    std::vector<HistoryEntry> entries_;
    std::optional<HistoryEntry> chosen_;
};

} // namespace zel
