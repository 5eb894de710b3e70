#include "gui/help_viewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace zel {

QString HelpFilePath() {
    const QString candidates[] = {
        QCoreApplication::applicationDirPath() + "/docs/help.html",
        QStringLiteral(ZELBID_DOCS_DIR "/help.html"),
    };
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile())
            return path;
    return QString();
}

bool ShowHelp(int context) {
    const QString path = HelpFilePath();
    if (path.isEmpty())
        return false;
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(QString::number(context));
    return QDesktopServices::openUrl(url);
}

} // namespace zel
