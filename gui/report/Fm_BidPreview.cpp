/*
 * Previews a report page by page, then prints it or saves it as PDF. The caller sets the page
 * range, orientation, drawer, document and print defaults before exec. On the first show the box
 * takes the paper's size in page units and the current page is drawn into metafile_, which PageBox
 * replays at the zoom. Every page change goes through the "이동" box: ShowPageOf writes a clamped
 * number into it, and its textChanged runs PageStartChanged, which sets page_ and redraws. "인쇄"
 * only records the range and closes the dialog; the caller prints from the returned PreviewResult,
 * while PDF saving here draws every page of the range again.
 */
#include "gui/report/Fm_BidPreview.h"

#include "base/message.h"
#include "gui/NumberEdit.h"
#include "gui/report/report_paper.h"
#include "gui/report/report_pdf.h"
#include "report/page_geometry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The zoom is a percentage. ZoomIn and ZoomOut move it by 10 within 50–200, and FitWidth keeps to
// the same limits.
constexpr int kZoomMin = 50;
constexpr int kZoomMax = 200;
constexpr int kZoomStep = 10;
constexpr int kDragDeadZone = 10; // pixels the pointer may move from the anchor before scrolling
constexpr int kDragStep = 20;     // scroll per move event beyond it

} // namespace

// The paint box: plays the preview's picture at the zoom.
class TFM_BidPreview::PageBox : public QWidget {
public:
    // The box fills its whole rectangle with the window colour before drawing, so nothing of an
    // earlier page stays visible.
    explicit PageBox(TFM_BidPreview* preview) : QWidget(preview), preview_(preview) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const QPicture& picture = preview_->metafile_;
        const QSize units = preview_->metafileSize_;
        // Before the first page is drawn, or when the size is empty, only the background is
        // painted.
        if (picture.isNull() || units.isEmpty()) return;
        // Replaying a picture on a device rescales it by device dpi / picture dpi; undo that so
        // that one page unit is one pixel at 100 %.
        const double dpi = double(picture.logicalDpiX()) / painter.device()->logicalDpiX();
        const double dpiY = double(picture.logicalDpiY()) / painter.device()->logicalDpiY();
        // At 100 % the box is exactly metafileSize_, so only the dpi correction is needed.
        if (preview_->zoom_ == 100) {
            painter.scale(dpi, dpiY);
        } else {
            // Stretched into the rectangle from (10, 10) to the box's size.
            const QSize box = preview_->PageBoxSize();
            painter.translate(10, 10);
            // The page is stretched from the 10 px margin to the box's far edge. Example: 800
            // units wide at zoom 50 gives a box 400 wide and a scale of (400 − 10) / 800 = 0.4875,
            // times the dpi factor.
            painter.scale((box.width() - 10.0) / units.width() * dpi,
                          (box.height() - 10.0) / units.height() * dpiY);
        }
        painter.drawPicture(0, 0, picture);
    }

private:
    TFM_BidPreview* preview_;
};

// The window is sized to the primary screen less 30 px (at least 200) and then maximised; that
// size is what it returns to when it is restored.
TFM_BidPreview::TFM_BidPreview(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("미리보기"));
    setObjectName(QStringLiteral("FM_BidPreview"));
    BuildControls();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QSize size = screen->size();
        setGeometry(0, 0, std::max(200, size.width() - 30), std::max(200, size.height() - 30));
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

TFM_BidPreview::~TFM_BidPreview() = default;

