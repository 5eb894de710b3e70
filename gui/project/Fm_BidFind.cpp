/*
 * Asks for the text to search for and where to look. The constructor places every control at a
 * fixed position in a fixed-size window. The first show the program itself asks for fills the box
 * with the text read by ReadFindOption for dataDir_. "확인" trims the text and refuses an empty one;
 * otherwise it stores the text and sets found_ before closing, so after exec the caller reads
 * Found(), SearchText() and Scope(). Scope() reads the check box whenever it is called.
 */
#include "gui/project/Fm_BidFind.h"

#include "base/message.h"
#include "base/num_text.h"
#include "data/code_page.h"
#include "gui/dialog_frame.h"
#include "gui/nav_key.h"
#include "gui/qt_text.h"
#include "project/find_option.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <utility>

namespace zel {

TFM_BidFind::TFM_BidFind(std::string dataDir, QWidget* parent) : QDialog(parent), dataDir_(std::move(dataDir)) {
    SetUpDialog(this, QStringLiteral("공종찾기"), true);
    // The size fits the fixed geometries below: the buttons end at 119 of 129 and every control
    // ends at 213 of 221.
    setFixedSize(221, 129);

    auto* label = new QLabel(QStringLiteral("찾고자 하는 공종명을 입력하세요"), this);
    label->setGeometry(8, 8, 205, 16);
    C_EDT_Find = new QLineEdit(this);
    C_EDT_Find->setObjectName(QStringLiteral("C_EDT_Find"));
    C_EDT_Find->setGeometry(8, 28, 205, 21);
    label->setBuddy(C_EDT_Find);
    C_CHK_WholeBid = new QCheckBox(QStringLiteral("전체 내역에서 찾기(&W)"), this);
    C_CHK_WholeBid->setObjectName(QStringLiteral("C_CHK_WholeBid"));
    C_CHK_WholeBid->setToolTip(QStringLiteral("보고 있는 화면이 아니라 모든 공사의 내역에서 찾습니다."));
    C_CHK_WholeBid->setGeometry(8, 54, 205, 20);
    NewBevelLine(this)->setGeometry(8, 82, 205, 2);
    const OkCancelButtons buttons = NewOkCancel(this);
    C_Bbt_Ok = buttons.ok;
    C_Bbt_Cancel = buttons.cancel;
    C_Bbt_Ok->setGeometry(58, 94, 75, 25);
    C_Bbt_Cancel->setGeometry(138, 94, 75, 25);

    // Enter in the box still moves to "확인": the option is ticked with Alt+W (or the mouse) and
    // never takes the focus, so the keys of the box and the buttons stay as they were.
    C_CHK_WholeBid->setFocusPolicy(Qt::NoFocus);
    // The check box never takes the focus, so Tab runs only through the box and the two buttons.
    setTabOrder(C_EDT_Find, C_Bbt_Ok);
    setTabOrder(C_Bbt_Ok, C_Bbt_Cancel);
    connect(C_Bbt_Ok, &QPushButton::clicked, this, &TFM_BidFind::C_Bbt_OkClick);
    connect(C_Bbt_Cancel, &QPushButton::clicked, this, &TFM_BidFind::reject);
    NavKeyFilter::InstallOn(this);
}

void TFM_BidFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system (a restore, for example); only the program's
    // first show fills the box, and shown_ keeps it to once per dialog object.
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
        CentreOnScreen(this);
    }
}

void TFM_BidFind::FormShow() {
    // Found() stays false until "확인" accepts a text.
    found_ = false;
    // The stored text is CP949 bytes and is decoded for the box.
    C_EDT_Find->setText(FromCp949(ReadFindOption(dataDir_)));
    // With all of it selected, typing replaces the offered text, while Enter keeps it.
    C_EDT_Find->selectAll();
    C_EDT_Find->setFocus(Qt::OtherFocusReason);
}

FindScope TFM_BidFind::Scope() const {
    return C_CHK_WholeBid->isChecked() ? FindScope::WholeBid : FindScope::View;
}

void TFM_BidFind::C_Bbt_OkClick() {
    // VarToTrimStr works on the UTF-8 bytes, so a text of blanks only comes back empty.
    const QString text = QString::fromStdString(VarToTrimStr(C_EDT_Find->text().toStdString()));
    if (text.isEmpty()) {
        ShowMessage(MsgKind::Info, "찾을 공종을 입력하십시요.");
        // Back in the box, ready for the text.
        C_EDT_Find->setFocus(Qt::OtherFocusReason);
        C_EDT_Find->selectAll();
        return;
    }
    // Both are set before accept(), because the caller reads them after exec returns.
    searchText_ = text;
    found_ = true;
    accept();
}

} // namespace zel
