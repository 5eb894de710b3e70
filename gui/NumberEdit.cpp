#include "gui/NumberEdit.h"

#include "base/message.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zel {

const QString TNumberEdit::kNoText = QStringLiteral("[No Text]");

// Judges every change of the text that did not come through the key filter: paste, drop,
// middle-click and any key the line edit handles itself. Removing characters always stands, as
// Backspace does; a pasted number loses the blanks, line ends and won sign a spreadsheet cell
// carries around it; anything else must leave a number text within the range, or the change is
// undone (and the box beeps).
class TNumberEdit::Validator : public QValidator {
public:
    explicit Validator(TNumberEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        if (edit_->typing_)
            return Acceptable;
        const std::optional<PastedNumber> pasted =
            PasteIntoNumberEdit(edit_->lastText_.toStdU16String(), input.toStdU16String(), pos, edit_->settings_);
        if (!pasted)
            return Invalid;
        if (pasted->text != input.toStdU16String()) {
            input = QString::fromStdU16String(pasted->text);
            pos = pasted->cursor;
        }
        return Acceptable;
    }

private:
    TNumberEdit* edit_;
};

namespace {

// Focus changes between the controls of a window rewrite the text; a popup menu or another window
// (a message box) taking the focus for a moment does not.
bool MovesBetweenControls(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { lastText_ = text; });
    setValidator(new Validator(this));
    connect(this, &QLineEdit::inputRejected, this, [] { Beep(); });
    SetValue(0);
}

void TNumberEdit::SetIsComa(bool isComa) {
    settings_.isComa = isComa;
    SetValue(Value());
}

void TNumberEdit::SetDigits(int digits) {
    settings_.digits = std::clamp(digits, 0, kNumberEditMaxDigits);
    SetValue(Value());
}

double TNumberEdit::Value() const {
    double value = ParseNumberEditText(text().toStdU16String());
    return std::clamp(value, settings_.min, std::max(settings_.min, settings_.max));
}

void TNumberEdit::SetValue(double value) {
    if (std::isnan(value))
        value = 0;
    if (value > settings_.max) {
        ShowError();
        value = settings_.max;
    }
    if (value < settings_.min) {
        ShowError();
        value = settings_.min;
    }
    setText(QString::fromStdString(FormatNumberEditValue(value, settings_.isComa, settings_.digits)));
}

void TNumberEdit::SetMin(double min) {
    if (min > settings_.max) {
        ShowMessage(MsgKind::Plain, "Min-Value has to be less than or equal to Max-Value !");
        min = settings_.max;
    }
    settings_.min = min;
    SetValue(Value());
}

void TNumberEdit::SetMax(double max) {
    if (max < settings_.min) {
        ShowMessage(MsgKind::Plain, "Max-Value has to be greater than or equal to Min-Value !");
        max = settings_.min;
    }
    settings_.max = max;
    SetValue(Value());
}

bool TNumberEdit::HasErrorMessage() const { return errorMessage_ != kNoText && !errorMessage_.isEmpty(); }

void TNumberEdit::ShowError() const {
    if (HasErrorMessage())
        ShowMessage(MsgKind::Plain, errorMessage_.toStdString());
}

void TNumberEdit::RewriteFromValue() {
    setText(QString::fromStdString(FormatNumberEditValue(Value(), settings_.isComa, settings_.digits)));
}

void TNumberEdit::TypeChar(char32_t key) {
    if (isReadOnly() && key != U'\r')
        return; // shown, not entered: only Enter moves on
    int start = hasSelectedText() ? selectionStart() : cursorPosition();
    int length = hasSelectedText() ? selectionLength() : 0;
    NumberKeyResult r = FilterNumberKey(text().toStdU16String(), start, length, key, settings_);
    switch (r.action) {
    case NumberKeyAction::Pass:
        break;
    case NumberKeyAction::Refuse:
        if (r.showError && HasErrorMessage())
            ShowError();
        else if (r.beep)
            Beep();
        break;
    case NumberKeyAction::NextControl:
        focusNextChild();
        break;
    case NumberKeyAction::Insert:
        typing_ = true;
        insert(QString(QChar(static_cast<char16_t>(key))));
        typing_ = false;
        break;
    case NumberKeyAction::Replace:
        if (r.showError)
            ShowError();
        setText(QString::fromStdU16String(r.text));
        setSelection(r.selStart, r.selLength);
        break;
    }
}

void TNumberEdit::TypeText(const QString& text) {
    entered_ = true;
    // Typed before the focus arrives (a dialog being shown): the focus arriving must not select
    // what was typed, or the next key would replace it.
    typedAhead_ = !hasFocus();
    selectAll();
    for (char32_t c : text.toUcs4())
        TypeChar(c);
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        TypeChar(U'\r');
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 0x7f;
    if (!printable || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        // Editing and shortcut keys (Backspace, Delete, arrows, Ctrl+V ...) work as usual; what
        // they change is judged by the validator.
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (char32_t c : text.toUcs4())
        TypeChar(c);
    event->accept();
}

// Text from an input method (Hangul above all) arrives here instead of as key presses. What is
// being composed is never shown; what is committed goes through the key filter one character at
// a time, exactly as if typed.
void TNumberEdit::inputMethodEvent(QInputMethodEvent* event) {
    for (char32_t c : event->commitString().toUcs4())
        TypeChar(c);
    event->accept();
}

// The first focus of a dialog just shown arrives with the window's activation, so an entry is any
// focus-in while the box is not entered; it stays entered while a popup or another window has the
// focus for a while and comes back.
void TNumberEdit::focusInEvent(QFocusEvent* event) {
    if (!entered_) {
        entered_ = true;
        RewriteFromValue();
        selectAll();
    }
    const int cursor = cursorPosition();
    QLineEdit::focusInEvent(event);
    if (typedAhead_) {
        typedAhead_ = false;
        deselect();
        setCursorPosition(cursor);
    }
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
    typedAhead_ = false;
    if (MovesBetweenControls(event->reason())) {
        entered_ = false;
        RewriteFromValue();
    }
    QLineEdit::focusOutEvent(event);
}

} // namespace zel