void TFM_BidPreview::BuildControls() {
    // A tool bar: what does not fit a narrow screen goes to its extension menu.
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("C_PNL_ToolBar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // With tab focus only, a click on a button does not take the focus from the box the bidder is
    // typing in.
    auto button = [&](QToolButton*& b, const char* name, const QString& text) {
        b = new QToolButton(toolbar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(text);
        b->setFocusPolicy(Qt::TabFocus);
        toolbar->addWidget(b);
    };
    // A box holds at most digits characters and is wide enough for digits + 2 zeros plus 8 px; for
    // 4 digits, six zeros plus 8 px.
    auto number = [&](TNumberEdit*& box, const char* name, double min, double max, int digits, double value) {
        box = new TNumberEdit(toolbar);
        box->setObjectName(QString::fromLatin1(name));
        box->SetMax(max);
        box->SetMin(min);
        box->setMaxLength(digits);
        box->SetValue(value);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0")) * (digits + 2) + 8);
        toolbar->addWidget(box);
    };
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, toolbar);
        toolbar->addWidget(l);
        return l;
    };

    button(C_SBT_Close, "C_SBT_Close", QString());
    C_SBT_Close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    C_SBT_Close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    C_SBT_Close->setToolTip(QStringLiteral("닫기"));
    button(C_SBT_PRN, "C_SBT_PRN", QStringLiteral("인쇄"));
    button(C_SBT_PDF, "C_SBT_PDF", QStringLiteral("PDF로 저장…"));
    button(C_SBT_FIT, "C_SBT_FIT", QStringLiteral("한눈에 보이게"));
    button(C_SBT_WIDTH, "C_SBT_WIDTH", QStringLiteral("넓이에 맞게"));
    button(C_SBT_ZoomIn, "C_SBT_ZoomIn", QStringLiteral("확대"));
    button(C_SBT_ZoomOut, "C_SBT_ZoomOut", QStringLiteral("축소"));
    button(C_SBT_First, "C_SBT_First", QStringLiteral("첫Page"));
    button(C_SBT_Prior, "C_SBT_Prior", QStringLiteral("이전Page"));
    button(C_SBT_Next, "C_SBT_Next", QStringLiteral("다음Page"));
    button(C_SBT_Last, "C_SBT_Last", QStringLiteral("끝Page"));
    toolbar->addSeparator();
    label(QStringLiteral("인쇄범위"));
    // These first values are replaced by SetPageRange and SetPrintDefaults.
    number(C_EDT_START, "C_EDT_START", 1, 9999, 4, 1);
    label(QStringLiteral("∼"));
    number(C_EDT_END, "C_EDT_END", 1, 9999, 4, 9999);
    toolbar->addSeparator();
    label(QStringLiteral("이동"));
    // The box accepts 0–9999, but PageStartChanged shows only pages between firstPage_ and
    // lastPage_.
    number(c_ned_PageStart, "c_ned_PageStart", 0, 9999, 4, 1);
    toolbar->addSeparator();
    C_Lbl_PageStart = label(QStringLiteral("시작번호"));
    C_Lbl_PageStart->setObjectName(QStringLiteral("C_Lbl_PageStart"));
    number(c_Ned_PrintPageNum, "c_Ned_PrintPageNum", 0, 9999, 4, 1);
    // It shows the first page number; printing numbers pages from the range's start.
    c_Ned_PrintPageNum->setReadOnly(true);
    c_Ned_PrintPageNum->setFocusPolicy(Qt::NoFocus);
    toolbar->addSeparator();
    label(QStringLiteral("인쇄매수"));
    number(C_EDT_CopyCount, "C_EDT_CopyCount", 1, 99, 2, 1);

    C_Scb_Scroller = new QScrollArea(this);
    C_Scb_Scroller->setObjectName(QStringLiteral("C_Scb_Scroller"));
    C_Scb_Scroller->setAlignment(Qt::AlignCenter); // a box smaller than the area stands in its middle
    // The box keeps the size Repaint gives it, so the area scrolls whenever the page is larger
    // than the viewport.
    C_Scb_Scroller->setWidgetResizable(false);
    C_Scb_Scroller->setBackgroundRole(QPalette::Dark);
    C_Pbx_Shower = new PageBox(this);
    C_Pbx_Shower->setObjectName(QStringLiteral("C_Pbx_Shower"));
    C_Scb_Scroller->setWidget(C_Pbx_Shower);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("C_PNL_Bottom"));
    auto* status = new QHBoxLayout(bottom);
    status->setContentsMargins(6, 2, 6, 2);
    status->addWidget(new QLabel(QStringLiteral("페이지:"), bottom));
    C_LBL_Page = new QLabel(QStringLiteral("1"), bottom);
    C_LBL_Page->setObjectName(QStringLiteral("C_LBL_Page"));
    status->addWidget(C_LBL_Page);
    C_LBL_TotPage = new QLabel(QStringLiteral("/ 1"), bottom);
    C_LBL_TotPage->setObjectName(QStringLiteral("C_LBL_TotPage"));
    status->addWidget(C_LBL_TotPage);
    status->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(C_Scb_Scroller, 1);
    layout->addWidget(bottom);

    connect(C_SBT_Close, &QToolButton::clicked, this, &QDialog::reject);
    connect(C_SBT_PRN, &QToolButton::clicked, this, &TFM_BidPreview::Print);
    connect(C_SBT_PDF, &QToolButton::clicked, this, &TFM_BidPreview::SaveAsPdfClicked);
    connect(C_SBT_FIT, &QToolButton::clicked, this, &TFM_BidPreview::FitPage);
    connect(C_SBT_WIDTH, &QToolButton::clicked, this, &TFM_BidPreview::FitWidth);
    connect(C_SBT_ZoomIn, &QToolButton::clicked, this, &TFM_BidPreview::ZoomIn);
    connect(C_SBT_ZoomOut, &QToolButton::clicked, this, &TFM_BidPreview::ZoomOut);
    connect(C_SBT_First, &QToolButton::clicked, this, &TFM_BidPreview::GoFirst);
    connect(C_SBT_Prior, &QToolButton::clicked, this, &TFM_BidPreview::GoPrior);
    connect(C_SBT_Next, &QToolButton::clicked, this, &TFM_BidPreview::GoNext);
    connect(C_SBT_Last, &QToolButton::clicked, this, &TFM_BidPreview::GoLast);
    // textChanged lets an out-of-range number stand while it is being typed; editingFinished pulls
    // it into the range.
    connect(c_ned_PageStart, &QLineEdit::textChanged, this, &TFM_BidPreview::PageStartChanged);
    connect(c_ned_PageStart, &QLineEdit::editingFinished, this, &TFM_BidPreview::PageStartFinished);
    // The range boxes follow the same rule through ClampRangeBox: a typed number is clamped only
    // on editingFinished.
    connect(C_EDT_START, &QLineEdit::textChanged, this, [this] { ClampRangeBox(C_EDT_START, false); });
    connect(C_EDT_END, &QLineEdit::textChanged, this, [this] { ClampRangeBox(C_EDT_END, false); });
    connect(C_EDT_START, &QLineEdit::editingFinished, this, [this] { ClampRangeBox(C_EDT_START, true); });
    connect(C_EDT_END, &QLineEdit::editingFinished, this, [this] { ClampRangeBox(C_EDT_END, true); });

    // Page keys are seen by the form before the focused control; dragging scrolls the page.
    installEventFilter(this);
    // Only the children that exist at this point get the filter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Drags that start on the viewport outside the page box scroll too.
    C_Scb_Scroller->viewport()->installEventFilter(this);
}

