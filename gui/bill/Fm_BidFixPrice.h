// The split price dialog: material, labour and expense unit prices for a bill row.
#pragma once

#include <QDialog>
#include <QString>

namespace zel {

class TNumberEdit;

// Usage as Tfm_BidLineInsert, with the three prices: the fields start from material, labour and
// expense; "확인" stores all three back and sets the flag; "취소", Escape and the close box leave
// the flag false and the prices unchanged.
class Tfm_BidFixPrice : public QDialog {
    Q_OBJECT
public:
    Tfm_BidFixPrice(double& material, double& labour, double& expense, bool& accepted, QWidget* parent = nullptr);

    // What the bidder typed on the bill grid to open the dialog: typed into the material field
    // once the dialog is on the screen, as if typed there.
    void StartWithMaterial(const QString& typed) { typedMaterial_ = typed; }

    TNumberEdit* C_NED_ma;
    TNumberEdit* C_NED_La;
    TNumberEdit* C_NED_Eq;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    double& material_;
    double& labour_;
    double& expense_;
    bool& accepted_;
    QString typedMaterial_;
};

} // namespace zel
