// The project information dialog: shows BID.MEM of the open bid, lets the bidder correct the work
// name, the management and code numbers, the company name and the representative, and writes the
// whole file anew on "확인".
#pragma once

#include "project/project_info.h"

#include <QDialog>
#include <QString>

#include <array>
#include <string>

class QLineEdit;
class QPushButton;

namespace zel {

class TNumberEdit;

// Usage: TFM_BidJungBo dlg(dataDir, parent); if (dlg.exec() == QDialog::Accepted) show
// dlg.WorkName() and keep dlg.CompanyName(). Accepted means BID.MEM was saved.
class TFM_BidJungBo : public QDialog {
    Q_OBJECT
public:
    explicit TFM_BidJungBo(std::string dataDir, QWidget* parent = nullptr);

    // After a successful save: the work name and the company name as written (CP949 bytes).
    const std::string& WorkName() const { return saved_.desc; }
    const std::string& CompanyName() const { return saved_.comp; }

    // The editable fields, top to bottom, then the read-only ones.
    QLineEdit* C_EDT_DES;
    QLineEdit* C_EDT_MTNO;
    QLineEdit* C_EDT_CDNO;
    QLineEdit* C_EDT_COMP;
    QLineEdit* C_EDT_CONA;
    TNumberEdit* C_NED_IPMT;
    QLineEdit* C_EDT_AUTH;
    QLineEdit* C_EDT_Name;
    QLineEdit* C_EDT_Tel;
    QPushButton* C_Bbt_Ok;
    QPushButton* C_Bbt_Cancel;

signals:
    // Emitted after BID.MEM was saved, before the dialog closes (texts in UTF-8).
    void ProjectInfoSaved(const QString& workName, const QString& companyName);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void C_Bbt_OkClick();

private:
    static constexpr int kTextFields = 8;

    void FormShow();
    std::array<QLineEdit*, kTextFields> TextFields() const;
    std::string FieldBytes(int i) const;

    std::string dataDir_;
    bool filled_ = false;
    // What each text field was filled with: the bytes from the file (trimmed) and the text shown.
    // A field left as shown is written back with its bytes, so bytes that are not valid text stay.
    std::array<std::string, kTextFields> readBytes_;
    std::array<QString, kTextFields> shown_;
    ProjectInfo saved_;
};

} // namespace zel