// --- Setup ---------------------------------------------------------------------------------------

void TFM_BidPreview::SetPageRange(const QString& first, const QString& last, TZelTable* table,
                                  const QString& pageToShow) {
    bool ok = false;
    // A first page that is not a number, or is 0, becomes 1; a last page that is not a number
    // becomes the first. When the last page is smaller, the first is lowered to it: "5" and "3"
    // give 3–3.
    int f = first.trimmed().toInt(&ok);
    if (!ok || f == 0) f = 1;
    int l = last.trimmed().toInt(&ok);
    if (!ok) l = f;
    if (l < f) f = l;
    firstPage_ = f;
    lastPage_ = l;
    C_EDT_START->SetValue(f);
    C_EDT_END->SetValue(l);
    // A page to show that is not a number falls back to the first page; PageStartFinished then
    // clamps it into the range.
    int show = pageToShow.trimmed().toInt(&ok);
    c_ned_PageStart->SetValue(ok ? show : f);
    PageStartFinished(); // pulls the page into the range
    C_LBL_Page->setText(QString::number(f));
    C_LBL_TotPage->setText(QStringLiteral("/ ") + QString::number(l));
    C_Lbl_PageStart->setText(QStringLiteral("시작번호") + QString::number(f));
    c_Ned_PrintPageNum->SetValue(f);
    // The table is stored after the page change; shown_ is still false, so nothing has been drawn
    // with it yet.
    table_ = table;
}

