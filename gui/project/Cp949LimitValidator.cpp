#include "gui/project/Cp949LimitValidator.h"

#include "data/code_page.h"

#include <QLineEdit>

#include <stdexcept>

namespace zel {

Cp949LimitValidator* Cp949LimitValidator::Attach(QLineEdit* edit, int maxBytes) {
    auto* validator = new Cp949LimitValidator(edit, maxBytes);
    edit->setValidator(validator);
    return validator;
}

Cp949LimitValidator::Cp949LimitValidator(QLineEdit* edit, int maxBytes)
    : QValidator(edit), maxBytes_(maxBytes), lastText_(edit->text()) {
    // The line edit judges a change before it announces it, so this still holds the old text
    // while the new one is judged.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { lastText_ = text; });
}

void Cp949LimitValidator::SetText(QLineEdit* edit, const QString& text) {
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

int Cp949LimitValidator::ByteLength(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(0xFFFD))
            continue;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return -1;
        kept.append(c);
    }
    try {
        return static_cast<int>(Utf8ToCp949(kept.toStdString()).size());
    } catch (const std::invalid_argument&) {
        return -1;
    }
}

QValidator::State Cp949LimitValidator::validate(QString& input, int&) const {
    const int length = ByteLength(input);
    if (length < 0)
        return Invalid;
    if (length <= maxBytes_)
        return Acceptable;
    // A text that came from the file longer than the limit may still be shortened.
    const int before = ByteLength(lastText_);
    return before >= 0 && length <= before ? Acceptable : Invalid;
}

} // namespace zel
