#include "gui/help_viewer.h"

#include "data/executable_dir.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace zel {

QString HelpFilePath() {
    const std::string shipped = FindHelpFile(ExecutableDirectory());
    if (!shipped.empty())
        return QString::fromStdString(shipped);
    // A program run from its build tree reads the help of the sources it was built from.
    const QString source = QStringLiteral(ZELBID_DOCS_DIR "/help.html");
    return QFileInfo(source).isFile() ? source : QString();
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
