/*
 * NavKey turns a key pressed on a control into a navigation code. It opens, closes or clears combo
 * boxes and clicks buttons itself, and zeroes the key for codes that consume it. NavKeyFilter
 * calls NavKey from an event filter on each watched control and acts on the code. MoveFocusFrom
 * walks the focus chain to the next control that can take the focus.
 */
#include "gui/nav_key.h"

#include "gui/NumberEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace zel {

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A list counts as open only while its view is visible; a null combo gives false.
bool ListOpen(QComboBox* combo) { return combo && combo->view() && combo->view()->isVisible(); }

} // namespace

int NavKey(QWidget* control, int& key, Qt::KeyboardModifiers shift) {
    auto* combo = qobject_cast<QComboBox*>(control);
    const bool dropped = ListOpen(combo);
    int code = key;
    switch (key) {
    case Qt::Key_PageDown:
        // Ctrl+Page Down always gives the page-down code, even when a list is open.
        if (shift & Qt::ControlModifier) {
            code = kNavPageDown;
        } else if (dropped) {
            code = kNavListPageDown;
        } else if (combo) {
            combo->showPopup();
            code = kNavSwallow;
        } else {
            code = kNavPageDown;
        }
        break;
    case Qt::Key_Up:
        // While a list is open, Up and Down keep their own key, so they move within the list.
        code = dropped ? key : kNavPrevious;
        break;
    case Qt::Key_Down:
        code = dropped ? key : kNavNext;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a TNumberEdit with no open list gives 0, which the filter lets through to the
        // box; everywhere else Enter moves on.
        code = !dropped && qobject_cast<TNumberEdit*>(control) ? kNavSwallow : kNavNext;
        break;
    case Qt::Key_Escape:
        if (dropped) {
            combo->hidePopup();
            code = kNavSwallow;
        } else {
            code = kNavClose;
        }
        break;
    case Qt::Key_Delete:
        if (dropped) {
            combo->hidePopup();
            code = kNavSwallow;
        } else if (combo) {
            // No item chosen; the dialog hears of it through the combo box's change signal.
            combo->setCurrentIndex(-1);
            code = kNavSwallow;
        } else {
            // Delete on a button clicks it, and code 46 still lets the key pass on to the button.
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->click();
            code = kNavDelete;
        }
        break;
    default:
        break;
    }
    // For example, Down on a line edit gives code 2 and key becomes 0.
    if (code == kNavSwallow || code == kNavPrevious || code == kNavNext || code == kNavClose)
        key = 0;
    return code;
}

void MoveFocusFrom(QWidget* from, bool forward) {
    QWidget* window = from->window();
    QWidget* w = from;
    for (;;) {
        // The walk stops at a null widget or on coming back round to `from`; in either case the
        // focus stays where it is.
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (w->window() == window && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void NavKeyFilter::Watch(QWidget* control) { control->installEventFilter(this); }

NavKeyFilter* NavKeyFilter::InstallOn(QWidget* window) {
    auto* filter = new NavKeyFilter(window);
    // Only controls that exist now are watched; a control added later needs its own Watch call.
    for (QWidget* w : window->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            filter->Watch(w);
    return filter;
}

bool NavKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* control = static_cast<QWidget*>(watched);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = keyEvent->key();
    // A focused button takes Enter as a click before NavKey runs, since NavKey would otherwise
    // move the focus to the next control.
    if (IsEnter(key)) {
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->click();
            return true;
        }
    }
    const int code = NavKey(control, key, keyEvent->modifiers());
    switch (code) {
    case kNavSwallow:
        // The numeric edit box moves on by itself on Enter.
        return !(IsEnter(keyEvent->key()) && qobject_cast<TNumberEdit*>(control));
    case kNavPrevious:
    case kNavNext:
        MoveFocusFrom(control, code == kNavNext);
        return true;
    case kNavClose:
        // A dialog is rejected so that exec reports a cancel; any other window is simply closed.
        if (auto* dialog = qobject_cast<QDialog*>(control->window()))
            dialog->reject();
        else
            control->window()->close();
        return true;
    default:
        return false;
    }
}

} // namespace zel
