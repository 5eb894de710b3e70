// Keeps a line edit's text within a length counted in CP949 bytes, the way the bid files count:
// an ASCII character is one byte, a Korean character two. Input that would pass the limit is
// refused whole as it is typed, pasted or committed by an input method; nothing is cut.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace zel {

class Cp949LimitValidator : public QValidator {
    Q_OBJECT
public:
    // Installs a validator of maxBytes on edit (owned by it).
    static Cp949LimitValidator* Attach(QLineEdit* edit, int maxBytes);

    State validate(QString& input, int& pos) const override;

    // Puts text into edit whatever its length (a text read from a file), so that it can then be
    // shortened but not lengthened. A line edit remembers a programmatic text judged invalid and
    // would then let the next typed change through unjudged.
    static void SetText(QLineEdit* edit, const QString& text);

    // The CP949 length of text, or -1 when it holds a character that has no CP949 code or a
    // control character. U+FFFD (the mark of bytes that were not valid text when the file was
    // read) counts nothing: it is never written back.
    static int ByteLength(const QString& text);

private:
    Cp949LimitValidator(QLineEdit* edit, int maxBytes);

    int maxBytes_;
    QString lastText_; // the text before the change being judged
};

} // namespace zel
