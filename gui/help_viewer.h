// The program's help: an HTML document shipped with it (docs/help.html), one section per help
// context number (10102 the main window, 10103 the submission-medium window), opened with the
// desktop's viewer. When it cannot be found or opened nothing else happens.
#pragma once

#include <QString>

namespace zel {

inline constexpr int kHelpMainWindow = 10102;
inline constexpr int kHelpDiskWindow = 10103;

// The help document: docs/help.html beside the program, else share/zelbid/help.html of the
// installation it belongs to (data/executable_dir.h), else in the source tree it was built
// from; "" when neither exists.
QString HelpFilePath();

// Opens the help at the section of the context number. False when it could not be opened.
bool ShowHelp(int context);

} // namespace zel
