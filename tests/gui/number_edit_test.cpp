// The numeric edit box as a widget: value reading and writing with its messages, formatting on
// focus changes, Enter moving on, and Hangul, input-method and pasted text kept out.
#include "gui/NumberEdit.h"
#include "gui/gui_setup.h"
#include "tests/support/message_recorder.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace zel;

namespace {

// A dialog with two money fields (as the price dialogs set them up) and a count field.
struct Form {
    QDialog dialog;
    TNumberEdit* first;
    TNumberEdit* second;
    TNumberEdit* count;

    Form() {
        auto* layout = new QVBoxLayout(&dialog);
        first = new TNumberEdit(&dialog);
        second = new TNumberEdit(&dialog);
        count = new TNumberEdit(&dialog);
        for (TNumberEdit* e : {first, second}) {
            e->SetIsComa(true);
            e->SetDigits(0);
            e->SetMin(-999999999999.0001);
            e->SetMax(999999999999.0);
            e->SetFormatStr(QStringLiteral("%12.0n"));
        }
        for (TNumberEdit* e : {first, second, count})
            layout->addWidget(e);
        dialog.show();
        dialog.activateWindow();
    }
};

QStringList Texts(const test::MessageRecorder& recorder) {
    QStringList out;
    for (const auto& m : recorder.messages)
        out << QString::fromStdString(m.text);
    return out;
}

} // namespace

class NumberEditTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void Defaults() {
        TNumberEdit e;
        QVERIFY(e.IsComa());
        QCOMPARE(e.Digits(), 0);
        QCOMPARE(e.Min(), 0.0);
        QCOMPARE(e.Max(), 999999999999.0);
        QCOMPARE(e.ErrorMessage(), QStringLiteral("[No Text]"));
        QCOMPARE(e.FormatStr(), QStringLiteral("%12.0n"));
        QCOMPARE(e.text(), QStringLiteral("0"));
        QVERIFY(e.alignment() & Qt::AlignRight);
    }

    void ReadingValue() {
        test::MessageRecorder recorder;
        TNumberEdit e;
        e.SetErrorMessage(QStringLiteral("범위 초과"));
        e.SetMax(1000);
        e.setText(QStringLiteral("1,234"));
        QCOMPARE(e.Value(), 1000.0); // clamped silently
        QCOMPARE(e.text(), QStringLiteral("1,234"));
        e.SetMax(500); // writes the value again, clamped to the new bound without a message
        QCOMPARE(e.text(), QStringLiteral("500"));
        e.SetMax(999999999999.0);
        QVERIFY(recorder.messages.empty());
        e.setText(QStringLiteral("1,234"));
        QCOMPARE(e.Value(), 1234.0);
        e.setText(QStringLiteral("-"));
        QCOMPARE(e.Value(), 0.0);
        e.setText(QString());
        QCOMPARE(e.Value(), 0.0);
        e.SetMin(5);
        e.setText(QString());
        QCOMPARE(e.Value(), 5.0); // 0 is below Min
    }

    void WritingValueClampsWithTheErrorMessage() {
        test::MessageRecorder recorder;
        TNumberEdit e;
        e.SetValue(1e13);
        QCOMPARE(e.text(), QStringLiteral("999,999,999,999"));
        QVERIFY(recorder.messages.empty()); // "[No Text]" shows nothing
        e.SetErrorMessage(QStringLiteral("금액 범위를 벗어났습니다."));
        e.SetValue(-5);
        QCOMPARE(e.text(), QStringLiteral("0"));
        QCOMPARE(Texts(recorder), QStringList{QStringLiteral("금액 범위를 벗어났습니다.")});
        QCOMPARE(recorder.messages[0].kind, MsgKind::Plain);
        e.SetDigits(2);
        e.SetValue(1234567.891);
        QCOMPARE(e.text(), QStringLiteral("1,234,567.89"));
        e.SetDigits(30);
        QCOMPARE(e.Digits(), 18);
        e.SetDigits(0);
        QCOMPARE(e.text(), QStringLiteral("1,234,568"));
        e.SetIsComa(false); // plain notation keeps every decimal of the value
        e.SetValue(1234567.891);
        QCOMPARE(e.text(), QStringLiteral("1234567.891"));
    }

    void CrossedBoundsAreRefusedWithAMessage() {
        test::MessageRecorder recorder;
        TNumberEdit e;
        e.SetValue(500);
        e.SetMax(-1); // below Min 0
        QCOMPARE(e.Max(), 0.0);
        QCOMPARE(e.text(), QStringLiteral("0"));
        e.SetMax(100);
        e.SetMin(200); // above Max 100
        QCOMPARE(e.Min(), 100.0);
        QCOMPARE(e.text(), QStringLiteral("100"));
        QCOMPARE(Texts(recorder), (QStringList{QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"),
                                               QStringLiteral("Min-Value has to be less than or equal to Max-Value !")}));
        for (const auto& m : recorder.messages)
            QCOMPARE(m.kind, MsgKind::Plain);
    }

    void TypingIsNotFormattedUntilTheFocusMoves() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        f.first->setFocus(Qt::TabFocusReason);
        QVERIFY(f.first->hasFocus());
        QCOMPARE(f.first->selectedText(), QStringLiteral("0")); // selected whole on entry
        QTest::keyClicks(f.first, QStringLiteral("1234567"));
        QCOMPARE(f.first->text(), QStringLiteral("1234567"));
        QTest::keyClick(f.first, Qt::Key_Backspace);
        QCOMPARE(f.first->text(), QStringLiteral("123456"));
        QTest::keyClick(f.first, Qt::Key_Return); // Enter moves on and formats the field left
        QVERIFY(f.second->hasFocus());
        QCOMPARE(f.first->text(), QStringLiteral("123,456"));
        QCOMPARE(f.first->Value(), 123456.0);
        // Entering a field rewrites its text from its value and selects it whole.
        f.first->setText(QStringLiteral("0001234"));
        f.first->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(f.first->text(), QStringLiteral("1,234"));
        QCOMPARE(f.first->selectedText(), QStringLiteral("1,234"));
        QTest::keyClicks(f.first, QStringLiteral("-5")); // typing over the selection replaces it
        QCOMPARE(f.first->text(), QStringLiteral("-5"));
    }

    // A thirteenth digit is refused with a beep (or the box's message when it has one), and the
    // twelve typed stay; only a "-" over the whole text starts a new number.
    void ADigitTooManyIsRefusedAndTheTextKept() {
        test::MessageRecorder recorder;
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        f.first->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(f.first, QStringLiteral("1234567890123"));
        QCOMPARE(f.first->text(), QStringLiteral("123456789012"));
        QCOMPARE(recorder.beeps, 1);
        QVERIFY(recorder.messages.empty());
        QTest::keyClick(f.first, Qt::Key_Home);
        QTest::keyClick(f.first, Qt::Key_Minus);
        QTest::keyClick(f.first, Qt::Key_9); // the thirteenth digit of a negative amount
        QCOMPARE(f.first->text(), QStringLiteral("-123456789012"));
        QCOMPARE(recorder.beeps, 2);
        f.first->SetErrorMessage(QStringLiteral("범위 초과"));
        QTest::keyClick(f.first, Qt::Key_End);
        QTest::keyClick(f.first, Qt::Key_5);
        QCOMPARE(f.first->text(), QStringLiteral("-123456789012"));
        QCOMPARE(Texts(recorder), QStringList{QStringLiteral("범위 초과")});
        QCOMPARE(recorder.beeps, 2);
        f.first->selectAll();
        QTest::keyClick(f.first, Qt::Key_Minus); // a "-" over the whole text
        QCOMPARE(f.first->text(), QStringLiteral("-0"));
        QCOMPARE(f.first->selectedText(), QStringLiteral("0"));
        QTest::keyClick(f.first, Qt::Key_7);
        QCOMPARE(f.first->text(), QStringLiteral("-7"));
        // A count refuses "-" and "." outright, silently.
        f.count->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(f.count, QStringLiteral("-.3"));
        QCOMPARE(f.count->text(), QStringLiteral("3"));
        QCOMPARE(recorder.beeps, 2);
    }

    void HangulAndInputMethodTextNeverEnter() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        f.first->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(f.first, QStringLiteral("12"));
        QTest::sendKeyEvent(QTest::Click, f.first, Qt::Key_unknown, QStringLiteral("가"), {});
        QTest::keyClick(f.first, Qt::Key_A);
        QCOMPARE(f.first->text(), QStringLiteral("12"));

        QInputMethodEvent composing(QStringLiteral("ㄱ"), {});
        QApplication::sendEvent(f.first, &composing);
        QCOMPARE(f.first->text(), QStringLiteral("12"));
        QInputMethodEvent hangul;
        hangul.setCommitString(QStringLiteral("가나"));
        QApplication::sendEvent(f.first, &hangul);
        QCOMPARE(f.first->text(), QStringLiteral("12"));
        // Digits an input method commits are typed like keys.
        QInputMethodEvent digits;
        digits.setCommitString(QStringLiteral("3x4"));
        QApplication::sendEvent(f.first, &digits);
        QCOMPARE(f.first->text(), QStringLiteral("1234"));
    }

    // A price copied from a spreadsheet cell arrives with its line end, tab, blanks or won sign:
    // those are dropped and the number stands; what is still no number is undone with a beep.
    void PasteIsJudgedOnTheResultingText() {
        test::MessageRecorder recorder;
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        f.first->setFocus(Qt::TabFocusReason);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("abc"));
        if (clipboard->text() != QStringLiteral("abc"))
            QSKIP("no clipboard on this platform");
        f.first->selectAll();
        f.first->paste();
        QCOMPARE(f.first->text(), QStringLiteral("0"));
        QCOMPARE(recorder.beeps, 1);
        clipboard->setText(QStringLiteral("1,000,000,000,000")); // above Max
        f.first->paste();
        QCOMPARE(f.first->text(), QStringLiteral("0"));
        clipboard->setText(QStringLiteral("가"));
        QTest::keyClick(f.first, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.first->text(), QStringLiteral("0"));
        QCOMPARE(recorder.beeps, 3);

        const std::pair<QString, QString> pasted[] = {
            {QStringLiteral("1234\n"), QStringLiteral("1234")},
            {QStringLiteral(" 1,234 "), QStringLiteral("1,234")},
            {QStringLiteral("\u20A91,234"), QStringLiteral("1,234")},
            {QStringLiteral("1234\t"), QStringLiteral("1234")},
            {QStringLiteral("1,234,567\r\n"), QStringLiteral("1,234,567")},
        };
        for (const auto& [clip, stands] : pasted) {
            clipboard->setText(clip);
            f.first->selectAll();
            QTest::keyClick(f.first, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(f.first->text(), stands);
            QCOMPARE(f.first->cursorPosition(), stands.size());
        }
        QCOMPARE(f.first->Value(), 1234567.0);
        QCOMPARE(recorder.beeps, 3);
        QVERIFY(recorder.messages.empty());
    }
};

QTEST_MAIN(NumberEditTest)
#include "number_edit_test.moc"
