// TFm_BidAdjust (작업 > 금액 조정…): asks for a rate over the unit prices or a target total bid
// amount (with the remainder put on one row when the exact total is wanted), the parts, the price
// components and the unit of won; "미리보기" works out the plan (adjust/adjust_plan.h) and shows,
// before anything is written, the rate, the totals of each part and of the bid before and after,
// the number of rows changed and the remainder row. "적용" closes the dialog with the plan shown,
// which the command then applies; "취소", Esc or the close box change nothing. Changing an input
// drops the plan shown until the next "미리보기".
#pragma once

#include "adjust/adjust_plan.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zel {

struct BidSession;

class TFm_BidAdjust : public QDialog {
    Q_OBJECT
public:
    TFm_BidAdjust(const BidSession& session, QWidget* parent = nullptr);

    // The plan shown when "적용" was pressed; nothing otherwise.
    const std::optional<AdjustPlan>& AcceptedPlan() const { return accepted_; }

    QRadioButton* C_Rbt_Rate;
    QLineEdit* C_Edt_Rate;
    QRadioButton* C_Rbt_Target;
    QLineEdit* C_Edt_Target;
    QCheckBox* C_Chk_Exact;
    QListWidget* C_Lst_Parts;      // composite works only
    QCheckBox* C_Chk_Component[3]; // 재료비, 노무비, 경비
    QComboBox* C_Cmb_Unit;
    QComboBox* C_Cmb_Remainder;
    QPushButton* C_Bbt_Preview;
    QTableWidget* C_Tbl_Totals;
    QLabel* C_Lbl_Plan;
    QPushButton* C_Bbt_Apply;
    QPushButton* C_Bbt_Cancel;

private:
    // The request the inputs make; nothing, after a warning, when one of them is not valid.
    std::optional<AdjustRequest> Request();
    void Preview();
    void ShowPlan(const AdjustPlan& plan);
    void DropPlan();
    void Apply();

    const BidSession& session_;
    std::vector<BidPart> parts_;
    std::optional<AdjustPlan> plan_;
    std::optional<AdjustPlan> accepted_;
};

} // namespace zel
