#include "project/find_option.h"

#include "base/ascii_case.h"
#include "base/config_dir.h"
#include "base/file_read.h"
#include "base/text_trim.h"
#include "data/code_page.h"
#include "data/file_routines.h"

#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

namespace zel {

namespace {

constexpr const char* kFileName = "FindOption.INI";
constexpr std::size_t kMaxFileSize = 1 << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool ReadSmallFile(const std::string& path, std::string& out) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxFileSize)
        return false;
    FileBytes file = ReadWholeFile(path);
    if (!file.Whole())
        return false;
    out = std::move(file.bytes);
    return out.size() <= kMaxFileSize;
}

std::string FoundPath(const std::string& dir) {
    const std::string name = FindFileNoCase(dir, kFileName);
    return name.empty() ? std::string() : dir + "/" + name;
}

} // namespace

std::vector<std::string> FindOptionDirs(const std::string& dataDir) {
    std::vector<std::string> dirs;
    if (const std::string config = ProgramConfigDir(); !config.empty())
        dirs.push_back(config);
    dirs.push_back(dataDir.empty() ? std::string("/") : dataDir);
    return dirs;
}

std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key) {
    std::string data;
    if (!ReadSmallFile(path, data))
        return std::string();
    std::string_view text = data;
    const bool utf8 = text.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (utf8)
        text.remove_prefix(kUtf8Bom.size());

    // Lines end at their line feeds; names and values are trimmed of the blanks of a text file
    // written by hand (a carriage return of a DOS line end among them).
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end), TrimRule::Whitespace);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inSection = close != std::string_view::npos &&
                        EqualIgnoringAsciiCase(Trim(line.substr(1, close - 1), TrimRule::Whitespace),
                                               section);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inSection || eq == std::string_view::npos ||
            !EqualIgnoringAsciiCase(Trim(line.substr(0, eq), TrimRule::Whitespace), key))
            continue;
        std::string_view value = Trim(line.substr(eq + 1), TrimRule::Whitespace);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        value = value.substr(0, value.find('\0')); // a NUL would end the text anyway
        if (!utf8)
            return std::string(value);
        try {
            return Utf8ToCp949(value);
        } catch (const std::invalid_argument&) {
            return std::string();
        }
    }
    return std::string();
}

std::string ReadFindOption(const std::string& dataDir) {
    for (const std::string& dir : FindOptionDirs(dataDir)) {
        const std::string path = FoundPath(dir);
        if (!path.empty())
            return ReadIniValue(path, "FINDBID", "fbid");
    }
    return std::string();
}

} // namespace zel
