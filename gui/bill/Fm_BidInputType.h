// The input mode dialog: whether the edit command takes one total unit price or the material /
// labour / expense split.
#pragma once

#include <QDialog>

class QRadioButton;

namespace zel {

// Usage: Tfm_BidInputType dlg(unitPriceMode, parent); dlg.exec(). It opens on the mode given;
// "확인" writes the chosen mode back (true = unit price, false = split) and returns Accepted;
// "취소", Escape and the close box leave it unchanged. The caller shows the mode on its buttons.
class Tfm_BidInputType : public QDialog {
    Q_OBJECT
public:
    Tfm_BidInputType(bool& unitPriceMode, QWidget* parent = nullptr);

    QRadioButton* rb_pric;
    QRadioButton* rb_lme;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool& unitPriceMode_;
};

} // namespace zel
