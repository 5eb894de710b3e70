/*
 * Runs the report dialog: the constructor lays out fixed controls, and FormCreate fills the report
 * list for the session's work type and applies its first entry. Choosing an entry or ticking
 * CheckBox1 writes the kind into the shared Report() state and enables or forces the orientation
 * buttons. Confirming either previews the cover page, or prepares the state, builds the report's
 * table, opens it to find the last page and previews it modally. If the preview asks to print,
 * PrintAsked hands the range, copies and orientation on. Errors thrown along these paths reach the
 * click handlers and are shown as messages.
 */
#include "gui/report/Fm_BidRpt.h"

#include "base/message.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "gui/NumberEdit.h"
#include "gui/dialog_frame.h"
#include "gui/nav_key.h"
#include "gui/report/Fm_BidPreview.h"
#include "gui/report/page_drawers.h"
#include "gui/report/printer_choice.h"
#include "gui/report/report_paper.h"
#include "gui/report/report_printer.h"
#include "report/report_builders.h"
#include "report/report_state.h"
#include "report/report_titles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zel {

namespace {

// The layout is worked out from these: the bevel line is 372 - 28 = 344 wide, and OK and Cancel
// sit at x 192 and 277.
constexpr int kClientWidth = 372;
constexpr int kClientHeight = 262;

// Enter on a radio button or a check box moves on to the next control, as in the fields, rather
// than choosing or ticking it (Space does that).
class ChoiceEnterKey : public QObject {
public:
    using QObject::QObject;

protected:
    // Only Return and Enter are taken; a true result consumes the key, so the radio button or
    // check box never receives it. Every other event passes through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        MoveFocusFrom(static_cast<QWidget*>(watched), true);
        return true;
    }
};

// What a preview is handed besides its pages: the names of the document, and the range and copies
// chosen in the print dialog.
PreviewSetup PreviewSetupOf(int kind, const ReportTexts& texts, bool landscape, PageDrawer drawer) {
    // The title and file name both follow the report kind and the work name, and the folder is the
    // data directory. The range and copies are whatever ChosenPrintRange returns.
    PreviewSetup setup;
    setup.landscape = landscape;
    setup.drawer = std::move(drawer);
    setup.document = {ReportDocumentTitle(kind, texts.workName), ReportPdfFileName(kind, texts.workName),
                      texts.dataDir};
    const PrintChoice choice = ChosenPrintRange();
    setup.printFrom = choice.from;
    setup.printTo = choice.to;
    setup.copies = choice.copies;
    return setup;
}

// Whole numbers without thousands separators, from 0 to max, starting at value; for example, the
// first page box allows 0 to 900 and starts at 1.
TNumberEdit* NewNumberBox(QWidget* parent, const char* name, int max, int value) {
    auto* box = new TNumberEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetIsComa(false);
    box->SetDigits(0);
    box->SetMin(0);
    box->SetMax(max);
    box->SetValue(value);
    return box;
}

// Labels are 21 high, the same height as the number boxes beside them; the buddy ties each label
// to its control.
QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y, int width, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 21);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace

// FormCreate runs last because choosing the first report touches CheckBox1 and both orientation
// buttons, so they must already exist.
Tfm_BidRpt::Tfm_BidRpt(BidSession& session, ReportTexts texts, QWidget* parent)
    : QDialog(parent), session_(session), texts_(std::move(texts)) {
    SetUpDialog(this, QStringLiteral("보고서"));
    setFixedSize(kClientWidth, kClientHeight);

    c_cbx_RptSelect = new QComboBox(this);
    c_cbx_RptSelect->setObjectName(QStringLiteral("c_cbx_RptSelect"));
    c_cbx_RptSelect->setGeometry(136, 14, 160, 22);
    NewLabel(this, QStringLiteral("보 고 서  선택"), 14, 14, 116, c_cbx_RptSelect);

    // The label beside it says that 0 prints no page numbers; the value is passed to the table
    // build as the first page number.
    C_Nbe_PageNum = NewNumberBox(this, "C_Nbe_PageNum", 900, 1);
    C_Nbe_PageNum->setGeometry(136, 46, 48, 21);
    NewLabel(this, QStringLiteral("첫장의 페이지 번호"), 14, 46, 116, C_Nbe_PageNum);
    NewLabel(this, QStringLiteral("(0은 페이지 인쇄 않함)"), 190, 46, 170);

    auto* orientation = new QGroupBox(QStringLiteral("인쇄방향"), this);
    orientation->setGeometry(14, 80, 104, 84);
    c_rbt_portrait = new QRadioButton(QStringLiteral("종방향"), orientation);
    c_rbt_portrait->setObjectName(QStringLiteral("c_rbt_portrait"));
    c_rbt_portrait->setGeometry(14, 24, 80, 22);
    c_rbt_landscape = new QRadioButton(QStringLiteral("횡방향"), orientation);
    c_rbt_landscape->setObjectName(QStringLiteral("c_rbt_landscape"));
    c_rbt_landscape->setGeometry(14, 50, 80, 22);
    // Landscape is the starting orientation, which is also the preview's own default.
    c_rbt_landscape->setChecked(true);

    auto* margins = new QGroupBox(QStringLiteral("여백"), this);
    margins->setGeometry(128, 80, 230, 84);
    // Margins start at left 8, top 8, right 4 and bottom 0, and each one is limited to 0..20.
    C_Nbe_LMargin = NewNumberBox(margins, "C_Nbe_LMargin", 20, 8);
    C_Nbe_TMargin = NewNumberBox(margins, "C_Nbe_TMargin", 20, 8);
    c_nbe_rmargin = NewNumberBox(margins, "c_nbe_rmargin", 20, 4);
    c_nbe_bmargin = NewNumberBox(margins, "c_nbe_bmargin", 20, 0);
    const struct {
        TNumberEdit* box;
        const char* label;
        int x, y;
    } marginBoxes[] = {{C_Nbe_LMargin, "왼쪽여백", 10, 24},
                       {c_nbe_rmargin, "오른여백", 120, 24},
                       {C_Nbe_TMargin, "위쪽여백", 10, 52},
                       {c_nbe_bmargin, "아래여백", 120, 52}};
    // Each box sits 60 to the right of its label; the right margin label at x 120 puts its box at
    // 180, so it ends at 216 inside the 230-wide group.
    for (const auto& m : marginBoxes) {
        NewLabel(margins, QString::fromUtf8(m.label), m.x, m.y, 56, m.box);
        m.box->setGeometry(m.x + 60, m.y, 36, 21);
    }

    CheckBox1 = new QCheckBox(QStringLiteral("재/노/경 인쇄"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(14, 174, 140, 22);
    CheckBox2 = new QCheckBox(QStringLiteral("표지 인쇄"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(164, 174, 120, 22);
    // Hidden and left out of the tab order below, although its click is still connected to the
    // cover flow.
    CheckBox2->setVisible(false);

    C_Bbt_Printer = new QPushButton(QStringLiteral("프린터 설정…"), this);
    C_Bbt_Printer->setObjectName(QStringLiteral("C_Bbt_Printer"));
    C_Bbt_Printer->setAutoDefault(false);

    NewBevelLine(this)->setGeometry(14, 206, kClientWidth - 28, 2);
    const OkCancelButtons buttons = NewOkCancel(this, "C_Bbt_Ok", "BitBtn2");
    C_Bbt_Ok = buttons.ok;
    BitBtn2 = buttons.cancel;
    C_Bbt_Ok->setGeometry(kClientWidth - 180, 220, 75, 27);
    BitBtn2->setGeometry(kClientWidth - 95, 220, 75, 27);
    C_Bbt_Printer->setGeometry(14, 220, 110, 27);

    QWidget* order[] = {c_cbx_RptSelect, C_Nbe_PageNum, c_rbt_portrait, c_rbt_landscape,
                        C_Nbe_LMargin,   c_nbe_rmargin, C_Nbe_TMargin,  c_nbe_bmargin,
                        CheckBox1,       C_Bbt_Printer, C_Bbt_Ok,       BitBtn2};
    // Chains consecutive pairs, so the 12 widgets take 11 setTabOrder calls and focus runs from
    // the report list to Cancel.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    NavKeyFilter::InstallOn(this);
    // Installed after the dialog keys, so it sees Enter first.
    auto* choiceEnter = new ChoiceEnterKey(this);
    // Only these three choice controls get the Enter filter; the number boxes and buttons keep the
    // dialog's handling.
    for (QWidget* w : {static_cast<QWidget*>(c_rbt_portrait), static_cast<QWidget*>(c_rbt_landscape),
                       static_cast<QWidget*>(CheckBox1)})
        w->installEventFilter(choiceEnter);

    // activated fires only on a user choice, not on setCurrentIndex, which is why FormCreate calls
    // the handler itself.
    connect(c_cbx_RptSelect, &QComboBox::activated, this, [this] { c_cbx_RptSelectClick(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(C_Bbt_Ok, &QPushButton::clicked, this, [this] { c_bbt_okClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(C_Bbt_Printer, &QPushButton::clicked, this, [this] {
        // A file to print into is offered in the data directory, named after the report chosen.
        const std::string file = ReportPdfFileName(Report().ReportKind, texts_.workName);
        ChooseReportPrinter(this, QDir(QFile::decodeName(QByteArray::fromStdString(texts_.dataDir)))
                                      .filePath(QString::fromStdString(file)));
    });

    FormCreate();
    CentreOnScreen(this);
}

void Tfm_BidRpt::InitValue(const QString& managementNo, const QString& workName, const QString& personName) {
    managementNo_ = managementNo;
    workName_ = workName;
    personName_ = personName;
}

// After filling the list, index 0 is set and the handler is called directly, so ReportKind and the
// option states match the first entry before the user acts.
void Tfm_BidRpt::FormCreate() {
    for (const std::string& entry : ReportList(session_.workType))
        c_cbx_RptSelect->addItem(QString::fromStdString(entry));
    c_cbx_RptSelect->setCurrentIndex(0);
    c_cbx_RptSelectClick();
}

// The entry texts are gathered again and the current index is mapped to a kind; a negative kind
// leaves the state and the controls as they were.
void Tfm_BidRpt::c_cbx_RptSelectClick() {
    std::vector<std::string> list;
    for (int i = 0; i < c_cbx_RptSelect->count(); ++i)
        list.push_back(c_cbx_RptSelect->itemText(i).toStdString());
    const int kind = ReportKindOfEntry(list, c_cbx_RptSelect->currentIndex());
    if (kind < 0)
        return;
    Report().ReportKind = kind;
    // The tick stays as it is; it counts again when the itemised statement is chosen again, and
    // with it its landscape rule; any other report may be printed either way.
    CheckBox1->setEnabled(SplitOptionEnabled(kind));
    // Both forcing landscape and enabling portrait depend on the kind together with the current
    // tick; portrait is re-enabled whenever the effect allows it.
    const SplitOptionEffect effect = ReportEntryChosen(kind, CheckBox1->isChecked());
    if (effect.forceLandscape) c_rbt_landscape->setChecked(true);
    c_rbt_portrait->setEnabled(effect.portraitEnabled);
}

// The tick can change the kind itself, so effect.kind replaces ReportKind before the orientation
// rules are applied.
void Tfm_BidRpt::CheckBox1Click() {
    const SplitOptionEffect effect = SplitOptionClicked(Report().ReportKind, CheckBox1->isChecked());
    Report().ReportKind = effect.kind;
    if (effect.forceLandscape)
        c_rbt_landscape->setChecked(true);
    c_rbt_portrait->setEnabled(effect.portraitEnabled);
}

// Each box's value is truncated to an int; the order the fields are filled in does not matter.
ReportMargins Tfm_BidRpt::EnteredMargins() const {
    ReportMargins m;
    m.top = static_cast<int>(C_Nbe_TMargin->Value());
    m.right = static_cast<int>(c_nbe_rmargin->Value());
    m.left = static_cast<int>(C_Nbe_LMargin->Value());
    m.bottom = static_cast<int>(c_nbe_bmargin->Value());
    return m;
}

int Tfm_BidRpt::FirstPage() const { return static_cast<int>(C_Nbe_PageNum->Value()); }

void Tfm_BidRpt::c_bbt_okClick() {
    // The dialog runs inside the event loop: an error ends this confirmation as a message.
    try {
        // A cover kind takes the cover flow; any other kind goes through a built table.
        if (Report().ReportKind == kReportCover)
            CoverFlow();
        else
            BuildReport();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
    }
}

void Tfm_BidRpt::CheckBox2Click() {
    try {
        CoverFlow();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
    }
}

bool Tfm_BidRpt::BuildReportTable(int kind, int firstPage) {
    return CreateReportTable(kind, session_, firstPage);
}

void Tfm_BidRpt::BuildReport() {
    // A missing or inactive session table stops the build before any state is changed.
    if (!session_.table || !session_.table->Active())
        throw std::runtime_error("보고서를 만들 공사내역이 열려 있지 않습니다.");
    ReportState& state = Report();
    // Preparing the state can return a different kind than the one chosen, and it is that kind
    // that names the table and the drawer below.
    const int kind = PrepareReportState(state, state.ReportKind, CheckBox1->isChecked(), EnteredMargins());
    const int firstPage = FirstPage();
    // A refused or failed build has shown its message: nothing to preview.
    if (!BuildReportTable(kind, firstPage))
        return;

    // The built table is opened from the session's data directory with its CDX index; on failure
    // the message joins the full path and the table's error with "\r".
    const std::string file = ReportTableName(kind) + ".DBF";
    TZelTable table;
    if (!table.OpenTable(session_.dataDir, file, "CDX"))
        throw std::runtime_error(session_.dataDir + "/" + file + "\r" + table.LastError());
    // Every page holds 18 rows and the total row closes the last one.
    table.GoBottom();
    // An empty table leaves Eof true after GoBottom, so lastPage becomes max(1, firstPage): a
    // first page of 0 gives 1 and 5 gives 5. Otherwise it is the last row's F_PAGE.
    const long lastPage = table.Eof() ? std::max(1, firstPage) : static_cast<long>(table.GetInteger("F_PAGE"));

    // The number the pages print from is the number the table was built with.
    const QString firstText = QString::number(firstPage);
    // A copy is made so that texts_ keeps no page number between runs.
    ReportTexts texts = texts_;
    texts.firstPageText = firstText.toStdString();
    const bool landscape = c_rbt_landscape->isChecked();
    // The context holds a pointer to the shared state, so the drawer reads the state as it stands
    // while it draws.
    const ReportDrawContext context{&state, texts, PageUnitsOf(ReportPaperLayout(landscape))};
    // The preview is modal and draws from the open table, so the table stays open until RunPreview
    // returns and is closed before any printing.
    const PreviewResult preview =
        RunPreview(this, firstText, QString::number(lastPage), &table, firstText,
                   PreviewSetupOf(kind, texts, landscape, PageDrawerOf(kind, context)));
    table.Close();
    if (preview.printRequested)
        PrintAsked(preview, texts, landscape);
}

// The kind is set to cover whatever entry is chosen, and it stays that way in the shared state
// afterwards.
void Tfm_BidRpt::CoverFlow() {
    ReportState& state = Report();
    state.ReportKind = kReportCover;
    SetReportMargins(state, EnteredMargins());
    ReportTexts texts = texts_;
    texts.firstPageText = QString::number(FirstPage()).toStdString();
    const bool landscape = c_rbt_landscape->isChecked();
    const ReportDrawContext context{&state, texts, PageUnitsOf(ReportPaperLayout(landscape))};
    const PreviewResult preview = RunCoverPreview(
        this, PreviewSetupOf(kReportCover, texts, landscape, PageDrawerOf(kReportCover, context)));
    if (preview.printRequested)
        PrintAsked(preview, texts, landscape);
}

// The shared state's page number is set to the first page to print before the request is handed
// on.
void Tfm_BidRpt::PrintAsked(const PreviewResult& preview, const ReportTexts& texts, bool landscape) {
    ReportState& state = Report();
    state.ReportPageNo = preview.printFrom;
    ReportPrintRequest request;
    request.printFrom = preview.printFrom;
    request.printTo = preview.printTo;
    request.copies = preview.copies;
    request.landscape = landscape;
    // Shows where the PDF went, or why nothing was printed; the job is ended on every path.
    PrintReport(state, texts, request);
}

} // namespace zel