void TFM_BidPreview::SetCoverPageRange(const QString& first, const QString& last, const QString& pageToShow) {
    // A cover range has no table; only the label's text differs from SetPageRange.
    SetPageRange(first, last, nullptr, pageToShow);
    C_Lbl_PageStart->setText(QStringLiteral("Page 시작:") + QString::number(firstPage_));
}

void TFM_BidPreview::SetPrintDefaults(int from, int to, int copies) {
    // The copy count is always clamped to 1–99; a from of 0 or less leaves the range boxes as
    // SetPageRange set them.
    C_EDT_CopyCount->SetValue(std::clamp(copies, 1, 99));
    if (from <= 0) return;
    const int last = std::max(firstPage_, lastPage_);
    C_EDT_START->SetValue(std::clamp(from, firstPage_, last));
    // The end is never before the start. With a range of 1–10, from 3 and to 0 give 3–3, and from
    // 12 gives 10–10.
    C_EDT_END->SetValue(std::clamp(std::max(from, to), firstPage_, last));
}

int TFM_BidPreview::CopyCount() const {
    int copies = 1;
    // A box that cannot be read gives 1 copy.
    return ReadNumber(C_EDT_CopyCount, &copies) ? std::clamp(copies, 1, 99) : 1;
}

void TFM_BidPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Unlike the other dialogs, this setup runs on the first show of any kind, once per object.
    if (shown_) return;
    printRequested_ = false;
    // SetPageRange keeps firstPage_ ≤ lastPage_, so this holds only for a single page.
    if (firstPage_ >= lastPage_) {
        for (QToolButton* b : {C_SBT_First, C_SBT_Prior, C_SBT_Next, C_SBT_Last})
            b->setEnabled(false);
    }
    // The paper size is set before drawing, so the box has the page's shape even when drawing
    // fails.
    metafileSize_ = PageUnitsOf(ReportPaperLayout(landscape_));
    metafile_ = QPicture();
    shown_ = true;
    Repaint();
    // This is the first draw, because PageStartChanged does not draw before shown_ is set.
    if (drawer_) DrawPage();
}

// --- Pages ---------------------------------------------------------------------------------------

bool TFM_BidPreview::ReadNumber(const TNumberEdit* box, int* value) {
    // Commas are removed before parsing, so "1,234" reads as 1234; on failure *value is left as it
    // was, and Print relies on that for its defaults.
    QString text = box->text().trimmed();
    text.remove(QLatin1Char(','));
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok) *value = v;
    return ok;
}

void TFM_BidPreview::ShowPageOf(int page) {
    // The target is clamped to the range: GoNext on the last of pages 1–5 asks for 6 and gets 5.
    page = std::clamp(page, firstPage_, std::max(firstPage_, lastPage_));
    const QString before = c_ned_PageStart->text();
    c_ned_PageStart->SetValue(page); // a changed text runs the page change
    // When the box already held that text, PageStartChanged is called here directly, so the call
    // still runs.
    if (c_ned_PageStart->text() == before) PageStartChanged();
}

// A change of the "이동" box: a page inside the range is shown at once; a number outside it is
// pulled back to the nearest end when the box is left or Enter is pressed (or at once when the
// change did not come from typing), so that a number can be typed digit by digit.
void TFM_BidPreview::PageStartChanged() {
    int value = 0;
    if (!ReadNumber(c_ned_PageStart, &value)) return; // no number: the view stays as it was
    if (value < firstPage_ || value > lastPage_) {
        // While the box has the focus, an out-of-range number waits: with pages 10–20, typing "1"
        // shows nothing new, and "15" then shows page 15.
        if (c_ned_PageStart->hasFocus()) return;
        c_ned_PageStart->SetValue(std::clamp(value, firstPage_, std::max(firstPage_, lastPage_)));
        return; // the rewritten text comes back here
    }
    page_ = value;
    UpdatePageButtons();
    C_LBL_Page->setText(QString::number(page_));
    // Drawing waits for the first show and needs a drawer.
    if (shown_ && drawer_) DrawPage();
}

