// The user's configuration folder of the program: $XDG_CONFIG_HOME/zelbid, or ~/.config/zelbid
// when XDG_CONFIG_HOME is unset or not absolute (as the XDG base directory rules have it).
#pragma once

#include <string>

namespace zel {

// The folder (which need not exist yet); "" when neither XDG_CONFIG_HOME nor HOME is an absolute
// path.
std::string ProgramConfigDir();

} // namespace zel
