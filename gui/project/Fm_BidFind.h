// The find dialog: asks for a piece of a work item's name or 규격, offering the text of
// FindOption.INI, and whether to look through the whole bid or the view shown.
#pragma once

#include "project/find_match.h"

#include <QDialog>
#include <QString>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zel {

// Usage: TFM_BidFind dlg(dataDir, parent); dlg.exec(); if (dlg.Found()) search for
// dlg.SearchText() in dlg.Scope(). "확인" with a text of blanks only shows "찾을 공종을
// 입력하십시요." and stays open, the focus back in the box. Enter in the box moves to "확인";
// Escape cancels.
class TFM_BidFind : public QDialog {
    Q_OBJECT
public:
    explicit TFM_BidFind(std::string dataDir, QWidget* parent = nullptr);

    // True when the dialog was closed by "확인" with a text.
    bool Found() const { return found_; }
    // The accepted text, without blanks and control characters around it.
    const QString& SearchText() const { return searchText_; }
    // The view shown, or the details of every part when "전체 내역에서 찾기" is ticked.
    FindScope Scope() const;

    QLineEdit* C_EDT_Find;
    QCheckBox* C_CHK_WholeBid; // "전체 내역에서 찾기"
    QPushButton* C_Bbt_Ok;
    QPushButton* C_Bbt_Cancel;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void C_Bbt_OkClick();

private:
    void FormShow();

    std::string dataDir_;
    bool shown_ = false;
    bool found_ = false;
    QString searchText_;
};

} // namespace zel
