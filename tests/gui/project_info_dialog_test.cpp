// The project information dialog over a BID.MEM in a scratch directory: what it shows, what it
// writes (and keeps), the failure that keeps it open, the field lengths counted in CP949 bytes
// whichever way text arrives, and its keys.
#include "data/code_page.h"
#include "data/mem_file.h"
#include "gui/NumberEdit.h"
#include "gui/gui_setup.h"
#include "gui/project/Fm_BidJungBo.h"
#include "gui/read_only_field.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui/dialogs.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <sys/stat.h>

using namespace zel;
using test::ShowActive;
namespace fs = std::filesystem;

namespace {

std::string Cp(const QString& s) { return Utf8ToCp949(s.toStdString()); }

// A BID.MEM as the procuring body hands it out, with blanks around some texts.
MemValues Handed() {
    return MemValues{Cp(" 조달청 "), "C-001", Cp("(주)건설"), Cp("홍길동"), Cp("  도로 공사  "), "1234567",
                     "3", "4", "M-42 ", Cp("김담당"), "5", "02-123-4567", "6", "2", "X"};
}

std::map<std::string, std::string> ReadVars(const fs::path& p) {
    std::map<std::string, std::string> vars;
    for (const MemVar& v : ReadMemFile(p.string()))
        vars[v.name] = v.value;
    return vars;
}

void TypeHangul(QWidget* w, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The darkest pixel inside a field's frame: its text, on a light background.
QColor DarkestPixel(QWidget& field) {
    const QImage image = field.grab(field.rect().adjusted(4, 4, -4, -4)).toImage();
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(darkest.rgb()))
                darkest = image.pixelColor(x, y);
    return darkest;
}

void Commit(QWidget* w, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

} // namespace

class ProjectInfoDialogTest : public QObject {
    Q_OBJECT

    test::TempDir* dir_ = nullptr;
    fs::path Mem() const { return dir_->path() / "BID.MEM"; }

private slots:
    void initTestCase() { SetUpApplication(*qApp); }
    void init() {
        dir_ = new test::TempDir;
        WriteMemFile(Mem().string(), Handed());
    }
    void cleanup() {
        std::error_code absent; // a test may have removed the file
        fs::permissions(Mem(), fs::perms::owner_all, fs::perm_options::add, absent);
        delete dir_;
    }

    void ShowsTheFileTrimmed() {
        TFM_BidJungBo dlg(dir_->str());
        ShowActive(dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("공사정보"));
        QCOMPARE(dlg.size(), QSize(322, 353));
        QCOMPARE(dlg.C_EDT_DES->text(), QStringLiteral("도로 공사"));
        QCOMPARE(dlg.C_EDT_MTNO->text(), QStringLiteral("M-42"));
        QCOMPARE(dlg.C_EDT_CDNO->text(), QStringLiteral("C-001"));
        QCOMPARE(dlg.C_EDT_COMP->text(), QStringLiteral("(주)건설"));
        QCOMPARE(dlg.C_EDT_CONA->text(), QStringLiteral("홍길동"));
        QCOMPARE(dlg.C_NED_IPMT->text(), QStringLiteral("1,234,567"));
        QCOMPARE(dlg.C_EDT_AUTH->text(), QStringLiteral("조달청"));
        QCOMPARE(dlg.C_EDT_Name->text(), QStringLiteral("김담당"));
        QCOMPARE(dlg.C_EDT_Tel->text(), QStringLiteral("02-123-4567"));
        // Read-only fields: disabled, silver, and their text in the normal colour (not grey).
        const QColor normalText = dlg.C_EDT_DES->palette().color(QPalette::Active, QPalette::Text);
        for (QWidget* w : std::initializer_list<QWidget*>{dlg.C_NED_IPMT, dlg.C_EDT_AUTH, dlg.C_EDT_Name, dlg.C_EDT_Tel}) {
            QVERIFY(!w->isEnabled());
            const QPalette& p = w->palette();
            QCOMPARE(p.color(QPalette::Disabled, QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
            QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), normalText);
            QVERIFY(ContrastRatio(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Disabled, QPalette::Base)) >=
                    4.5);
        }
        // As painted: the darkest pixel inside a read-only field (its text) stands out from its
        // background as much as the text colour does.
        for (QLineEdit* e : {dlg.C_EDT_AUTH, dlg.C_EDT_Name, dlg.C_EDT_Tel})
            QVERIFY(ContrastRatio(DarkestPixel(*e), e->palette().color(QPalette::Disabled, QPalette::Base)) >= 4.5);
        QStringList labels;
        for (QLabel* l : dlg.findChildren<QLabel*>())
            labels << l->text();
        QCOMPARE(labels, (QStringList{"공 사 명:", "관리번호:", "코드번호:", "회 사 명:", "대 표 자:", "입찰총액",
                                      "수요기관:", "담 당 자:", "연 락 처:"}));
        // Tab order: the five fields, the total, the buttons, the read-only fields.
        QList<QWidget*> chain;
        for (QWidget* w = dlg.C_EDT_DES; chain.size() < 11; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
        QCOMPARE(chain, (QList<QWidget*>{dlg.C_EDT_DES, dlg.C_EDT_MTNO, dlg.C_EDT_CDNO, dlg.C_EDT_COMP, dlg.C_EDT_CONA,
                                         dlg.C_NED_IPMT, dlg.C_Bbt_Ok, dlg.C_Bbt_Cancel, dlg.C_EDT_AUTH, dlg.C_EDT_Name,
                                         dlg.C_EDT_Tel}));
        dlg.reject();
    }

