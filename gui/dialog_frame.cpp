/*
 * Gives the small modal dialogs a shared frame. SetUpDialog sets the caption, the font and the
 * window flags, and CentreOnScreen places the window. NewBevelLine and NewOkCancel build the
 * separator and the button pair. Each helper only creates widgets or changes the one it is given.
 */
#include "gui/dialog_frame.h"

#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace zel {

void SetUpDialog(QDialog* dialog, const QString& caption, bool toolWindow) {
    dialog->setWindowTitle(caption);
    QFont font(QStringLiteral("굴림체"));
    font.setPixelSize(12);
    dialog->setFont(font);
    // With CustomizeWindowHint, Qt shows only the hints listed here, so the title bar holds a
    // title and a close box and nothing else.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (toolWindow)
        flags |= Qt::Tool;
    dialog->setWindowFlags(flags);
    dialog->setSizeGripEnabled(false);
}

void CentreOnScreen(QWidget* window) {
    // Before the window is shown, screen() may be null. The primary screen is used then, and with
    // no screen at all the window stays where it is.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // The frame is centred with its title bar included: a 400×300 frame on a 1920×1040 work area
    // at (0,0) moves to (760, 370).
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QFrame* NewBevelLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

OkCancelButtons NewOkCancel(QWidget* parent, const char* okName, const char* cancelName) {
    OkCancelButtons b{new QPushButton(QStringLiteral("확인"), parent), new QPushButton(QStringLiteral("취소"), parent)};
    b.ok->setObjectName(QString::fromLatin1(okName));
    b.cancel->setObjectName(QString::fromLatin1(cancelName));
    for (QPushButton* button : {b.ok, b.cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    return b;
}

} // namespace zel
