#include "gui/QtMessagePresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace zel {

namespace {

QMessageBox::Icon IconOf(MsgKind kind, MsgButtons buttons) {
    switch (kind) {
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Warning: return QMessageBox::Warning;
    // A failed check warns; the same caption asking Yes/No (closing the program) asks.
    case MsgKind::Confirm: return buttons != MsgButtons::Ok ? QMessageBox::Question : QMessageBox::Warning;
    case MsgKind::Info: return QMessageBox::Information;
    case MsgKind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// The window the box belongs to: an open dialog first, then the active window.
QWidget* OwnerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

MsgAnswer QtMessagePresenter::Show(MsgKind kind, const std::string& text, MsgButtons buttons) {
    // The simple box carries the program's own name as its caption.
    QString caption = kind == MsgKind::Plain ? QApplication::applicationDisplayName()
                                             : QString::fromUtf8(MsgCaption(kind));
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    if (buttons == MsgButtons::YesNo)
        standard = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == MsgButtons::YesNoCancel)
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(IconOf(kind, buttons), caption, QString::fromUtf8(text.data(), qsizetype(text.size())), standard,
                    OwnerWindow());
    box.setTextFormat(Qt::PlainText); // texts from the bill must never be read as markup
    if (buttons != MsgButtons::Ok) {
        box.setDefaultButton(QMessageBox::Yes);
        // Escape answers the way that changes nothing: No to a question, Cancel where it is offered.
        box.setEscapeButton(buttons == MsgButtons::YesNo ? QMessageBox::No : QMessageBox::Cancel);
    }
    const int answer = box.exec();
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (answer == QMessageBox::Yes)
        return MsgAnswer::Yes;
    if (answer == QMessageBox::No)
        return MsgAnswer::No;
    // Closing the box otherwise is the escape answer.
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
}

void QtMessagePresenter::Beep() { QApplication::beep(); }

} // namespace zel
