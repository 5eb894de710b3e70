/*
 * Shows and edits the project information kept in BID.MEM. The constructor places labelled fields
 * at fixed positions; each text field has a CP949 byte limit, and the last three fields and the
 * total are shown disabled. The first show reads the file and remembers, for each field, the raw
 * bytes and the decoded text. "확인" rebuilds a ProjectInfo from the fields, using the raw bytes
 * wherever a field was not touched, then saves it, emits ProjectInfoSaved and accepts.
 * TextFields() and kInfoTexts pair fields with members by index, so both lists must keep the same
 * order.
 */
#include "gui/project/Fm_BidJungBo.h"

#include "base/message.h"
#include "data/code_page.h"
#include "gui/NumberEdit.h"
#include "gui/dialog_frame.h"
#include "gui/nav_key.h"
#include "gui/project/Cp949LimitValidator.h"
#include "gui/qt_text.h"
#include "gui/read_only_field.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <stdexcept>
#include <utility>

namespace zel {

namespace {

constexpr int kClientWidth = 322;
constexpr int kClientHeight = 353;
constexpr int kLabelX = 14;
constexpr int kLabelWidth = 66;
constexpr int kFieldX = 84;
constexpr int kRowHeight = 21;
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Enter on a focused button presses it; Escape on a button is not the fields' cancel key and does
// nothing.
class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Only key presses are handled; every other event passes on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The cast holds because this filter is installed on only the two push buttons.
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
        // Escape is swallowed so that it cannot close the dialog from a button; every other key
        // passes on.
        return key == Qt::Key_Escape;
    }
};

QLabel* NewLabel(QWidget* parent, const QString& text, int y) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(kLabelX, y, kLabelWidth, kRowHeight);
    return label;
}

// The label goes at the same y as its field and is made its buddy. maxBytes is the limit handed to
// the validator, for example 50 for the work name.
QLineEdit* NewTextField(QWidget* parent, const char* name, const QString& label, int y, int width, int maxBytes,
                        bool editable) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(kFieldX, y, width, kRowHeight);
    NewLabel(parent, label, y)->setBuddy(edit);
    Cp949LimitValidator::Attach(edit, maxBytes);
    // A field made with editable false is disabled here, and MakeReadOnly later gives it its
    // colours.
    edit->setEnabled(editable);
    return edit;
}

// Shown, not entered: disabled and painted silver, its text in the normal colour.
void MakeReadOnly(QWidget* field) {
    // The field is disabled first, so the palette that PaintReadOnly sets for the Disabled group
    // is the one in use.
    field->setEnabled(false);
    PaintReadOnly(field, kSilver);
}

} // namespace

TFM_BidJungBo::TFM_BidJungBo(std::string dataDir, QWidget* parent) : QDialog(parent), dataDir_(std::move(dataDir)) {
    SetUpDialog(this, QStringLiteral("공사정보"));
    setFixedSize(kClientWidth, kClientHeight);

    // Widths follow the longest text each field takes (a Hangul character is 12 px wide).
    C_EDT_DES = NewTextField(this, "C_EDT_DES", QStringLiteral("공 사 명:"), 14, 224, 50, true);
    C_EDT_MTNO = NewTextField(this, "C_EDT_MTNO", QStringLiteral("관리번호:"), 42, 72, 10, true);
    C_EDT_CDNO = NewTextField(this, "C_EDT_CDNO", QStringLiteral("코드번호:"), 70, 72, 10, true);
    C_EDT_COMP = NewTextField(this, "C_EDT_COMP", QStringLiteral("회 사 명:"), 98, 132, 20, true);
    C_EDT_CONA = NewTextField(this, "C_EDT_CONA", QStringLiteral("대 표 자:"), 126, 72, 10, true);

    C_NED_IPMT = new TNumberEdit(this);
    C_NED_IPMT->setObjectName(QStringLiteral("C_NED_IPMT"));
    C_NED_IPMT->SetIsComa(true);
    C_NED_IPMT->SetDigits(0);
    C_NED_IPMT->SetMax(999999999999.0);
    C_NED_IPMT->SetMin(-999999999999.0001);
    C_NED_IPMT->setGeometry(kFieldX, 154, 132, kRowHeight);
    NewLabel(this, QStringLiteral("입찰총액"), 154)->setBuddy(C_NED_IPMT);
    // The total is shown disabled; C_Bbt_OkClick writes its Value() back unchanged.
    MakeReadOnly(C_NED_IPMT);

    NewBevelLine(this)->setGeometry(kLabelX, 186, kClientWidth - 2 * kLabelX, 2);

    C_EDT_AUTH = NewTextField(this, "C_EDT_AUTH", QStringLiteral("수요기관:"), 198, 224, 30, false);
    C_EDT_Name = NewTextField(this, "C_EDT_Name", QStringLiteral("담 당 자:"), 226, 224, 30, false);
    C_EDT_Tel = NewTextField(this, "C_EDT_Tel", QStringLiteral("연 락 처:"), 254, 224, 30, false);
    // These three were already created disabled; this only gives them the read-only colours.
    for (QLineEdit* e : {C_EDT_AUTH, C_EDT_Name, C_EDT_Tel})
        MakeReadOnly(e);

    NewBevelLine(this)->setGeometry(kLabelX, 294, kClientWidth - 2 * kLabelX, 2);
    const OkCancelButtons buttons = NewOkCancel(this);
    C_Bbt_Ok = buttons.ok;
    C_Bbt_Cancel = buttons.cancel;
    C_Bbt_Ok->setGeometry(148, 310, 75, 27);
    C_Bbt_Cancel->setGeometry(233, 310, 75, 27);

    // The disabled widgets are in the chain too, but a disabled widget takes no focus, so Tab runs
    // through the five editable fields and the two buttons.
    QWidget* order[] = {C_EDT_DES, C_EDT_MTNO, C_EDT_CDNO, C_EDT_COMP, C_EDT_CONA, C_NED_IPMT,
                        C_Bbt_Ok,  C_Bbt_Cancel, C_EDT_AUTH, C_EDT_Name, C_EDT_Tel};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The fields and the total move on Enter, Down and Up and close on Escape; the buttons do not.
    auto* nav = new NavKeyFilter(this);
    // The total is watched as well, although it is disabled while the dialog is in use.
    for (QWidget* w : {static_cast<QWidget*>(C_EDT_DES), static_cast<QWidget*>(C_EDT_MTNO),
                       static_cast<QWidget*>(C_EDT_CDNO), static_cast<QWidget*>(C_EDT_COMP),
                       static_cast<QWidget*>(C_EDT_CONA), static_cast<QWidget*>(C_NED_IPMT)})
        nav->Watch(w);
    // The buttons get their own filter: Enter presses them, and Escape is swallowed so it does not
    // close the dialog.
    auto* buttonKeys = new ButtonKeys(this);
    C_Bbt_Ok->installEventFilter(buttonKeys);
    C_Bbt_Cancel->installEventFilter(buttonKeys);

    connect(C_Bbt_Ok, &QPushButton::clicked, this, &TFM_BidJungBo::C_Bbt_OkClick);
    connect(C_Bbt_Cancel, &QPushButton::clicked, this, &TFM_BidJungBo::reject);
}

