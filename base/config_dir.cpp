/*
 * Picks the configuration folder from XDG_CONFIG_HOME, then HOME, taking each only when it starts
 * with '/'.
 */
#include "base/config_dir.h"

#include <cstdlib>

namespace zel {

std::string ProgramConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/zelbid";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/zelbid";
    return std::string();
}

} // namespace zel
