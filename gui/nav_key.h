// One keyboard behaviour for every data-entry dialog: Enter and Down move to the next control, Up
// to the previous one, Escape closes the dialog as cancel, Page Down opens a combo box's list and
// Delete clears a combo box's choice.
//
// NavKey decides; a NavKeyFilter installed on the fields and buttons of a dialog acts on its
// answer.
#pragma once

#include <QObject>
#include <Qt>

class QWidget;

namespace zel {

// Codes NavKey answers with. Any other code passes the key on unchanged: 34 (Page Down), 46
// (Delete), 99 (Page Down in an open list) or, for keys the dialog does not handle, the Qt key
// itself.
inline constexpr int kNavSwallow = 0;  // the key is swallowed (it has been acted on)
inline constexpr int kNavPrevious = 1; // focus to the previous control in tab order
inline constexpr int kNavNext = 2;     // focus to the next control in tab order
inline constexpr int kNavClose = 27;   // close the dialog as cancel
inline constexpr int kNavPageDown = 34;
inline constexpr int kNavDelete = 46;
inline constexpr int kNavListPageDown = 99;

// The code for `key` (a Qt::Key) pressed on `control`, the focused control. Opens, closes or
// clears a combo box and clicks a button where the key asks for it. For the codes that swallow
// the key (0, 1, 2 and 27) key is set to 0.
int NavKey(QWidget* control, int& key, Qt::KeyboardModifiers shift);

// Moves the focus from `from` to the next (or previous) enabled, visible control of its window
// that takes the focus by Tab.
void MoveFocusFrom(QWidget* from, bool forward);

// Passes the key presses of the controls it watches through NavKey and acts on the code: 0
// swallows the key, 1 and 2 move the focus, 27 rejects the dialog (closes another window), any
// other code lets the control have the key. Enter on a button presses the button, as a focused
// button takes Enter before the dialog's keys; Enter on a numeric edit box is left to the box,
// which moves on by itself.
class NavKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit NavKeyFilter(QObject* parent = nullptr) : QObject(parent) {}

    void Watch(QWidget* control);
    // Watches every control of `window` that takes the focus by Tab; the filter is owned by it.
    static NavKeyFilter* InstallOn(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zel
