// The preview of an import of unit prices, shown before anything is written: the rows to be priced
// (old and new prices), the rows of the source matched nowhere, the conflicts, the rows that stay
// unpriced and, when the source has bad cells, the errors, each on a tab with its count.
// "가져오기" accepts (disabled when the plan cannot be applied), "취소" and Esc change nothing.
#pragma once

#include "exchange/price_import.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;

namespace zel {

class TFm_BidImportPreview : public QDialog {
    Q_OBJECT
public:
    TFm_BidImportPreview(const ImportPlan& plan, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* ImportButton() const { return import_; }
    QLabel* Summary() const { return summary_; }

private:
    const ImportPlan& plan_;
    QLabel* summary_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPushButton* import_ = nullptr;
};

} // namespace zel