void TFM_BidPreview::PageStartFinished() {
    int value = 0;
    if (!ReadNumber(c_ned_PageStart, &value)) return;
    // Unlike PageStartChanged, this clamps even while the box still has the focus, which is the
    // case after Enter.
    const int clamped = std::clamp(value, firstPage_, std::max(firstPage_, lastPage_));
    if (clamped != value)
        c_ned_PageStart->SetValue(clamped);
    else
        PageStartChanged();
}

void TFM_BidPreview::UpdatePageButtons() {
    // The last page is checked first, so a page counts as the first only when it is not also the
    // last.
    const bool onLast = page_ == lastPage_;
    const bool onFirst = !onLast && page_ == firstPage_;
    C_SBT_Next->setEnabled(!onLast);
    C_SBT_Last->setEnabled(!onLast);
    C_SBT_First->setEnabled(!onFirst);
    C_SBT_Prior->setEnabled(!onFirst);
}

void TFM_BidPreview::ClampRangeBox(TNumberEdit* box, bool now) {
    int value = 0;
    if (!ReadNumber(box, &value)) return;
    // With now true the box is clamped even while focused, as Print needs; with pages 1–10, an end
    // of "9999" becomes 10.
    if (!now && box->hasFocus()) return; // typed: pulled into the range when the box is left
    const int clamped = std::clamp(value, firstPage_, std::max(firstPage_, lastPage_));
    if (clamped != value) box->SetValue(clamped);
}

void TFM_BidPreview::DrawPage() {
    try {
        // The drawer paints page page_ of table_ into metafile_; table_ is null for a cover.
        drawer_(metafile_, page_, table_);
    } catch (const std::exception&) {
        return; // a page that cannot be drawn leaves the view as it was
    }
    // A drawn page sets the box to its bounding rectangle; an empty picture keeps the previous
    // size.
    if (!metafile_.boundingRect().isEmpty()) metafileSize_ = metafile_.boundingRect().size();
    Repaint();
}

void TFM_BidPreview::GoFirst() {
    ShowPageOf(firstPage_);
}

void TFM_BidPreview::GoPrior() {
    // A page before the first is pulled back by ShowPageOf, so GoPrior on the first page stays on
    // it.
    ShowPageOf(page_ - 1);
}

void TFM_BidPreview::GoNext() {
    ShowPageOf(page_ + 1);
}

void TFM_BidPreview::GoLast() {
    ShowPageOf(lastPage_);
}

// --- Zoom ----------------------------------------------------------------------------------------

QSize TFM_BidPreview::PageBoxSize() const {
    if (zoom_ == 100) return metafileSize_;
    // Example: 800 units wide at zoom 70 gives a box 800 × 70 / 100 = 560 wide.
    return QSize(static_cast<int>(RoundHalfEvenDiv(long(metafileSize_.width()) * zoom_, 100)),
                 static_cast<int>(RoundHalfEvenDiv(long(metafileSize_.height()) * zoom_, 100)));
}

void TFM_BidPreview::Repaint() {
    // At a zoom limit the button that would pass it is disabled.
    C_SBT_ZoomIn->setEnabled(zoom_ < kZoomMax);
    C_SBT_ZoomOut->setEnabled(zoom_ > kZoomMin);
    // The scroll area does not resize its widget, so this resize sets what it can scroll.
    C_Pbx_Shower->resize(PageBoxSize());
    C_Pbx_Shower->update();
}

void TFM_BidPreview::ZoomIn() {
    zoom_ = std::min(zoom_ + kZoomStep, kZoomMax);
    Repaint();
}

void TFM_BidPreview::ZoomOut() {
    zoom_ = std::max(zoom_ - kZoomStep, kZoomMin);
    Repaint();
}

void TFM_BidPreview::FitPage() {
    // Fixed zooms, not measured against the window: 70 % for landscape and 50 % for portrait.
    zoom_ = landscape_ ? 70 : 50;
    Repaint();
}

