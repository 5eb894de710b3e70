// The price dialogs: what they show, how Enter walks from field to field to "확인", and that only
// "확인" hands values back (Escape, "취소" and the close box leave the accepted flag false).
#include "gui/NumberEdit.h"
#include "gui/bill/Fm_BidFixPrice.h"
#include "gui/bill/Fm_BidInputType.h"
#include "gui/bill/Fm_BidLineInsert.h"
#include "gui/gui_setup.h"
#include "tests/support/gui/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace zel;
using test::ShowActive;

namespace {

// Finds a push button by object name and returns null if there is none, so callers rely on the
// dialog defining that name.
QPushButton* Button(QDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Sends the key to whichever widget has focus at that moment, so successive calls follow focus as
// Enter moves it.
void Key(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

// These two enums index the ClosingWithoutOk rows: which dialog to build and how to close it.
enum Dialog { LineInsert, FixPrice };
enum Closing { Escape, CancelButton, CloseBox };

} // namespace

class PriceDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void LineInsertLayout() {
        double price = 1234567;
        bool ok = true;
        // The dialog takes the price and the accepted flag by reference, and the flag is passed in
        // as true here so that its clearing can be seen.
        Tfm_BidLineInsert dlg(price, ok);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("단가 수정"));
        QCOMPARE(dlg.C_NED_PRIC->text(), QStringLiteral("1,234,567"));
        // The field width is pinned at 109 pixels and its range, format and digits match the money
        // fields set up elsewhere.
        QCOMPARE(dlg.C_NED_PRIC->width(), 109);
        QCOMPARE(dlg.C_NED_PRIC->Min(), -999999999999.0001);
        QCOMPARE(dlg.C_NED_PRIC->Max(), 999999999999.0);
        QCOMPARE(dlg.C_NED_PRIC->FormatStr(), QStringLiteral("%12.0n"));
        QCOMPARE(dlg.C_NED_PRIC->ErrorMessage(), QStringLiteral("[No Text]"));
        QVERIFY(dlg.C_NED_PRIC->IsComa());
        QCOMPARE(dlg.C_NED_PRIC->Digits(), 0);
        QCOMPARE(dlg.findChild<QLabel*>()->text(), QStringLiteral("단  가:"));
        QCOMPARE(Button(dlg, "C_Bbt_Ok")->text(), QStringLiteral("확인"));
        QCOMPARE(Button(dlg, "C_Bbt_Cancel")->text(), QStringLiteral("취소"));
        ShowActive(dlg);
        // The flag the caller passed as true is cleared as soon as the dialog is shown.
        QVERIFY(!ok); // cleared when shown
        // The size equals both the minimum and the maximum, so the dialog cannot be resized.
        QCOMPARE(dlg.size(), dlg.minimumSize());
        QCOMPARE(dlg.size(), dlg.maximumSize());
        // The dialog is closed by rejecting it, so no value is handed back.
        dlg.reject();
    }

