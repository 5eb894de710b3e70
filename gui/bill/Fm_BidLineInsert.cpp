/*
 * A modal dialog with a single money field for a bill row's unit price. The caller passes a price
 * and an accepted flag by reference, and the dialog works on them directly. Showing the dialog
 * clears the flag. "확인" writes the field's value into the price and sets the flag. "취소" leaves
 * both the price and the flag false.
 */
#include "gui/bill/Fm_BidLineInsert.h"

#include "gui/NumberEdit.h"
#include "gui/bill/price_field.h"
#include "gui/dialog_frame.h"
#include "gui/nav_key.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zel {

Tfm_BidLineInsert::Tfm_BidLineInsert(double& price, bool& accepted, QWidget* parent)
    : QDialog(parent), price_(price), accepted_(accepted) {
    // The title is 단가 수정; SetUpDialog is applied before any child is added.
    SetUpDialog(this, QStringLiteral("단가 수정"));

    auto* label = new QLabel(QStringLiteral("단  가:"), this);
    C_NED_PRIC = NewPriceField(this, "C_NED_PRIC");
    // The field starts at the caller's current price, so accepting without typing books the same
    // value again.
    C_NED_PRIC->SetValue(price);
    label->setBuddy(C_NED_PRIC);
    const OkCancelButtons buttons = NewOkCancel(this);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(label);
    fieldRow->addWidget(C_NED_PRIC);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(buttons.ok);
    buttonRow->addWidget(buttons.cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fieldRow);
    layout->addWidget(NewBevelLine(this));
    layout->addLayout(buttonRow);
    // The dialog takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(C_NED_PRIC, buttons.ok);
    setTabOrder(buttons.ok, buttons.cancel);
    connect(buttons.ok, &QPushButton::clicked, this, &Tfm_BidLineInsert::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &Tfm_BidLineInsert::reject);
    // This is installed after the tab order is set, so the filter sees the finished focus chain.
    NavKeyFilter::InstallOn(this);
}

void Tfm_BidLineInsert::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows the window system sends on its own, such as a restore, keep the flag as it is. Only a
    // show made by the program resets it.
    if (!event->spontaneous()) {
        accepted_ = false;
        CentreOnScreen(this);
    }
}

void Tfm_BidLineInsert::accept() {
    // The price is written before QDialog::accept, so it is already in place when exec returns.
    price_ = C_NED_PRIC->Value();
    accepted_ = true;
    QDialog::accept();
}

void Tfm_BidLineInsert::reject() {
    accepted_ = false;
    QDialog::reject();
}

} // namespace zel
