// The program's help: an HTML document shipped with it (docs/help.html), one section per help
// context number (10102 the main window, 10103 the submission-medium window), shown in a window of
// the program itself (a text browser), so it opens on every machine, with or without a web
// browser.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace zel {

inline constexpr int kHelpMainWindow = 10102;
inline constexpr int kHelpDiskWindow = 10103;

// The help document: docs/help.html beside the program, else share/zelbid/help.html of the
// installation it belongs to (data/executable_dir.h), else in the source tree it was built
// from; "" when neither exists.
QString HelpFilePath();

// The help window: the document in a text browser. Esc closes it; links to other documents open
// outside the program.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows the document at the section of the context number.
    void ShowTopic(const QString& path, int context);
    QTextBrowser* Browser() const { return browser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* browser_;
};

// Opens the help window at the section of the context number, over the window of `from` (the
// window the user pressed F1 in; one help window each, raised again when it is open already).
// When the document cannot be found, says where it was looked for and gives false.
bool ShowHelp(int context, QWidget* from);

} // namespace zel
