#include "gui/disk/Fm_BidDisk.h"

#include "gui/help_viewer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

TFm_BidDisk::TFm_BidDisk(QWidget* parent) : QDialog(parent) {
    setObjectName("TFm_BidDisk");
    setWindowTitle("제출디스켓 만들기");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* drivePanel = new QFrame(this);
    drivePanel->setObjectName("C_PNL_Drive");
    drivePanel->setFrameShape(QFrame::StyledPanel);
    auto* text = new QLabel("포맷된 플로피 디스크를 드라이브에 삽입한 후\n  \n해당  드라이브를 선택하세요!", drivePanel);
    text->setObjectName("C_LBL_DiskCreate");
    text->setWordWrap(true);
    C_Rbt_A = new QRadioButton("A 드라이브", drivePanel);
    C_Rbt_A->setObjectName("C_Rbt_A");
    C_Rbt_A->setChecked(true);
    C_Rbt_B = new QRadioButton("B 드라이브", drivePanel);
    C_Rbt_B->setObjectName("C_Rbt_B");
    auto* panelLayout = new QVBoxLayout(drivePanel);
    panelLayout->addWidget(text);
    auto* radios = new QHBoxLayout;
    radios->addWidget(C_Rbt_A);
    radios->addWidget(C_Rbt_B);
    panelLayout->addLayout(radios);

    C_BBT_ConfirmRun = new QPushButton("확인", this);
    C_BBT_ConfirmRun->setObjectName("C_BBT_ConfirmRun");
    C_BBT_ConfirmRun->setDefault(true);
    C_BBT_ConfirmCancel = new QPushButton("취소", this);
    C_BBT_ConfirmCancel->setObjectName("C_BBT_ConfirmCancel");
    connect(C_BBT_ConfirmRun, &QPushButton::clicked, this, &TFm_BidDisk::C_BBT_ConfirmRunClick);
    connect(C_BBT_ConfirmCancel, &QPushButton::clicked, this, &TFm_BidDisk::C_BBT_ConfirmCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(C_BBT_ConfirmRun);
    buttons->addWidget(C_BBT_ConfirmCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drivePanel);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

void TFm_BidDisk::C_BBT_ConfirmRunClick() {
    drive_ = C_Rbt_A->isChecked() ? 'A' : 'B';
    confirmed_ = true;
    accept();
}

void TFm_BidDisk::C_BBT_ConfirmCancelClick() {
    confirmed_ = false;
    reject();
}

void TFm_BidDisk::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelp(kHelpDiskWindow);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Esc presses the cancel button.
        C_BBT_ConfirmCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zel
