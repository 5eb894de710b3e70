// The application set-up and the message boxes: Korean standard buttons, the forms' font, and the
// caption, icon and answer of each kind of message.
#include "base/message.h"
#include "gui/QtMessagePresenter.h"
#include "gui/gui_setup.h"
#include "tests/support/message_recorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace zel;

namespace {

// Checks the application set-up and the message boxes that ShowMessage opens by driving real modal
// boxes. AnswerNextBox is always armed before ShowMessage is called, so its zero-delay timer fires
// inside the box's own event loop, copies what the box shows into a SeenBox and presses a button.
// initTestCase applies SetUpApplication once, and the font and button-text checks depend on it.
// The font warning test instead reads the messages gathered by a MessageRecorder that stays alive
// for the test.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Arms a timer that records the message box open at that moment and presses the given button.
void AnswerNextBox(SeenBox* seen, QMessageBox::StandardButton press) {
    // With a zero delay the call returns at once, and the lambda runs on the first event-loop
    // pass, which is the modal loop of the box that ShowMessage opens next.
    QTimer::singleShot(0, [seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no modal box open nothing is recorded, and the SeenBox keeps its empty title and
        // NoIcon, so the caller's comparisons fail.
        if (!box)
            return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        // Button texts are appended in the box's own order, so a SeenBox must be fresh for each
        // box.
        for (QAbstractButton* b : box->buttons())
            seen->buttons << b->text();
        // Clicking the standard button makes the box return it; a box without that button is
        // rejected so that it does not stay open.
        if (QAbstractButton* b = box->button(press))
            b->click();
        else
            box->reject();
    });
}

} // namespace

// Each private slot is a test that QTEST_MAIN runs in declaration order, with initTestCase before
// all of them.
class GuiSetupTest : public QObject {
    Q_OBJECT
private slots:
    // Every later test reads the font and button texts that this set-up leaves on the application.
    void initTestCase() { SetUpApplication(*qApp); }

    // Run twice by ctest: as is (the Nanum fonts are installed: no warning) and with a font
    // configuration without any font (ZELBID_TEST_WITHOUT_FONTS set: one warning, however often asked).
    void HangulFontWarningOnlyWithoutHangulFont() {
        const bool withoutFonts = qEnvironmentVariableIsSet("ZELBID_TEST_WITHOUT_FONTS");
        test::MessageRecorder rec;
        // Asking twice proves the warning is given only once: both calls return the same answer,
        // yet at most one message is recorded.
        QCOMPARE(WarnWhenNoHangulFont(), withoutFonts);
        QCOMPARE(WarnWhenNoHangulFont(), withoutFonts);
        QCOMPARE(rec.messages.size(), std::size_t(withoutFonts ? 1 : 0));
        if (withoutFonts) {
            QCOMPARE(rec.messages[0].kind, MsgKind::Warning);
            QCOMPARE(rec.messages[0].text, std::string("한글 글꼴이 없습니다: fonts-nanum-coding 패키지를 설치하십시오."));
        }
    }

    void FormsFontIsANanumCodingFont() {
        // The forms ask for 굴림체 at 12 pixels. Font matching must resolve it to a NanumGothic
        // family, and on failure the message shows the family actually chosen.
        QFont f(QStringLiteral("굴림체"));
        f.setPixelSize(12);
        QVERIFY2(QFontInfo(f).family().startsWith(QStringLiteral("NanumGothic")), qPrintable(QFontInfo(f).family()));
        // The application font keeps the requested name and size, not the resolved family.
        QCOMPARE(QApplication::font().family(), QStringLiteral("굴림체"));
        QCOMPARE(QApplication::font().pixelSize(), 12);
    }

