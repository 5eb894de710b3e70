// TFm_BidDisk: asks for the drive (A or B) that receives the submission copy. The confirmation is
// false whenever the form opens: only "확인" sets it, so Esc, "취소" or the close box start no copy.
#pragma once

#include <QDialog>

class QRadioButton;
class QPushButton;

namespace zel {

class TFm_BidDisk : public QDialog {
    Q_OBJECT
public:
    explicit TFm_BidDisk(QWidget* parent = nullptr);

    bool Confirmed() const { return confirmed_; }
    // "A" or "B" as chosen; meaningful when confirmed.
    char Drive() const { return drive_; }

    QRadioButton* C_Rbt_A;
    QRadioButton* C_Rbt_B;
    QPushButton* C_BBT_ConfirmRun;
    QPushButton* C_BBT_ConfirmCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void C_BBT_ConfirmRunClick();
    void C_BBT_ConfirmCancelClick();

    bool confirmed_ = false;
    char drive_ = 'A';
};

} // namespace zel
