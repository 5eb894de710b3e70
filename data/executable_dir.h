// The bid data directory of the window program: the directory that holds its executable.
#pragma once

#include <string>

namespace zel {

// Directory of the running executable (from /proc/self/exe, symbolic links resolved), normalised
// without a trailing "/". "" when the system does not tell.
std::string ExecutableDirectory();

} // namespace zel
