// TNumberEdit: the one-line box in which every dialog takes a number (unit prices, amounts, page
// numbers, copies, margins). It filters what is typed so that its text is always a plausible
// number within Min..Max with at most Digits decimals, shows it right-aligned (with thousands
// separators when IsComa), and hands out the number as Value. The rules live in number_filter.h;
// this class applies them to typed keys, input-method text and pasted or dropped text.
#pragma once

#include "base/number_filter.h"

#include <QLineEdit>
#include <QString>

namespace zel {

class TNumberEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool IsComa READ IsComa WRITE SetIsComa)
    Q_PROPERTY(int Digits READ Digits WRITE SetDigits)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(QString ErrorMessage READ ErrorMessage WRITE SetErrorMessage)
    Q_PROPERTY(QString FormatStr READ FormatStr WRITE SetFormatStr)

public:
    // The error message that means "show nothing".
    static const QString kNoText;

    explicit TNumberEdit(QWidget* parent = nullptr);

    bool IsComa() const { return settings_.isComa; }
    void SetIsComa(bool isComa);
    int Digits() const { return settings_.digits; }
    void SetDigits(int digits); // at most 18

    // The text read as a number, clamped to Min..Max without a message.
    double Value() const;
    // Clamped to Min..Max (showing ErrorMessage when a bound is crossed) and written formatted.
    void SetValue(double value);

    double Min() const { return settings_.min; }
    void SetMin(double min);
    double Max() const { return settings_.max; }
    void SetMax(double max);

    QString ErrorMessage() const { return errorMessage_; }
    void SetErrorMessage(const QString& message) { errorMessage_ = message; }
    // Kept for the dialogs that set it; the display does not depend on it.
    QString FormatStr() const { return formatStr_; }
    void SetFormatStr(const QString& format) { formatStr_ = format; }

    const NumberEditSettings& Settings() const { return settings_; }

    // Types text over the whole box, one character at a time through the key filter, as if the
    // user had entered the box and typed it: an entry begun elsewhere (a digit typed on the bill
    // grid) goes on here. The box counts as entered, so the focus arriving afterwards does not
    // select the text again.
    void TypeText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Validator;

    void TypeChar(char32_t key);
    bool HasErrorMessage() const;
    void ShowError() const;
    void RewriteFromValue();

    NumberEditSettings settings_;
    QString errorMessage_ = kNoText;
    QString formatStr_ = QStringLiteral("%12.0n");
    QString lastText_;    // the text as it stood before the change being validated
    bool typing_ = false; // a character the key filter accepted is being inserted
    bool typedAhead_ = false; // TypeText ran before the focus came: keep the caret where it is
    bool entered_ = false; // the focus came in from another control and has not left to one
};

} // namespace zel
