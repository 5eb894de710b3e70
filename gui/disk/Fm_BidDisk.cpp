/*
 * Asks where the submission copy is written: drive A, drive B or a folder picked in the chooser,
 * each with its folder text beside it. The confirm handler turns the choice into drive_ and
 * target_. It closes the form with accept only when that folder exists, which is the only path
 * that sets confirmed_. Callers read Confirmed, Drive and TargetDirectory after exec returns.
 */
#include "gui/disk/Fm_BidDisk.h"

#include "base/message.h"
#include "disk/submission_copy.h"
#include "gui/help_viewer.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// The folder beside its choice, marked when nothing is there (no medium mounted).
QString FolderText(const std::string& dir) {
    // An empty path, as the other folder has before any choice, gets no mark. Any other path that
    // TargetDirectoryExists rejects gets " (찾을 수 없음)" appended.
    QString text = QString::fromStdString(dir);
    if (!dir.empty() && !TargetDirectoryExists(dir))
        text += QStringLiteral(" (찾을 수 없음)");
    return text;
}

QLabel* FolderLabel(QWidget* parent, const char* name, const std::string& dir) {
    auto* label = new QLabel(FolderText(dir), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TFm_BidDisk::TFm_BidDisk(QWidget* parent) : QDialog(parent) {
    setObjectName("TFm_BidDisk");
    setWindowTitle("제출디스켓 만들기");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The form stays alive after closing, since the caller reads its results once exec has
    // returned.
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
    C_Rbt_Other = new QRadioButton("다른 위치", drivePanel);
    C_Rbt_Other->setObjectName("C_Rbt_Other");
    // Disabled until the chooser has given a folder, so the third choice can never confirm with an
    // empty other_.
    C_Rbt_Other->setEnabled(false);
    C_LBL_DirA = FolderLabel(drivePanel, "C_LBL_DirA", DriveDirectory('A'));
    C_LBL_DirB = FolderLabel(drivePanel, "C_LBL_DirB", DriveDirectory('B'));
    C_LBL_DirOther = FolderLabel(drivePanel, "C_LBL_DirOther", std::string());
    C_BBT_Other = new QPushButton("다른 위치…", drivePanel);
    C_BBT_Other->setObjectName("C_BBT_Other");
    // With autoDefault off, focus on this button does not take the Enter key away from 확인.
    C_BBT_Other->setAutoDefault(false);
    auto* panelLayout = new QVBoxLayout(drivePanel);
    panelLayout->addWidget(text);
    auto* choices = new QGridLayout;
    choices->addWidget(C_Rbt_A, 0, 0);
    choices->addWidget(C_LBL_DirA, 0, 1);
    choices->addWidget(C_Rbt_B, 1, 0);
    choices->addWidget(C_LBL_DirB, 1, 1);
    choices->addWidget(C_Rbt_Other, 2, 0);
    choices->addWidget(C_LBL_DirOther, 2, 1);
    choices->addWidget(C_BBT_Other, 3, 0);
    choices->setColumnStretch(1, 1);
    panelLayout->addLayout(choices);

    C_BBT_ConfirmRun = new QPushButton("확인", this);
    C_BBT_ConfirmRun->setObjectName("C_BBT_ConfirmRun");
    // 확인 is the default button, so Enter on a radio button runs the confirmation.
    C_BBT_ConfirmRun->setDefault(true);
    C_BBT_ConfirmCancel = new QPushButton("취소", this);
    C_BBT_ConfirmCancel->setObjectName("C_BBT_ConfirmCancel");
    connect(C_BBT_ConfirmRun, &QPushButton::clicked, this, &TFm_BidDisk::C_BBT_ConfirmRunClick);
    connect(C_BBT_ConfirmCancel, &QPushButton::clicked, this, &TFm_BidDisk::C_BBT_ConfirmCancelClick);
    connect(C_BBT_Other, &QPushButton::clicked, this, &TFm_BidDisk::C_BBT_OtherClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(C_BBT_ConfirmRun);
    buttons->addWidget(C_BBT_ConfirmCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drivePanel);
    layout->addLayout(buttons);
    // The folder names may be long: the form grows with them, never below its first size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFm_BidDisk::C_BBT_OtherClick() {
    QFileDialog chooser(this, QStringLiteral("저장할 위치 선택"),
                        QString::fromStdString(other_.empty() ? std::string("/media") : other_));
    chooser.setObjectName("C_DLG_Folder");
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    // The program's own chooser: it looks the same everywhere and answers the keyboard the same.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // When the chooser is cancelled or returns nothing, the earlier folder and radio choice stay
    // as they were.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    other_ = chooser.selectedFiles().front().toStdString();
    C_LBL_DirOther->setText(FolderText(other_));
    C_Rbt_Other->setEnabled(true);
    C_Rbt_Other->setChecked(true);
    // Focus moves to 확인 so that Enter confirms the new folder at once.
    C_BBT_ConfirmRun->setFocus();
}

void TFm_BidDisk::C_BBT_ConfirmRunClick() {
    if (C_Rbt_Other->isChecked()) {
        drive_ = 0;
        target_ = other_;
    } else {
        drive_ = C_Rbt_A->isChecked() ? 'A' : 'B';
        // The drive folder is looked up again on each confirmation instead of being taken from the
        // label.
        target_ = DriveDirectory(drive_);
    }
    if (!TargetDirectoryExists(target_)) {
        // Nothing is mounted there: another choice, or "취소".
        ShowMessage(MsgKind::Error, kTargetMissingText + target_);
        // Both drive labels are refreshed so their marks show which folders exist now, for example
        // after a medium was mounted while the form was open.
        C_LBL_DirA->setText(FolderText(DriveDirectory('A')));
        C_LBL_DirB->setText(FolderText(DriveDirectory('B')));
        return;
    }
    confirmed_ = true;
    accept();
}

void TFm_BidDisk::C_BBT_ConfirmCancelClick() {
    // confirmed_ is cleared here too, so a form that was confirmed once and is then opened again
    // reads as unconfirmed after 취소.
    confirmed_ = false;
    reject();
}

void TFm_BidDisk::keyPressEvent(QKeyEvent* event) {
    // F1 opens this window's help and is not passed on to QDialog.
    if (event->key() == Qt::Key_F1) {
        ShowHelp(kHelpDiskWindow, this);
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
