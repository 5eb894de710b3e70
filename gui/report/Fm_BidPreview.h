// TFM_BidPreview: the print preview of a report. It shows one page at a time, drawn by the
// report's page drawer into one recorded picture, in a scrollable view zoomed from 50 to 200 %;
// the user moves between pages (buttons, Page Up/Down, Home, End, the "이동" box), chooses the
// range of pages and the number of copies, and "인쇄" hands them back to the caller, which prints.
// "PDF로 저장…" saves the pages of the report as the preview shows them into a PDF file.
#pragma once

#include "gui/report/page_drawers.h"

#include <QDialog>
#include <QPicture>
#include <QPoint>

#include <string>

class QLabel;
class QScrollArea;
class QToolButton;

namespace zel {

class TNumberEdit;
class TZelTable;

// What the preview knows of the document besides its pages: the title of a PDF saved from it, the
// file name offered for it and the folder the file dialog opens in (UTF-8 texts; the folder a
// file-system path).
struct PreviewDocument {
    std::string title;
    std::string pdfFileName;
    std::string pdfFolder;
};

class TFM_BidPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFM_BidPreview(QWidget* parent = nullptr);
    ~TFM_BidPreview() override;

    // List reports. Numbers as text: First "0" becomes "1"; Last below First makes First Last.
    // Shows PageToShow (pulled into the range) once the preview is shown.
    void SetPageRange(const QString& first, const QString& last, TZelTable* table, const QString& pageToShow);
    // The cover page: the same without a table.
    void SetCoverPageRange(const QString& first, const QString& last, const QString& pageToShow);

    void SetLandscape(bool landscape) { landscape_ = landscape; }
    void SetPageDrawer(PageDrawer drawer) { drawer_ = std::move(drawer); }
    void SetDocument(PreviewDocument document) { document_ = std::move(document); }
    // The print range and copies to start from (the choice of the print dialog): from 0 keeps the
    // whole report; a range is pulled into the report's pages.
    void SetPrintDefaults(int from, int to, int copies);

    bool PrintRequested() const { return printRequested_; }
    int PrintFrom() const { return printFrom_; }
    int PrintTo() const { return printTo_; }
    int CopyCount() const;

    int ZoomPercent() const { return zoom_; }
    int FirstPage() const { return firstPage_; }
    int LastPage() const { return lastPage_; }
    // The page on show.
    int CurrentPage() const { return page_; }
    const QPicture& PreviewMetafile() const { return metafile_; }
    // The paint box's size for the zoom (the picture is stretched into it).
    QSize PageBoxSize() const;

    // Toolbar commands, as the buttons run them.
    void ZoomIn();
    void ZoomOut();
    void FitPage();
    void FitWidth();
    void GoFirst();
    void GoPrior();
    void GoNext();
    void GoLast();
    void Print();
    // "PDF로 저장…": asks for the file (the document's name offered) and saves into it.
    void SaveAsPdfClicked();
    // Saves the pages FirstPage .. LastPage, drawn as the preview draws them, into the file, written
    // whole under a temporary name and renamed into place; "알림" names the file, "오류" says it
    // could not be written. True when saved.
    bool SaveAsPdf(const std::string& file);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PageBox;

    void BuildControls();
    void ShowPageOf(int page);
    void PageStartChanged();
    void PageStartFinished();
    void ClampRangeBox(TNumberEdit* box, bool now);
    void UpdatePageButtons();
    void Repaint();
    void DrawPage();
    static bool ReadNumber(const TNumberEdit* box, int* value);

    // Controls, named as the form names them.
    QToolButton* C_SBT_Close = nullptr;
    QToolButton* C_SBT_PRN = nullptr;
    QToolButton* C_SBT_PDF = nullptr;
    QToolButton* C_SBT_FIT = nullptr;
    QToolButton* C_SBT_WIDTH = nullptr;
    QToolButton* C_SBT_ZoomIn = nullptr;
    QToolButton* C_SBT_ZoomOut = nullptr;
    QToolButton* C_SBT_First = nullptr;
    QToolButton* C_SBT_Prior = nullptr;
    QToolButton* C_SBT_Next = nullptr;
    QToolButton* C_SBT_Last = nullptr;
    TNumberEdit* C_EDT_START = nullptr;
    TNumberEdit* C_EDT_END = nullptr;
    TNumberEdit* c_ned_PageStart = nullptr;
    QLabel* C_Lbl_PageStart = nullptr;
    TNumberEdit* c_Ned_PrintPageNum = nullptr;
    TNumberEdit* C_EDT_CopyCount = nullptr;
    QScrollArea* C_Scb_Scroller = nullptr;
    PageBox* C_Pbx_Shower = nullptr;
    QLabel* C_LBL_Page = nullptr;
    QLabel* C_LBL_TotPage = nullptr;

    int zoom_ = 100;
    int firstPage_ = 1;
    int lastPage_ = 1;
    int page_ = 1;
    bool landscape_ = true;
    bool shown_ = false; // the metafile exists: page changes draw
    bool printRequested_ = false;
    int printFrom_ = 0;
    int printTo_ = 0;
    TZelTable* table_ = nullptr;
    PageDrawer drawer_;
    PreviewDocument document_;
    std::string pdfFolder_; // where the last PDF was saved, for the next file dialog
    QPicture metafile_;
    QSize metafileSize_;
    QPoint anchor_;
};

// What the preview hands back.
struct PreviewResult {
    bool printRequested = false;
    int printFrom = 0;
    int printTo = 0;
    int copies = 1;
};

// What the report dialog hands a preview besides the pages: the orientation, the drawer, the
// document and the print dialog's choice of range and copies.
struct PreviewSetup {
    bool landscape = true;
    PageDrawer drawer;
    PreviewDocument document;
    int printFrom = 0; // 0: the whole report
    int printTo = 0;
    int copies = 1;
};

// Shows the preview of a list report modally and returns what it handed back.
PreviewResult RunPreview(QWidget* parent, const QString& firstPage, const QString& lastPage, TZelTable* table,
                         const QString& pageToShow, PreviewSetup setup);
// Shows the preview of the cover page ("1", "1", "1") modally.
PreviewResult RunCoverPreview(QWidget* parent, PreviewSetup setup);

} // namespace zel
