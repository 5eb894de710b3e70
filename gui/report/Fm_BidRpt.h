// Tfm_BidRpt: the report dialog. The bidder chooses one of the bid documents (overall summary
// ledger, overall statement, itemised statement with or without the material/labour/expense
// columns, cover page), the number of the first page, the orientation and the margins; "확인"
// builds the report table from the open bill, shows it in the print preview and prints the range
// the preview hands back. The dialog stays open for another report until "취소". "프린터 설정…"
// chooses the printer, copies and page range for the rest of the run (gui/report/printer_choice.h).
//
// The choice is kept in the report module state (report/report_state.h), which the page drawers
// and the printing read.
#pragma once

#include "report/report_context.h"

#include <QDialog>
#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace zel {

class TNumberEdit;
struct BidSession;
struct PreviewResult;
struct ReportMargins;

class Tfm_BidRpt : public QDialog {
    Q_OBJECT
public:
    // texts: the company name and the part label of the main window and the data directory; the
    // first page text is taken from the dialog at each confirmation.
    Tfm_BidRpt(BidSession& session, ReportTexts texts, QWidget* parent = nullptr);

    // The management number, work name and person in charge of the main window; kept, not shown.
    void InitValue(const QString& managementNo, const QString& workName, const QString& personName);
    const QString& ManagementNo() const { return managementNo_; }
    const QString& WorkName() const { return workName_; }
    const QString& PersonName() const { return personName_; }

    // Handlers, as the controls run them.
    void c_cbx_RptSelectClick();
    void CheckBox1Click();
    void c_bbt_okClick();
    void CheckBox2Click();

    QComboBox* c_cbx_RptSelect = nullptr;
    TNumberEdit* C_Nbe_PageNum = nullptr;
    QRadioButton* c_rbt_portrait = nullptr;
    QRadioButton* c_rbt_landscape = nullptr;
    TNumberEdit* c_nbe_rmargin = nullptr;
    TNumberEdit* c_nbe_bmargin = nullptr;
    TNumberEdit* C_Nbe_LMargin = nullptr;
    TNumberEdit* C_Nbe_TMargin = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    // "프린터 설정…": the standard print dialog; its choice holds until the program ends.
    QPushButton* C_Bbt_Printer = nullptr;
    QPushButton* C_Bbt_Ok = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void FormCreate();
    void BuildReport();
    void CoverFlow();
    bool BuildReportTable(int kind, int firstPage);
    void PrintAsked(const PreviewResult& preview, const ReportTexts& texts, bool landscape);
    ReportMargins EnteredMargins() const;
    // The first page number as a whole number and as text (the text the pages print from).
    int FirstPage() const;

    BidSession& session_;
    ReportTexts texts_;
    QString managementNo_;
    QString workName_;
    QString personName_;
};

} // namespace zel
