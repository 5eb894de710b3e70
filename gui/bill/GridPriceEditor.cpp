#include "gui/bill/GridPriceEditor.h"

#include "gui/bill/price_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>

#include <utility>

namespace zel {

namespace {

// Keys the field uses itself: they must reach it, never a shortcut of the window.
bool IsFieldKey(const QKeyEvent* k) {
    const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return mods == Qt::NoModifier;
    default:
        break;
    }
    for (QKeySequence::StandardKey editing :
         {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll})
        if (k->matches(editing)) return true;
    // A character typed without Ctrl, Alt or Meta (the field's key filter judges it).
    return mods == Qt::NoModifier && !k->text().isEmpty() && k->text().front().isPrint();
}

} // namespace

TGridPriceEditor::TGridPriceEditor(QWidget* parent, BookFn book, std::function<void()> drop)
    : TNumberEdit(parent), book_(std::move(book)), drop_(std::move(drop)) {
    setObjectName(QStringLiteral("C_NED_GridPrice"));
    SetUpPriceField(this);
    hide();
}

TGridPriceEditor::~TGridPriceEditor() {
    if (open_) qApp->removeEventFilter(this);
}

void TGridPriceEditor::Open(const QRect& cell, const QString& typed) {
    setGeometry(cell);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    TypeText(typed);
    if (!open_) {
        open_ = true;
        qApp->installEventFilter(this);
    }
}

void TGridPriceEditor::Close() {
    if (!open_) return;
    open_ = false; // first: hiding the field moves the focus away, which must book nothing
    qApp->removeEventFilter(this);
    hide();
}

bool TGridPriceEditor::Book(Move move) {
    if (booking_ || !open_) return !open_;
    booking_ = true;
    const bool booked = book_(move);
    booking_ = false;
    if (!booked && open_) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
    return booked;
}

void TGridPriceEditor::keyPressEvent(QKeyEvent* event) {
    event->accept(); // no key of the field ever reaches the grid underneath
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        Book(Move::NextItem);
        return;
    case Qt::Key_Backtab:
        Book(Move::Stay);
        return;
    case Qt::Key_Up:
        Book(Move::Up);
        return;
    case Qt::Key_Down:
        Book(Move::Down);
        return;
    case Qt::Key_Escape:
        drop_();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return;
    default:
        TNumberEdit::keyPressEvent(event);
        event->accept();
    }
}

bool TGridPriceEditor::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && open_) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (IsFieldKey(k)) {
            event->accept();
            return true;
        }
        // A command's key (F3, F8, Ctrl+P ...): the price is booked before the command runs; a
        // refused price keeps the key from running it.
        if (!Book(Move::Stay)) {
            event->accept();
            return true;
        }
        return false;
    }
    // Tab is the field's key, not a focus move.
    if (event->type() == QEvent::KeyPress && open_) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return TNumberEdit::event(event);
}

void TGridPriceEditor::focusOutEvent(QFocusEvent* event) {
    TNumberEdit::focusOutEvent(event);
    // A message box taking the focus for a moment is no reason to book.
    if (!open_ || booking_ || event->reason() == Qt::ActiveWindowFocusReason) return;
    if (!Book(Move::Stay)) {
        // Refused: the field stays for a correction once the focus change is done.
        QTimer::singleShot(0, this, [this] {
            if (open_) setFocus(Qt::OtherFocusReason);
        });
    }
}

bool TGridPriceEditor::eventFilter(QObject* watched, QEvent* event) {
    if (!open_ || booking_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w == this || isAncestorOf(w)) return false;
    // The field's own context menu (to paste) is not a reason to book.
    if (w->window()->windowType() == Qt::Popup) return false;
    // Anywhere else: the price is booked before the click or the wheel acts; refused, they are
    // swallowed and the field stays.
    return !Book(Move::Stay);
}

} // namespace zel