    // Each row gives the kind and button set passed to ShowMessage, the button the timer presses,
    // and the caption, icon and answer expected. Enums are stored as int and cast back in the
    // test.
    void MessageBoxesByKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("answer");
        QTest::newRow("error") << int(MsgKind::Error) << int(MsgButtons::Ok) << int(QMessageBox::Ok)
                               << QStringLiteral("오류") << int(QMessageBox::Critical) << int(MsgAnswer::Ok);
        QTest::newRow("warning") << int(MsgKind::Warning) << int(MsgButtons::Ok) << int(QMessageBox::Ok)
                                 << QStringLiteral("경고") << int(QMessageBox::Warning) << int(MsgAnswer::Ok);
        // The icon depends on the buttons as well as the kind: Confirm with Ok alone shows the
        // warning icon, while with Yes/No it shows the question icon.
        QTest::newRow("check") << int(MsgKind::Confirm) << int(MsgButtons::Ok) << int(QMessageBox::Ok)
                               << QStringLiteral("확인") << int(QMessageBox::Warning) << int(MsgAnswer::Ok);
        QTest::newRow("question, no") << int(MsgKind::Confirm) << int(MsgButtons::YesNo) << int(QMessageBox::No)
                                      << QStringLiteral("확인") << int(QMessageBox::Question) << int(MsgAnswer::No);
        QTest::newRow("question, yes") << int(MsgKind::Confirm) << int(MsgButtons::YesNo)
                                       << int(QMessageBox::Yes) << QStringLiteral("확인")
                                       << int(QMessageBox::Question) << int(MsgAnswer::Yes);
        QTest::newRow("ask first, cancel") << int(MsgKind::Confirm) << int(MsgButtons::YesNoCancel)
                                           << int(QMessageBox::Cancel) << QStringLiteral("확인")
                                           << int(QMessageBox::Question) << int(MsgAnswer::Cancel);
        QTest::newRow("ask first, no") << int(MsgKind::Confirm) << int(MsgButtons::YesNoCancel)
                                       << int(QMessageBox::No) << QStringLiteral("확인")
                                       << int(QMessageBox::Question) << int(MsgAnswer::No);
        QTest::newRow("info") << int(MsgKind::Info) << int(MsgButtons::Ok) << int(QMessageBox::Ok)
                              << QStringLiteral("알림") << int(QMessageBox::Information) << int(MsgAnswer::Ok);
        // Plain has no icon and takes the application display name as its caption, read when the
        // table is built.
        QTest::newRow("plain") << int(MsgKind::Plain) << int(MsgButtons::Ok) << int(QMessageBox::Ok)
                               << QApplication::applicationDisplayName() << int(QMessageBox::NoIcon)
                               << int(MsgAnswer::Ok);
    }
    void MessageBoxesByKind() {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, answer);
        SeenBox seen;
        // The timer must be armed first, because ShowMessage blocks in the box's loop until the
        // timer answers.
        AnswerNextBox(&seen, QMessageBox::StandardButton(press));
        // Text with markup characters must show as it stands.
        MsgAnswer got = ShowMessage(MsgKind(kind), "공사명 <b>A&B</b>", MsgButtons(buttons));
        QCOMPARE(seen.title, title);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.text, QStringLiteral("공사명 <b>A&B</b>"));
        // The pressed button maps to the answer; for example, QMessageBox::Cancel in the row "ask
        // first, cancel" gives MsgAnswer::Cancel.
        QCOMPARE(int(got), answer);
    }

    void StandardButtonsReadKorean() {
        SeenBox seen;
        AnswerNextBox(&seen, QMessageBox::No);
        ShowMessage(MsgKind::Confirm, "종료하시겠습니까?", MsgButtons::YesNo);
        // Yes/No gives exactly two buttons. Their texts are joined so that each label can be found
        // whatever the order.
        QCOMPARE(seen.buttons.size(), 2);
        QVERIFY2(seen.buttons.join(' ').contains(QStringLiteral("예")), qPrintable(seen.buttons.join(' ')));
        QVERIFY2(seen.buttons.join(' ').contains(QStringLiteral("아니요")), qPrintable(seen.buttons.join(' ')));
        // This is a fresh SeenBox, because AnswerNextBox appends button texts rather than
        // replacing them.
        SeenBox asked;
        AnswerNextBox(&asked, QMessageBox::Cancel);
        ShowMessage(MsgKind::Confirm, "계산 후 진행하시겠습니까?", MsgButtons::YesNoCancel);
        QCOMPARE(asked.buttons.size(), 3);
        QVERIFY2(asked.buttons.join(' ').contains(QStringLiteral("취소")), qPrintable(asked.buttons.join(' ')));
    }
};

QTEST_MAIN(GuiSetupTest)
#include "gui_setup_test.moc"