// The zoom at which the page's width fills the page area, within the zoom's limits. The page is
// then taller than the area (but for a very wide window), so its vertical scroll bar takes a strip
// of the width.
void TFM_BidPreview::FitWidth() {
    if (metafileSize_.width() > 0) {
        const QSize area = C_Scb_Scroller->maximumViewportSize();
        const auto fits = [&](int width) {
            // Example: a viewport 1000 wide and a page 800 wide give 100 × 1000 / 800 = 125. If
            // 125 % of the height is more than the viewport's height, the width is measured again
            // without the vertical bar, e.g. 1000 − 17 = 983, giving 122.
            return std::clamp(static_cast<int>(100L * width / metafileSize_.width()), kZoomMin, kZoomMax);
        };
        int zoom = fits(area.width());
        if (long(metafileSize_.height()) * zoom / 100 > area.height())
            zoom = fits(area.width() - C_Scb_Scroller->verticalScrollBar()->sizeHint().width());
        zoom_ = zoom;
    }
    Repaint();
    // After the fit, the view starts at the page's top-left corner.
    C_Scb_Scroller->horizontalScrollBar()->setValue(0);
    C_Scb_Scroller->verticalScrollBar()->setValue(0);
}

// --- Print ---------------------------------------------------------------------------------------

void TFM_BidPreview::Print() {
    // The boxes are clamped first, so a number still being typed is pulled into the range before
    // it is read.
    ClampRangeBox(C_EDT_START, true);
    ClampRangeBox(C_EDT_END, true);
    int from = firstPage_;
    int to = lastPage_;
    // An unreadable box keeps the whole range as its default.
    ReadNumber(C_EDT_START, &from);
    ReadNumber(C_EDT_END, &to);
    printRequested_ = true;
    printFrom_ = from;
    printTo_ = to;
    // Nothing is printed here; the caller reads PrintRequested(), PrintFrom() and PrintTo() after
    // exec.
    accept();
}

// --- Saving as PDF ------------------------------------------------------------------------------

