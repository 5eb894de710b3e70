// The look shared by the program's small modal dialogs: fixed size, centred on the screen, the
// forms' font, and a bevel line above the "확인" / "취소" buttons.
#pragma once

#include <QString>

class QDialog;
class QFrame;
class QPushButton;
class QWidget;

namespace zel {

// Caption, the font "굴림체" 12 px, no help button; a tool window when toolWindow (small title
// bar), otherwise an ordinary fixed dialog border.
void SetUpDialog(QDialog* dialog, const QString& caption, bool toolWindow = false);

// Moves window to the middle of the screen it is on (the primary one before it is shown).
void CentreOnScreen(QWidget* window);

// A sunken horizontal line, as a bevel between fields and buttons.
QFrame* NewBevelLine(QWidget* parent);

// "확인" and "취소" push buttons, named objectName ok / cancel. They never act as the dialog's
// default button: Enter in a field moves to the next field, and Enter on a button presses it.
struct OkCancelButtons {
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancelButtons NewOkCancel(QWidget* parent, const char* okName = "C_Bbt_Ok",
                            const char* cancelName = "C_Bbt_Cancel");

} // namespace zel
