#include "gui/gui_setup.h"

#include "base/message.h"
#include "gui/Fm_Progress.h"
#include "gui/QtMessagePresenter.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstdio>

namespace zel {

namespace {

void LoadKoreanButtons(QApplication& app) {
    const QString name = QStringLiteral("zelbid_qtbase_ko");
    if (app.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* t = new QTranslator(&app);
    t->setObjectName(name);
    if (t->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(t);
    } else {
        delete t; // without the translation package the buttons stay English
    }
}

} // namespace

// GulimChe is not on Linux. NanumGothicCoding has Latin letters exactly half a Hangul wide, as
// GulimChe has, so columns of the bill line up the same way.
void SubstituteGulimChe() {
    const QStringList families = QFontDatabase::families();
    QString target = QStringLiteral("NanumGothicCoding");
    if (!families.contains(target))
        target = QStringLiteral("NanumGothic");
    for (const QString& name : {QStringLiteral("굴림체"), QStringLiteral("GulimChe")}) {
        QFont::removeSubstitutions(name);
        QFont::insertSubstitution(name, target);
    }
}

void SetUpApplication(QApplication& app) {
    LoadKoreanButtons(app);
    SubstituteGulimChe();
    QFont font(QStringLiteral("굴림체"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    static QtMessagePresenter presenter;
    SetMessagePresenter(&presenter);

    // One progress window serves the whole run; it goes before the application does.
    static QPointer<TFm_Progress> progress;
    if (!progress) {
        progress = new TFm_Progress;
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { delete progress.data(); });
    }
    SetProgressSink(progress.data());
}

bool WarnWhenNoHangulFont() {
    if (!QFontDatabase::families(QFontDatabase::Korean).isEmpty())
        return false;
    static bool warned = false;
    if (warned)
        return true;
    warned = true;
    // Without a Hangul font the box itself draws its Korean as empty boxes: the package name
    // stays readable, and the terminal hears it too.
    std::fprintf(stderr, "zelbid: %s\n", kNoHangulFontText);
    ShowMessage(MsgKind::Warning, kNoHangulFontText);
    return true;
}

} // namespace zel