// Indexes 0–4 are the editable fields and 5–7 the read-only ones, in the same order as kInfoTexts.
std::array<QLineEdit*, TFM_BidJungBo::kTextFields> TFM_BidJungBo::TextFields() const {
    return {C_EDT_DES, C_EDT_MTNO, C_EDT_CDNO, C_EDT_COMP, C_EDT_CONA, C_EDT_AUTH, C_EDT_Name, C_EDT_Tel};
}

namespace {

// The text members of ProjectInfo in the order of TextFields().
const std::array<std::string ProjectInfo::*, 8> kInfoTexts = {&ProjectInfo::desc, &ProjectInfo::mtno, &ProjectInfo::cdno,
                                                        &ProjectInfo::comp, &ProjectInfo::cona, &ProjectInfo::auth,
                                                        &ProjectInfo::name, &ProjectInfo::tel};

} // namespace

void TFM_BidJungBo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // filled_ stops a second non-spontaneous show from overwriting entries the bidder has already
    // made.
    if (!event->spontaneous() && !filled_) {
        filled_ = true;
        FormShow();
        CentreOnScreen(this);
    }
}

void TFM_BidJungBo::FormShow() {
    const ProjectInfo info = ReadProjectInfo(dataDir_ + "/BID.MEM");
    const auto fields = TextFields();
    for (int i = 0; i < kTextFields; ++i) {
        // The raw bytes are kept next to their decoded text, so FieldBytes can tell whether the
        // bidder changed the field.
        readBytes_[i] = info.*kInfoTexts[i];
        shown_[i] = FromCp949(readBytes_[i]);
        Cp949LimitValidator::SetText(fields[i], shown_[i]);
        // Moving the cursor to the start shows the beginning of a text that is wider than its
        // field.
        fields[i]->setCursorPosition(0);
    }
    C_NED_IPMT->SetValue(info.total);
    C_EDT_DES->setFocus(Qt::OtherFocusReason);
}

std::string TFM_BidJungBo::FieldBytes(int i) const {
    const QString text = TextFields()[i]->text();
    if (text == shown_[i])
        return readBytes_[i];
    QString kept = text;
    kept.remove(QChar(0xFFFD)); // marks bytes of the file that were not valid text
    return Utf8ToCp949(kept.toStdString());
}

void TFM_BidJungBo::C_Bbt_OkClick() {
    // The info is built locally; saved_, and with it WorkName() and CompanyName(), changes only
    // after a successful save.
    ProjectInfo info;
    try {
        for (int i = 0; i < kTextFields; ++i)
            info.*kInfoTexts[i] = FieldBytes(i);
        // The total is saved as read, since its field cannot be edited.
        info.total = C_NED_IPMT->Value();
        if (!SaveProjectInfo(dataDir_, info))
            return; // the message is shown; the entries stay for another try
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
        return;
    }
    saved_ = info;
    // It is emitted before accept(), with the texts decoded from the bytes that were written.
    emit ProjectInfoSaved(FromCp949(info.desc), FromCp949(info.comp));
    accept();
}

} // namespace zel
