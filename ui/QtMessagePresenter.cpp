#include "ui/QtMessagePresenter.h"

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
    case MsgKind::Confirm: return buttons == MsgButtons::YesNo ? QMessageBox::Question : QMessageBox::Warning;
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
    QMessageBox box(IconOf(kind, buttons), caption, QString::fromUtf8(text.data(), qsizetype(text.size())),
                    buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    OwnerWindow());
    box.setTextFormat(Qt::PlainText); // texts from the bill must never be read as markup
    if (buttons == MsgButtons::YesNo) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    int answer = box.exec();
    if (buttons == MsgButtons::YesNo)
        return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    return MsgAnswer::Ok;
}

void QtMessagePresenter::Beep() { QApplication::beep(); }

} // namespace zel
