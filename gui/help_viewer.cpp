/*
 * Finds the help document and shows it in a help window at the anchor named by a context number.
 * ShowHelp resolves the path on each call. It reuses the THelpWindow that is a direct child of the
 * caller's top-level window, or makes a new one. ShowTopic then loads the document if needed and
 * scrolls to the section.
 */
#include "gui/help_viewer.h"

#include "base/message.h"
#include "data/executable_dir.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace zel {

// The shipped copy is checked first; the source-tree copy is used only when it exists as a file.
QString HelpFilePath() {
    const std::string shipped = FindHelpFile(ExecutableDirectory());
    if (!shipped.empty())
        return QString::fromStdString(shipped);
    // A program run from its build tree reads the help of the sources it was built from.
    const QString source = QStringLiteral(ZELBID_DOCS_DIR "/help.html");
    return QFileInfo(source).isFile() ? source : QString();
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("THelpWindow"));
    setWindowTitle(QStringLiteral("전산내역입찰 도움말"));
    // A closed window, by Esc too, is deleted, so ShowHelp finds no stale child and builds a new
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("C_TBR_Help"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 560);
}

void THelpWindow::ShowTopic(const QString& path, int context) {
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(QString::number(context));
    // Comparing without the fragment keeps the document from being reloaded when only the section
    // differs. For example, context 10103 after 10102 just scrolls to "10103".
    if (browser_->source().adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
        browser_->setSource(url);
    browser_->scrollToAnchor(QString::number(context));
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ShowHelp(int context, QWidget* from) {
    const QString path = HelpFilePath();
    if (path.isEmpty()) {
        // Name the place an installed program looks first: beside the program.
        const std::vector<std::string> looked = HelpFileCandidates(ExecutableDirectory());
        ShowMessage(MsgKind::Warning, "도움말 파일을 찾을 수 없습니다: " + (looked.empty() ? std::string() : looked.front()));
        return false;
    }
    // With no `from` the window has no owner, so nothing is found to reuse and each call makes a
    // new window.
    QWidget* owner = from ? from->window() : nullptr;
    THelpWindow* help = owner ? owner->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!help)
        help = new THelpWindow(owner);
    help->ShowTopic(path, context);
    help->show();
    help->raise();
    help->activateWindow();
    return true;
}

} // namespace zel
