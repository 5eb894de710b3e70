// TFm_BidCheck: the findings of the check before submission in a list (구분, 공사, 순번, 내용).
// Double-click or Enter on a finding with a row asks for that row (RowChosen).
//
// Two uses:
//  - Mode::Browse (작업 > 제출 전 검사): a window beside the main window, not modal, so the user
//    can go to a row, put it right and check again ("다시 검사" asks for it with CheckAgain);
//  - Mode::Ask (before the submission copy): modal, over a list of findings with errors; "예" copies
//    anyway, "아니오" (the default button, also Esc and the close box) does not, and going to a row
//    does not copy either.
#pragma once

#include "check/submission_check.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace zel {

class FindingsModel;

class TFm_BidCheck : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Browse, Ask };
    TFm_BidCheck(Mode mode, QWidget* parent = nullptr);
    ~TFm_BidCheck() override;

    // Shows these findings (replacing those shown).
    void SetFindings(std::vector<Finding> findings);
    const std::vector<Finding>& Findings() const;

    // Ask mode: "예" was pressed.
    bool CopyAnyway() const { return copyAnyway_; }

    QTableView* C_Tbl_Findings = nullptr;
    QLabel* C_Lbl_Summary = nullptr;
    QPushButton* C_Bbt_Again = nullptr; // Browse
    QPushButton* C_Bbt_Close = nullptr; // Browse
    QPushButton* C_Bbt_Yes = nullptr;   // Ask
    QPushButton* C_Bbt_No = nullptr;    // Ask

signals:
    // A finding with a row was chosen (in Ask mode the dialog has closed without copying).
    void RowChosen(const zel::Finding& finding);
    // Browse mode: "다시 검사".
    void CheckAgain();

private:
    void Choose(int row);

    Mode mode_;
    FindingsModel* model_ = nullptr;
    bool copyAnyway_ = false;
};

} // namespace zel
