// The unit price dialog: one total unit price for a bill row.
#pragma once

#include <QDialog>

namespace zel {

class TNumberEdit;

// Usage: bool ok = false; Tfm_BidLineInsert dlg(price, ok, parent); dlg.exec(); then, when ok,
// price holds the entered unit price. The flag is cleared when the dialog is shown; "확인" stores
// the field's value into price and sets it; "취소", Escape and the close box leave it false and
// price unchanged.
class Tfm_BidLineInsert : public QDialog {
    Q_OBJECT
public:
    Tfm_BidLineInsert(double& price, bool& accepted, QWidget* parent = nullptr);

    TNumberEdit* C_NED_PRIC;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    double& price_;
    bool& accepted_;
};

} // namespace zel
