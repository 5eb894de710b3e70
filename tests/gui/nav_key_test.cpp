// Dialog keys: the code NavKey gives for each key on each kind of control, with what it does to a
// combo box or a button, and a dialog in which Enter, Down and Up move the focus and Escape cancels.
#include "gui/NumberEdit.h"
#include "gui/gui_setup.h"
#include "gui/nav_key.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace zel;

namespace {

// The control kinds a row can name. DroppedCombo resolves to the same combo box as Combo, but it
// makes Codes open that combo's list before NavKey is called.
enum Control { LineEdit, NumberEdit, Combo, DroppedCombo, Button };

// A shown dialog with one control of each kind. Any of them can be handed to NavKey, and
// afterwards the combo's list state, the combo's index and the button's click count can be
// checked. Every widget is parented to the dialog, so the dialog deletes them all.
struct Panel {
    QDialog dialog;
    QLineEdit* line = new QLineEdit(&dialog);
    TNumberEdit* number = new TNumberEdit(&dialog);
    QComboBox* combo = new QComboBox(&dialog);
    QPushButton* button = new QPushButton(QStringLiteral("확인"), &dialog);
    // Counts the button's clicked signals. Every row expects 0 here except "del clicks button",
    // which expects exactly 1.
    int clicks = 0;

    Panel() {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{line, number, combo, button})
            layout->addWidget(w);
        combo->addItems({QStringLiteral("가"), QStringLiteral("나")});
        // Starting at index 1 lets rows tell the cases apart: an expected index of 1 means the
        // combo was left alone, and -1 means it was cleared.
        combo->setCurrentIndex(1);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // The dialog must be shown for the combo's popup to open at all, since Dropped reads the
        // popup view's visibility.
        dialog.show();
    }

    // Maps a Control to its widget, with Combo and DroppedCombo giving the same box. The trailing
    // nullptr is reached only for a value outside the enum.
    QWidget* Get(Control c) {
        switch (c) {
        case LineEdit: return line;
        case NumberEdit: return number;
        case Combo:
        case DroppedCombo: return combo;
        case Button: return button;
        }
        return nullptr;
    }
};

// Reports whether the combo's list is open, using the visibility of the combo's item view.
bool Dropped(QComboBox* combo) { return combo->view()->isVisible(); }

} // namespace

class NavKeyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void Codes_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("droppedAfter");
        QTest::addColumn<int>("comboIndexAfter");
        QTest::addColumn<int>("clicksAfter");
        // The modifiers are stored as int columns and turned back into Qt::KeyboardModifiers in
        // Codes.
        const int none = int(Qt::NoModifier), ctrl = int(Qt::ControlModifier);
        // control, key, modifiers -> code, list open after, combo index after, button clicks
        QTest::newRow("ctrl+pgdn on combo") << int(Combo) << int(Qt::Key_PageDown) << ctrl << 34 << false << 1 << 0;
        // This row sends the same key as the row above it but without Ctrl. On a closed combo the
        // expected result changes to 0, and the list is expected to open.
        QTest::newRow("pgdn opens combo") << int(Combo) << int(Qt::Key_PageDown) << none << 0 << true << 1 << 0;
        QTest::newRow("pgdn on edit") << int(LineEdit) << int(Qt::Key_PageDown) << none << 34 << false << 1 << 0;
        QTest::newRow("pgdn in open list") << int(DroppedCombo) << int(Qt::Key_PageDown) << none << 99 << true << 1 << 0;
        QTest::newRow("up") << int(LineEdit) << int(Qt::Key_Up) << none << 1 << false << 1 << 0;
        QTest::newRow("down") << int(Combo) << int(Qt::Key_Down) << none << 2 << false << 1 << 0;
        // Up and Down inside an open list are expected back unchanged, and the list stays open.
        QTest::newRow("up in open list") << int(DroppedCombo) << int(Qt::Key_Up) << none << int(Qt::Key_Up) << true << 1 << 0;
        QTest::newRow("down in open list") << int(DroppedCombo) << int(Qt::Key_Down) << none << int(Qt::Key_Down) << true
                                           << 1 << 0;
        QTest::newRow("enter on number edit") << int(NumberEdit) << int(Qt::Key_Return) << none << 0 << false << 1 << 0;
        QTest::newRow("keypad enter on number edit") << int(NumberEdit) << int(Qt::Key_Enter) << none << 0 << false << 1
                                                     << 0;
        QTest::newRow("enter on edit") << int(LineEdit) << int(Qt::Key_Return) << none << 2 << false << 1 << 0;
        QTest::newRow("enter in open list") << int(DroppedCombo) << int(Qt::Key_Return) << none << 2 << true << 1 << 0;
        // With the list open, Escape and Delete are both expected to return 0 and close the list.
        QTest::newRow("esc closes list") << int(DroppedCombo) << int(Qt::Key_Escape) << none << 0 << false << 1 << 0;
        QTest::newRow("del closes list") << int(DroppedCombo) << int(Qt::Key_Delete) << none << 0 << false << 1 << 0;
        QTest::newRow("esc") << int(NumberEdit) << int(Qt::Key_Escape) << none << 27 << false << 1 << 0;
        // Delete on a closed combo returns 0 and leaves it with no current item (index -1).
        QTest::newRow("del clears combo") << int(Combo) << int(Qt::Key_Delete) << none << 0 << false << -1 << 0;
        // Delete on the button returns 46, keeps the key and clicks the button once.
        QTest::newRow("del clicks button") << int(Button) << int(Qt::Key_Delete) << none << 46 << false << 1 << 1;
        QTest::newRow("del on edit") << int(LineEdit) << int(Qt::Key_Delete) << none << 46 << false << 1 << 0;
        QTest::newRow("other key") << int(LineEdit) << int(Qt::Key_A) << none << int(Qt::Key_A) << false << 1 << 0;
        QTest::newRow("tab") << int(Button) << int(Qt::Key_Tab) << none << int(Qt::Key_Tab) << false << 1 << 0;
    }
    void Codes() {
        QFETCH(int, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        QFETCH(bool, droppedAfter);
        QFETCH(int, comboIndexAfter);
        QFETCH(int, clicksAfter);
        Panel p;
        // For DroppedCombo rows the list is opened and checked first, so that these rows cannot
        // silently test a closed combo.
        if (control == DroppedCombo) {
            p.combo->showPopup();
            QVERIFY(Dropped(p.combo));
        }
        // NavKey takes the key by reference, so k is a copy it may overwrite.
        int k = key;
        QCOMPARE(NavKey(p.Get(Control(control)), k, Qt::KeyboardModifiers(modifiers)), code);
        // The rows expect the key to be cleared to 0 only when the result is 0, 1, 2 or 27. For
        // example, "esc" returns 27, so k must end as 0, while "del on edit" returns 46, so k must
        // still be Qt::Key_Delete.
        const bool swallowed = code == 0 || code == 1 || code == 2 || code == 27;
        QCOMPARE(k, swallowed ? 0 : key);
        QCOMPARE(Dropped(p.combo), droppedAfter);
        QCOMPARE(p.combo->currentIndex(), comboIndexAfter);
        QCOMPARE(p.clicks, clicksAfter);
        // Any list left open is closed before the Panel is destroyed.
        p.combo->hidePopup();
    }

    // This test uses a real dialog with NavKeyFilter installed and sends real key clicks. The
    // disabled line edit sits between note and OK to show that focus moves pass over it in both
    // directions.
    void DialogMovesWithEnterUpDownAndCancelsWithEscape() {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* material = new TNumberEdit(&dialog);
        auto* labour = new TNumberEdit(&dialog);
        auto* note = new QLineEdit(&dialog);
        auto* disabled = new QLineEdit(&dialog);
        disabled->setEnabled(false);
        auto* ok = new QPushButton(QStringLiteral("확인"), &dialog);
        auto* cancel = new QPushButton(QStringLiteral("취소"), &dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{material, labour, note, disabled, ok, cancel})
            layout->addWidget(w);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        // The filter is installed before any key is sent, and the focus moves checked below are
        // the ones it is expected to make.
        NavKeyFilter::InstallOn(&dialog);
        // The spies count signals across both showings of the dialog. The final check therefore
        // sees accepted reach 1 while rejected stays at the 1 from the first part.
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);

        dialog.show();
        // The focus checks need the window to be active first; the same wait is repeated after the
        // dialog is shown again.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        material->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(material, QStringLiteral("1000"));
        QTest::keyClick(material, Qt::Key_Return);
        QVERIFY(labour->hasFocus());
        // The typed "1000" is expected to appear formatted with a thousands separator once Return
        // has moved focus away from the field.
        QCOMPARE(material->text(), QStringLiteral("1,000"));
        QTest::keyClick(labour, Qt::Key_Up);
        QVERIFY(material->hasFocus());
        QTest::keyClick(material, Qt::Key_Down);
        QVERIFY(labour->hasFocus());
        QTest::keyClick(labour, Qt::Key_Down);
        QVERIFY(note->hasFocus());
        QTest::keyClick(note, Qt::Key_Return); // skips the disabled field
        QVERIFY(ok->hasFocus());
        // Up from the OK button goes back to note, again passing over the disabled field.
        QTest::keyClick(ok, Qt::Key_Up);
        QVERIFY(note->hasFocus());
        // Escape from a line edit rejects the dialog and hides it, without emitting accepted.
        QTest::keyClick(note, Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!dialog.isVisible());

        // Enter on the focused OK button presses it.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        ok->setFocus(Qt::TabFocusReason);
        // Return on the focused OK button clicks it, and the clicked-to-accept connection then
        // emits accepted.
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
    }
};

QTEST_MAIN(NavKeyTest)
#include "nav_key_test.moc"