void TFM_BidPreview::SaveAsPdfClicked() {
    // A folder chosen earlier in this dialog wins over the document's folder.
    const std::string folder = !pdfFolder_.empty() ? pdfFolder_ : document_.pdfFolder;
    QString start = QString::fromStdString(document_.pdfFileName);
    // The folder is kept in the file system's byte encoding, so it is decoded before it is joined
    // with the file name.
    if (!folder.empty()) start = QDir(QFile::decodeName(QByteArray::fromStdString(folder))).filePath(start);
    QFileDialog dialog(this, QStringLiteral("PDF로 저장"), start, QStringLiteral("PDF 화일 (*.pdf)"));
    dialog.setObjectName(QStringLiteral("C_DLG_SavePdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // A cancelled dialog, or one with no file, writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    // The folder is kept so that the next save from this dialog starts there.
    pdfFolder_ = QFile::encodeName(QFileInfo(file).absolutePath()).toStdString();
    SaveAsPdf(QFile::encodeName(file).toStdString());
}

bool TFM_BidPreview::SaveAsPdf(const std::string& file) {
    // Without a drawer there is nothing to write, and no message is shown.
    if (!drawer_) return false;
    std::string error;
    bool saved = false;
    try {
        saved = WritePdfFile(
            file, ReportPaperLayout(landscape_), QString::fromStdString(document_.title),
            [this](QPainter& painter, QPdfWriter& writer) {
                // Each page of the range is drawn again into a fresh picture, with a new PDF page
                // before every page but the first.
                for (int page = firstPage_; page <= std::max(firstPage_, lastPage_); ++page) {
                    if (page > firstPage_) writer.newPage();
                    QPicture picture;
                    drawer_(picture, page, table_);
                    // Replaying a picture rescales it by device dpi / picture dpi by itself; one
                    // page unit is 1/80 inch.
                    painter.save();
                    painter.scale(picture.logicalDpiX() / 80.0, picture.logicalDpiY() / 80.0);
                    painter.drawPicture(0, 0, picture);
                    painter.restore();
                }
            },
            &error);
    } catch (const std::exception& e) {
        error = e.what(); // a page that cannot be drawn: nothing is written
    }
    // On failure the message is the error text from WritePdfFile or from the exception.
    if (!saved) {
        ShowMessage(MsgKind::Error, error);
        return false;
    }
    ShowMessage(MsgKind::Info, "보고서를 PDF 화일로 저장하였습니다.\r" + file);
    return true;
}

// --- Keys and dragging ---------------------------------------------------------------------------

bool TFM_BidPreview::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Only where the key is first delivered: a key passed on to the parents is the same press.
        QWidget* focus = focusWidget();
        // The filter sits on the dialog and on every child, so a key passed on to the parents
        // arrives here again; only the widget that first got it acts.
        if (watched != (focus ? static_cast<QObject*>(focus) : static_cast<QObject*>(this))) break;
        // The key is not consumed: it still reaches the focused control, so Home in the "이동" box
        // also moves the box's cursor.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_PageDown:
            GoNext();
            break;
        case Qt::Key_PageUp:
            GoPrior();
            break;
        case Qt::Key_Home:
            GoFirst();
            break;
        case Qt::Key_End:
            GoLast();
            break;
        default:
            break;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        if (watched != C_Pbx_Shower && watched != C_Scb_Scroller->viewport()) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Positions are mapped to the scroll area, so the anchor and the moves compare in one
        // frame whether the box or the viewport got them.
        const QPoint pos = static_cast<QWidget*>(watched)->mapTo(C_Scb_Scroller, mouse->position().toPoint());
        // A press or a release sets the anchor; only moves with the left button held scroll.
        if (event->type() != QEvent::MouseMove) {
            anchor_ = pos;
            break;
        }
        if (!(mouse->buttons() & Qt::LeftButton)) break;
        QScrollBar* v = C_Scb_Scroller->verticalScrollBar();
        QScrollBar* h = C_Scb_Scroller->horizontalScrollBar();
        // Beyond the dead zone each move scrolls 20 the other way, so the page follows the hand.
        // With an anchor at y 100, the pointer at 115 lowers the bar by 20 on every move until it
        // comes back within 10.
        if (pos.y() > anchor_.y() + kDragDeadZone)
            v->setValue(v->value() - kDragStep);
        else if (pos.y() < anchor_.y() - kDragDeadZone)
            v->setValue(v->value() + kDragStep);
        if (pos.x() > anchor_.x() + kDragDeadZone)
            h->setValue(h->value() - kDragStep);
        else if (pos.x() < anchor_.x() - kDragDeadZone)
            h->setValue(h->value() + kDragStep);
        return true; // taken here: the page area must not see the same move again
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// --- Running it ----------------------------------------------------------------------------------

namespace {

// Print defaults come after the caller's SetPageRange, because they are clamped to that range. The
// copy count is read even when nothing is to be printed.
PreviewResult Run(TFM_BidPreview& preview, PreviewSetup setup) {
    preview.SetLandscape(setup.landscape);
    preview.SetPageDrawer(std::move(setup.drawer));
    preview.SetDocument(std::move(setup.document));
    preview.SetPrintDefaults(setup.printFrom, setup.printTo, setup.copies);
    preview.exec();
    return {preview.PrintRequested(), preview.PrintFrom(), preview.PrintTo(), preview.CopyCount()};
}

} // namespace

PreviewResult RunPreview(QWidget* parent, const QString& firstPage, const QString& lastPage, TZelTable* table,
                         const QString& pageToShow, PreviewSetup setup) {
    TFM_BidPreview preview(parent);
    // The range is set before Run, so SetPrintDefaults clamps against it.
    preview.SetPageRange(firstPage, lastPage, table, pageToShow);
    return Run(preview, std::move(setup));
}

PreviewResult RunCoverPreview(QWidget* parent, PreviewSetup setup) {
    TFM_BidPreview preview(parent);
    // A cover is always the single page 1, with no table.
    preview.SetCoverPageRange(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    return Run(preview, std::move(setup));
}

} // namespace zel
