#include "gui/project/Fm_BidFind.h"

#include "base/message.h"
#include "base/num_text.h"
#include "data/code_page.h"
#include "gui/dialog_frame.h"
#include "gui/nav_key.h"
#include "gui/qt_text.h"
#include "project/find_option.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <utility>

namespace zel {

TFM_BidFind::TFM_BidFind(std::string dataDir, QWidget* parent) : QDialog(parent), dataDir_(std::move(dataDir)) {
    SetUpDialog(this, QStringLiteral("공종찾기"), true);
    setFixedSize(221, 107);

    auto* label = new QLabel(QStringLiteral("찾고자 하는 공종명을 입력하세요"), this);
    label->setGeometry(8, 8, 205, 16);
    C_EDT_Find = new QLineEdit(this);
    C_EDT_Find->setObjectName(QStringLiteral("C_EDT_Find"));
    C_EDT_Find->setGeometry(8, 28, 205, 21);
    label->setBuddy(C_EDT_Find);
    NewBevelLine(this)->setGeometry(8, 60, 205, 2);
    const OkCancelButtons buttons = NewOkCancel(this);
    C_Bbt_Ok = buttons.ok;
    C_Bbt_Cancel = buttons.cancel;
    C_Bbt_Ok->setGeometry(58, 72, 75, 25);
    C_Bbt_Cancel->setGeometry(138, 72, 75, 25);

    setTabOrder(C_EDT_Find, C_Bbt_Ok);
    setTabOrder(C_Bbt_Ok, C_Bbt_Cancel);
    connect(C_Bbt_Ok, &QPushButton::clicked, this, &TFM_BidFind::C_Bbt_OkClick);
    connect(C_Bbt_Cancel, &QPushButton::clicked, this, &TFM_BidFind::reject);
    NavKeyFilter::InstallOn(this);
}

void TFM_BidFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
        CentreOnScreen(this);
    }
}

void TFM_BidFind::FormShow() {
    found_ = false;
    C_EDT_Find->setText(FromCp949(ReadFindOption(dataDir_)));
    C_EDT_Find->selectAll();
    C_EDT_Find->setFocus(Qt::OtherFocusReason);
}

void TFM_BidFind::C_Bbt_OkClick() {
    const QString text = QString::fromStdString(VarToTrimStr(C_EDT_Find->text().toStdString()));
    if (text.isEmpty()) {
        ShowMessage(MsgKind::Info, "찾을 공종을 입력하십시요.");
        return;
    }
    searchText_ = text;
    found_ = true;
    accept();
}

} // namespace zel
