#include "data/executable_dir.h"

#include "data/file_routines.h"

#include <climits>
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

} // namespace zel
