#include "gui/bill/price_field.h"

#include "gui/NumberEdit.h"

namespace zel {

TNumberEdit* NewPriceField(QWidget* parent, const char* objectName) {
    auto* edit = new TNumberEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    SetUpPriceField(edit);
    edit->setFixedWidth(kPriceFieldWidth);
    return edit;
}

void SetUpPriceField(TNumberEdit* edit) {
    edit->SetIsComa(true);
    edit->SetDigits(0);
    // Max first: the default Min (0) is below it, so neither setter complains.
    edit->SetMax(kPriceMax);
    edit->SetMin(kPriceMin);
    edit->SetFormatStr(QStringLiteral("%12.0n"));
    edit->SetErrorMessage(TNumberEdit::kNoText);
    edit->SetValue(0);
}

} // namespace zel