    // Under a dark theme the normal (light) text would not read on silver: the window colour is
    // the read-only background instead.
    void ReadOnlyLookUnderADarkTheme() {
        QLineEdit field;
        QPalette dark;
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        field.setPalette(dark);
        field.setEnabled(false);
        PaintReadOnly(&field, QColor(0xC0, 0xC0, 0xC0));
        const QPalette& p = field.palette();
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), QColor(Qt::white));
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Base), QColor(0x30, 0x30, 0x30));
        QVERIFY(ContrastRatio(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Disabled, QPalette::Base)) >=
                kReadableContrast);
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
    }

    // A total that is missing, empty or not a number shows 0 and is saved as 0.
    void UnreadableTotalShowsZero() {
        MemValues v = Handed();
        v[5] = "0";
        WriteMemFile(Mem().string(), v);
        // Overwrite the number with a text variable of letters: the file as another tool might leave it.
        std::string bytes = test::ReadFileBytes(Mem());
        bytes.replace(bytes.find("CMN_IPMT"), 40, test::MemTextVar("CMN_IPMT", "abc"));
        test::WriteFileBytes(Mem(), bytes);
        TFM_BidJungBo dlg(dir_->str());
        ShowActive(dlg);
        QCOMPARE(dlg.C_NED_IPMT->text(), QStringLiteral("0"));
        QTest::mouseClick(dlg.C_Bbt_Ok, Qt::LeftButton);
        QCOMPARE(ReadVars(Mem())["CMN_IPMT"], std::string("0"));
    }

    // Saving writes every text as it stands (blanks kept), the total as plain digits, the four
    // zeros, CMN_TYPE as it was and CMN_WRIT empty; the next opening shows the texts trimmed.
    void SavesAsEnteredAndShowsTrimmed() {
        TFM_BidJungBo dlg(dir_->str());
        QSignalSpy saved(&dlg, &TFM_BidJungBo::ProjectInfoSaved);
        ShowActive(dlg);
        dlg.C_EDT_DES->setText(QStringLiteral("  새 도로 공사 "));
        dlg.C_EDT_COMP->setText(QStringLiteral(" 한빛건설"));
        QTest::mouseClick(dlg.C_Bbt_Ok, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.WorkName(), Cp(QStringLiteral("  새 도로 공사 ")));
        QCOMPARE(dlg.CompanyName(), Cp(QStringLiteral(" 한빛건설")));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved[0][0].toString(), QStringLiteral("  새 도로 공사 "));

        std::vector<MemVar> vars = ReadMemFile(Mem().string());
        QCOMPARE(vars.size(), kMemVars.size());
        const std::string expected[] = {Cp("조달청"), "C-001", Cp(" 한빛건설"), Cp("홍길동"), Cp("  새 도로 공사 "),
                                        "1234567", "0", "0", "M-42", Cp("김담당"), "0", "02-123-4567", "0", "2", ""};
        for (std::size_t i = 0; i < vars.size(); ++i) {
            QCOMPARE(vars[i].name, std::string(kMemVars[i].name));
            QCOMPARE(vars[i].value, expected[i]);
        }

        TFM_BidJungBo again(dir_->str());
        ShowActive(again);
        QCOMPARE(again.C_EDT_DES->text(), QStringLiteral("새 도로 공사"));
        QCOMPARE(again.C_EDT_COMP->text(), QStringLiteral("한빛건설"));
        again.reject();
    }

    // Bytes of the file that are not valid text (a Korean character cut in half by another tool)
    // go back unchanged when the field is not edited, and are left out when it is.
    void UndecodableBytesKeptUnlessEdited() {
        MemValues v = Handed();
        v[4] = Cp(QStringLiteral("도로")) + "\xB0"; // CMN_DESC ends in a lone lead byte
        v[0] = "\xFF" + Cp(QStringLiteral("기관"));   // CMN_AUTH starts with a byte no character uses
        WriteMemFile(Mem().string(), v);
        {
            TFM_BidJungBo dlg(dir_->str());
            ShowActive(dlg);
            QTest::mouseClick(dlg.C_Bbt_Ok, Qt::LeftButton);
        }
        auto vars = ReadVars(Mem());
        QCOMPARE(vars["CMN_DESC"], v[4]);
        QCOMPARE(vars["CMN_AUTH"], v[0]);
        TFM_BidJungBo dlg(dir_->str());
        ShowActive(dlg);
        dlg.C_EDT_DES->end(false);
        TypeHangul(dlg.C_EDT_DES, QStringLiteral("길"));
        QTest::mouseClick(dlg.C_Bbt_Ok, Qt::LeftButton);
        QCOMPARE(ReadVars(Mem())["CMN_DESC"], Cp(QStringLiteral("도로길")));
    }

    // A BID.MEM gone since start-up is not made again from the dialog's entries: its work type is
    // not known, and a file without one would stop the next start.
    void RefusesToSaveWithoutTheFile() {
        fs::remove(Mem());
        test::MessageRecorder recorder;
        TFM_BidJungBo dlg(dir_->str());
        ShowActive(dlg);
        dlg.C_EDT_DES->setText(QStringLiteral("공사"));
        QTest::mouseClick(dlg.C_Bbt_Ok, Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QCOMPARE(recorder.messages.size(), std::size_t(1));
        QCOMPARE(recorder.messages[0].kind, MsgKind::Error);
        QCOMPARE(recorder.messages[0].text,
                 dir_->str() + "/BID.MEM\n정보 화일(BID.MEM)을 읽을 수 없어 저장하지 않았습니다: "
                               "화일이 없습니다.");
        QVERIFY(!fs::exists(Mem()));
    }

    void FailureKeepsDialogAndFile() {
        test::MessageRecorder recorder;
        const std::string before = test::ReadFileBytes(Mem());
        fs::permissions(Mem(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        TFM_BidJungBo dlg(dir_->str());
        QSignalSpy saved(&dlg, &TFM_BidJungBo::ProjectInfoSaved);
        ShowActive(dlg);
        dlg.C_EDT_CONA->setText(QStringLiteral("이몽룡"));
        QTest::mouseClick(dlg.C_Bbt_Ok, Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QCOMPARE(recorder.messages.size(), std::size_t(1));
        QCOMPARE(recorder.messages[0].kind, MsgKind::Error);
        QCOMPARE(recorder.messages[0].text,
                 "정보 화일(" + dir_->str() + "/BID.MEM를 저장할 수 없습니다.\n읽기 전용 화일입니다.");
        QCOMPARE(dlg.C_EDT_CONA->text(), QStringLiteral("이몽룡"));
        QCOMPARE(test::ReadFileBytes(Mem()), before);
        QCOMPARE(saved.count(), 0);
        // Once the file can be written, the same entries are saved.
        fs::permissions(Mem(), fs::perms::owner_write, fs::perm_options::add);
        QTest::mouseClick(dlg.C_Bbt_Ok, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(ReadVars(Mem())["CMN_CONA"], Cp(QStringLiteral("이몽룡")));
    }

    // Lengths count CP949 bytes: a Korean character two, an ASCII one. What would pass the limit
    // is refused whole, whether typed, committed by an input method or pasted.
    void ByteLimits_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("how"); // key, ime or paste
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result");
        QTest::newRow("10 bytes: five Hangul, the sixth and seventh refused")
            << "C_EDT_MTNO" << "" << "key" << "가나다라마바사" << "가나다라마";
        QTest::newRow("10 bytes: ASCII then Hangul") << "C_EDT_CDNO" << "abc" << "key" << "가나다라d" << "abc가나다d";
        QTest::newRow("10 bytes: eleventh ASCII refused") << "C_EDT_CONA" << "" << "key" << "0123456789A" << "0123456789";
        QTest::newRow("20 bytes: ten Hangul") << "C_EDT_COMP" << "" << "key" << "가나다라마바사아자차카" << "가나다라마바사아자차";
        QTest::newRow("50 bytes: 25 Hangul") << "C_EDT_DES" << "" << "key" << QString(26, QChar(0xAC00))
                                          << QString(25, QChar(0xAC00));
        QTest::newRow("input method commit past the limit") << "C_EDT_MTNO" << "가나다라" << "ime" << "마바" << "가나다라";
        QTest::newRow("input method commit within") << "C_EDT_MTNO" << "가나다라" << "ime" << "마" << "가나다라마";
        QTest::newRow("paste past the limit") << "C_EDT_COMP" << "회사" << "paste" << "가나다라마바사아자" << "회사";
        QTest::newRow("paste within") << "C_EDT_COMP" << "회사" << "paste" << "가나다라마바사아" << "회사가나다라마바사아";
        QTest::newRow("no CP949 code refused") << "C_EDT_MTNO" << "a" << "key" << "😀b" << "ab";
    }
    void ByteLimits() {
        QFETCH(QString, field);
        QFETCH(QString, start);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, result);
        TFM_BidJungBo dlg(dir_->str());
        ShowActive(dlg);
        auto* edit = dlg.findChild<QLineEdit*>(field);
        edit->setFocus();
        edit->setText(start);
        edit->end(false);
        if (how == "key") {
            for (uint c : input.toUcs4())
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1),
                                    Qt::NoModifier);
        } else if (how == "ime") {
            Commit(edit, input);
        } else {
            QApplication::clipboard()->setText(input);
            edit->paste();
        }
        QCOMPARE(edit->text(), result);
        dlg.reject();
    }

    // A text that came longer than its limit (from another tool) is shown whole and can be
    // shortened, but not lengthened.
    void OverlongTextCanOnlyShrink() {
        MemValues v = Handed();
        v[8] = "ABCDEFGHIJKL"; // CMN_MTNO, 12 bytes for a 10-byte field
        WriteMemFile(Mem().string(), v);
        TFM_BidJungBo dlg(dir_->str());
        ShowActive(dlg);
        QLineEdit* e = dlg.C_EDT_MTNO;
        QCOMPARE(e->text(), QStringLiteral("ABCDEFGHIJKL"));
        e->setFocus();
        e->end(false);
        QTest::keyClick(e, Qt::Key_M);
        QCOMPARE(e->text(), QStringLiteral("ABCDEFGHIJKL"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("ABCDEFGHIJK"));
        dlg.reject();
    }

    // Enter and Down walk the fields to "확인" (the total and the read-only fields are skipped),
    // Up goes back; Enter on "확인" saves.
    void KeysWalkAndSave() {
        TFM_BidJungBo dlg(dir_->str());
        ShowActive(dlg);
        QCOMPARE(QApplication::focusWidget(), dlg.C_EDT_DES);
        QTest::keyClick(dlg.C_EDT_DES, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.C_EDT_MTNO);
        QTest::keyClick(dlg.C_EDT_MTNO, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dlg.C_EDT_DES);
        for (QLineEdit* e : {dlg.C_EDT_DES, dlg.C_EDT_MTNO, dlg.C_EDT_CDNO, dlg.C_EDT_COMP})
            QTest::keyClick(e, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), dlg.C_EDT_CONA);
        QTest::keyClicks(dlg.C_EDT_CONA, "X"); // entered by Enter, the text is selected: X replaces it
        QTest::keyClick(dlg.C_EDT_CONA, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.C_Bbt_Ok);
        QTest::keyClick(dlg.C_Bbt_Ok, Qt::Key_Escape); // Escape on a button does nothing
        QVERIFY(dlg.isVisible());
        QTest::keyClick(dlg.C_Bbt_Ok, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(ReadVars(Mem())["CMN_CONA"], std::string("X"));
    }

    // Escape in an editable field, "취소" and the close box close without writing.
    void ClosingWithoutSaving_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc in 공사명") << "esc-des";
        QTest::newRow("Esc in 대표자") << "esc-cona";
        QTest::newRow("취소") << "cancel";
        QTest::newRow("close box") << "close";
    }
    void ClosingWithoutSaving() {
        QFETCH(QString, how);
        const std::string before = test::ReadFileBytes(Mem());
        TFM_BidJungBo dlg(dir_->str());
        QSignalSpy saved(&dlg, &TFM_BidJungBo::ProjectInfoSaved);
        ShowActive(dlg);
        dlg.C_EDT_DES->setText(QStringLiteral("바뀐 이름"));
        if (how == "esc-des")
            QTest::keyClick(dlg.C_EDT_DES, Qt::Key_Escape);
        else if (how == "esc-cona")
            QTest::keyClick(dlg.C_EDT_CONA, Qt::Key_Escape);
        else if (how == "cancel")
            QTest::mouseClick(dlg.C_Bbt_Cancel, Qt::LeftButton);
        else
            dlg.close();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(test::ReadFileBytes(Mem()), before);
        QCOMPARE(saved.count(), 0);
    }
};

QTEST_MAIN(ProjectInfoDialogTest)
#include "project_info_dialog_test.moc"