    void FixPriceShowsThePrices() {
        double ma = 1000, la = 0, eq = 250;
        bool ok = false;
        Tfm_BidFixPrice dlg(ma, la, eq, ok);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("단가(재/노/경) 수정"));
        QCOMPARE(dlg.C_NED_ma->text(), QStringLiteral("1,000"));
        // A zero price shows as "0" rather than as an empty field.
        QCOMPARE(dlg.C_NED_La->text(), QStringLiteral("0"));
        QCOMPARE(dlg.C_NED_Eq->text(), QStringLiteral("250"));
        ShowActive(dlg);
        // Labels above their fields, the fields side by side in tab order.
        QStringList labels;
        // The labels are collected in findChildren order, which the comparison requires to be
        // material, labour, then expenses.
        for (QLabel* l : dlg.findChildren<QLabel*>())
            labels << l->text();
        QCOMPARE(labels, (QStringList{"재료비:", "노무비:", "경  비:"}));
        for (QLabel* l : dlg.findChildren<QLabel*>())
            QVERIFY(l->geometry().bottom() < l->buddy()->geometry().top());
        QVERIFY(dlg.C_NED_ma->x() < dlg.C_NED_La->x() && dlg.C_NED_La->x() < dlg.C_NED_Eq->x());
        QCOMPARE(dlg.C_NED_ma->y(), dlg.C_NED_Eq->y());
        // Focus starts in the first field, and the tab order runs left to right across the three
        // fields.
        QCOMPARE(QApplication::focusWidget(), dlg.C_NED_ma);
        QCOMPARE(dlg.C_NED_ma->nextInFocusChain(), dlg.C_NED_La);
        QCOMPARE(dlg.C_NED_La->nextInFocusChain(), dlg.C_NED_Eq);
        dlg.reject();
    }

    // Escape in a field, "취소" and the close box: the flag stays false (even when the caller
    // passed it set) and the prices stay as they were, whatever was typed.
    void ClosingWithoutOk_data() {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("closing");
        QTest::newRow("unit price, Esc") << int(LineInsert) << int(Escape);
        QTest::newRow("unit price, 취소") << int(LineInsert) << int(CancelButton);
        QTest::newRow("unit price, close box") << int(LineInsert) << int(CloseBox);
        QTest::newRow("split, Esc") << int(FixPrice) << int(Escape);
        QTest::newRow("split, 취소") << int(FixPrice) << int(CancelButton);
        QTest::newRow("split, close box") << int(FixPrice) << int(CloseBox);
    }
    void ClosingWithoutOk() {
        QFETCH(int, dialog);
        QFETCH(int, closing);
        // The prices start at 10, 20 and 30 and the flag at true. After "777" is typed and the
        // dialog closed any of the three ways, the prices are expected unchanged and the flag
        // false.
        double a = 10, b = 20, c = 30;
        bool ok = true;
        // Holding either dialog through a QDialog pointer lets one code path drive both.
        std::unique_ptr<QDialog> dlg;
        if (dialog == LineInsert)
            dlg = std::make_unique<Tfm_BidLineInsert>(a, ok);
        else
            dlg = std::make_unique<Tfm_BidFixPrice>(a, b, c, ok);
        ShowActive(*dlg);
        Type(QStringLiteral("777"));
        switch (closing) {
        case Escape: Key(Qt::Key_Escape); break;
        case CancelButton: QTest::mouseClick(Button(*dlg, "C_Bbt_Cancel"), Qt::LeftButton); break;
        // Calling close() takes the same path as the window's close box.
        case CloseBox: dlg->close(); break;
        }
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QVERIFY(!ok);
        QCOMPARE(a, 10.0);
        QCOMPARE(b, 20.0);
        QCOMPARE(c, 30.0);
    }

    // Typing a price and pressing Enter twice: the first Enter leaves the field for "확인", the
    // second presses it.
    void EnterEnterAcceptsUnitPrice() {
        double price = 500;
        bool ok = false;
        Tfm_BidLineInsert dlg(price, ok);
        ShowActive(dlg);
        QCOMPARE(QApplication::focusWidget(), dlg.C_NED_PRIC);
        // The field starts at 500 with its text selected, so the typing leaves "-12345".
        Type(QStringLiteral("-12345")); // the whole text was selected on entry: typing replaces it
        Key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), Button(dlg, "C_Bbt_Ok"));
        // Leaving the field formats it, turning "-12345" into "-12,345".
        QCOMPARE(dlg.C_NED_PRIC->text(), QStringLiteral("-12,345"));
        QVERIFY(dlg.isVisible());
        Key(Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QVERIFY(ok);
        QCOMPARE(price, -12345.0);
    }

    // The sequence walks through the fields: 1000 in material then Enter moves to labour; 0 then
    // Down moves to expenses; Up returns to labour and Enter moves to expenses again. There
    // 999999999999, exactly the maximum, is typed; Enter moves to OK and the last Enter presses
    // it.
    void EnterWalksTheSplitPrices() {
        double ma = 1, la = 2, eq = 3;
        bool ok = false;
        Tfm_BidFixPrice dlg(ma, la, eq, ok);
        ShowActive(dlg);
        Type(QStringLiteral("1000"));
        Key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.C_NED_La);
        Type(QStringLiteral("0"));
        Key(Qt::Key_Down); // Down moves on as Enter does
        QCOMPARE(QApplication::focusWidget(), dlg.C_NED_Eq);
        Key(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dlg.C_NED_La);
        Key(Qt::Key_Return);
        Type(QStringLiteral("999999999999"));
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        QVERIFY(ok);
        QCOMPARE(ma, 1000.0);
        QCOMPARE(la, 0.0);
        QCOMPARE(eq, 999999999999.0);
    }

    void InputType_data() {
        // A mode of true means the unit-price radio button (rb_pric) is checked, and false means
        // the split button (rb_lme) is.
        QTest::addColumn<bool>("modeIn");
        QTest::addColumn<QString>("click");  // radio button clicked before closing, or empty
        QTest::addColumn<bool>("pressOk");
        QTest::addColumn<bool>("modeOut");
        QTest::newRow("split, OK unchanged") << false << QString() << true << false;
        QTest::newRow("unit, OK unchanged") << true << QString() << true << true;
        QTest::newRow("split -> unit") << false << "rb_pric" << true << true;
        QTest::newRow("unit -> split") << true << "rb_lme" << true << false;
        // The radio choice changes, but cancelling leaves the caller's mode as it was (true).
        QTest::newRow("change then cancel") << true << "rb_lme" << false << true;
    }
    void InputType() {
        QFETCH(bool, modeIn);
        QFETCH(QString, click);
        QFETCH(bool, pressOk);
        QFETCH(bool, modeOut);
        // The mode is passed by reference and compared with modeOut after the dialog closes.
        bool mode = modeIn;
        Tfm_BidInputType dlg(mode);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("입력형식"));
        QCOMPARE(dlg.rb_pric->text(), QStringLiteral("단가"));
        QCOMPARE(dlg.rb_lme->text(), QStringLiteral("재/노/경"));
        ShowActive(dlg);
        QCOMPARE(dlg.rb_pric->isChecked(), modeIn);
        QCOMPARE(dlg.rb_lme->isChecked(), !modeIn);
        if (!click.isEmpty())
            QTest::mouseClick(dlg.findChild<QRadioButton*>(click), Qt::LeftButton);
        // Either OK or 취소 is clicked with the mouse, and the dialog's result must match that
        // choice.
        QTest::mouseClick(Button(dlg, pressOk ? "C_Bbt_Ok" : "C_Bbt_Cancel"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), pressOk ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(mode, modeOut);
    }
};

QTEST_MAIN(PriceDialogsTest)
#include "price_dialogs_test.moc"
