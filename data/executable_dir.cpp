#include "data/executable_dir.h"

#include "data/file_routines.h"

#include "zelbid_version.h"

#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

std::string ExecutableDirectory() {
    std::string buf(PATH_MAX, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            break;
        }
        buf.resize(buf.size() * 2); // the path may be longer than PATH_MAX on some file systems
    }
    std::size_t slash = buf.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    // An executable in the root gives "", so the data paths read "/BID.DBF".
    return NormalizeDir(buf.substr(0, slash + 1));
}

std::vector<std::string> HelpFileCandidates(const std::string& exeDir) {
    // Named without "..", as the user reads it in zelbid --help.
    const std::string installed = std::filesystem::path(exeDir + "/" ZELBID_DATA_FROM_BIN "/help.html").lexically_normal().string();
    return {exeDir + "/docs/help.html", installed};
}

std::string FindHelpFile(const std::string& exeDir) {
    for (const std::string& path : HelpFileCandidates(exeDir)) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return std::string();
}

} // namespace zel
