// The program's own directory, and the files shipped with it.
#pragma once

#include <string>
#include <vector>

namespace zel {

// Directory of the running executable (from /proc/self/exe, symbolic links resolved), normalised
// without a trailing "/". "" when the system does not tell.
std::string ExecutableDirectory();

// Where the help document help.html may be, in the order looked at, for a program in exeDir:
// docs/ beside the program (a program copied into a bid folder with its help, or the build
// tree), then the data folder of the installation the program belongs to (share/zelbid of its
// prefix, found from its bin folder, so an installation under any prefix finds its own).
std::vector<std::string> HelpFileCandidates(const std::string& exeDir);

// The first of HelpFileCandidates that is a file; "" when none is.
std::string FindHelpFile(const std::string& exeDir);

} // namespace zel
