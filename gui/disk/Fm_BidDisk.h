// TFm_BidDisk: asks where the submission copy goes: drive A, drive B (each a folder of this system,
// shown beside it) or another folder chosen with "다른 위치…" (a USB stick's mount point). The
// confirmation is false whenever the form opens: only "확인" sets it, so Esc, "취소" or the close box
// start no copy. "확인" on a folder that is not there says "저장할 위치를 찾을 수 없습니다: <folder>"
// and the form stays open for another choice.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QRadioButton;
class QPushButton;

namespace zel {

class TFm_BidDisk : public QDialog {
    Q_OBJECT
public:
    explicit TFm_BidDisk(QWidget* parent = nullptr);

    bool Confirmed() const { return confirmed_; }
    // "A" or "B" as chosen, or 0 for another folder; meaningful when confirmed.
    char Drive() const { return drive_; }
    // The folder the copy goes to; meaningful when confirmed.
    const std::string& TargetDirectory() const { return target_; }

    QRadioButton* C_Rbt_A;
    QRadioButton* C_Rbt_B;
    QRadioButton* C_Rbt_Other; // enabled once a folder was chosen
    QLabel* C_LBL_DirA;
    QLabel* C_LBL_DirB;
    QLabel* C_LBL_DirOther;
    QPushButton* C_BBT_Other; // "다른 위치…": the folder chooser
    QPushButton* C_BBT_ConfirmRun;
    QPushButton* C_BBT_ConfirmCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void C_BBT_ConfirmRunClick();
    void C_BBT_ConfirmCancelClick();
    void C_BBT_OtherClick();

    bool confirmed_ = false;
    char drive_ = 'A';
    std::string target_;
    std::string other_; // the folder chosen with "다른 위치…"
};

} // namespace zel
