/*
 * Lets the user edit a row's material, labour and expense unit prices, working directly on the
 * caller's variables. The constructor fills the three fields from those values. Each
 * program-initiated show resets the accepted flag, centres the dialog and replays any digits
 * passed through StartWithMaterial into the material field. Accept writes all three fields back
 * and sets the flag; reject only clears the flag. StartWithMaterial therefore has to be called
 * before the dialog is shown.
 */
#include "gui/bill/Fm_BidFixPrice.h"

#include "gui/NumberEdit.h"
#include "gui/bill/price_field.h"
#include "gui/dialog_frame.h"
#include "gui/nav_key.h"

#include <QGridLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zel {

Tfm_BidFixPrice::Tfm_BidFixPrice(double& material, double& labour, double& expense, bool& accepted, QWidget* parent)
    : QDialog(parent), material_(material), labour_(labour), expense_(expense), accepted_(accepted) {
    SetUpDialog(this, QStringLiteral("단가(재/노/경) 수정"));

    C_NED_ma = NewPriceField(this, "C_NED_ma");
    C_NED_La = NewPriceField(this, "C_NED_La");
    C_NED_Eq = NewPriceField(this, "C_NED_Eq");
    // Nothing is written back before accept, so a cancelled dialog leaves the caller's prices
    // exactly as they were.
    C_NED_ma->SetValue(material);
    C_NED_La->SetValue(labour);
    C_NED_Eq->SetValue(expense);

    // Labels above their fields, the three side by side.
    auto* fields = new QGridLayout;
    const QString captions[] = {QStringLiteral("재료비:"), QStringLiteral("노무비:"), QStringLiteral("경  비:")};
    TNumberEdit* edits[] = {C_NED_ma, C_NED_La, C_NED_Eq};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setBuddy(edits[i]);
        fields->addWidget(label, 0, i);
        fields->addWidget(edits[i], 1, i);
    }
    const OkCancelButtons buttons = NewOkCancel(this);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(buttons.ok);
    buttonRow->addWidget(buttons.cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(NewBevelLine(this));
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(C_NED_ma, C_NED_La);
    setTabOrder(C_NED_La, C_NED_Eq);
    setTabOrder(C_NED_Eq, buttons.ok);
    setTabOrder(buttons.ok, buttons.cancel);
    connect(buttons.ok, &QPushButton::clicked, this, &Tfm_BidFixPrice::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &Tfm_BidFixPrice::reject);
    NavKeyFilter::InstallOn(this);
}

void Tfm_BidFixPrice::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as un-minimising. Only a
    // program-initiated show resets the flag and replays the typed digits.
    if (!event->spontaneous()) {
        // Clearing the flag here means a dialog shown again for another exec starts out not
        // accepted.
        accepted_ = false;
        CentreOnScreen(this);
        if (!typedMaterial_.isEmpty()) {
            C_NED_ma->setFocus(Qt::OtherFocusReason);
            C_NED_ma->TypeText(typedMaterial_);
            // The pending text is cleared so that a later show of the same dialog does not type
            // the digits a second time.
            typedMaterial_.clear();
        }
    }
}

void Tfm_BidFixPrice::accept() {
    material_ = C_NED_ma->Value();
    labour_ = C_NED_La->Value();
    expense_ = C_NED_Eq->Value();
    accepted_ = true;
    QDialog::accept();
}

void Tfm_BidFixPrice::reject() {
    accepted_ = false;
    QDialog::reject();
}

} // namespace zel
