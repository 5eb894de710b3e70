/*
 * Asks whether the edit command takes one total unit price or the material/labour/expense split.
 * The dialog works on the caller's bool by reference and opens with the radio button for the
 * current mode checked. Accept stores the choice back; reject keeps the default QDialog behaviour,
 * so the mode stays unchanged.
 */
#include "gui/bill/Fm_BidInputType.h"

#include "gui/dialog_frame.h"
#include "gui/nav_key.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zel {

Tfm_BidInputType::Tfm_BidInputType(bool& unitPriceMode, QWidget* parent)
    : QDialog(parent), unitPriceMode_(unitPriceMode) {
    SetUpDialog(this, QStringLiteral("입력형식"));

    rb_pric = new QRadioButton(QStringLiteral("단가"), this);
    rb_pric->setObjectName(QStringLiteral("rb_pric"));
    rb_lme = new QRadioButton(QStringLiteral("재/노/경"), this);
    rb_lme->setObjectName(QStringLiteral("rb_lme"));
    (unitPriceMode ? rb_pric : rb_lme)->setChecked(true);
    const OkCancelButtons buttons = NewOkCancel(this);

    auto* choices = new QHBoxLayout;
    choices->addWidget(rb_pric);
    choices->addWidget(rb_lme);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(buttons.ok);
    buttonRow->addWidget(buttons.cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(NewBevelLine(this));
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(rb_pric, rb_lme);
    setTabOrder(rb_lme, buttons.ok);
    setTabOrder(buttons.ok, buttons.cancel);
    connect(buttons.ok, &QPushButton::clicked, this, &Tfm_BidInputType::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &Tfm_BidInputType::reject);
    NavKeyFilter::InstallOn(this);
}

void Tfm_BidInputType::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring happens only on a program-initiated show, so restoring the window does not move it.
    if (!event->spontaneous()) {
        CentreOnScreen(this);
    }
}

void Tfm_BidInputType::accept() {
    // When the split button is the checked one, rb_pric is unchecked and the mode becomes false.
    unitPriceMode_ = rb_pric->isChecked();
    QDialog::accept();
}

} // namespace zel
