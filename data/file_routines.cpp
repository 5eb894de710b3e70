#include "data/file_routines.h"

#include "base/ascii_case.h"
#include "base/file_read.h"
#include "base/text_trim.h"
#include "data/atomic_file.h"
#include "data/dbf_journal.h"
#include "data/system_error_text.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zel {

namespace {

// "*" any run of characters, "?" one character, letters without regard to case.
bool WildMatch(const char* p, const char* s) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == '?' || (*p && AsciiUpper(*p) == AsciiUpper(*s))) {
            ++p;
            ++s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == 0;
}

std::vector<std::string> ListDirectory(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d))
        names.emplace_back(e->d_name);
    ::closedir(d);
    return names;
}

// Splits a path into its directory (as written, "" for none) and last part.
void SplitPath(const std::string& path, std::string& dir, std::string& name) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        dir.clear();
        name = path;
    } else {
        dir = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

} // namespace

std::string NormalizeDir(const std::string& path) {
    std::string s(Trim(path, TrimRule::Controls));
    if (!s.empty() && s[0] == '.') s.erase(0, 1); // a base directory would go in front here; none is ever set
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/')
            ++i; // the pair becomes one; the character after it is looked at afresh
    }
    if (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

std::vector<std::string> RemoveLeftovers(const std::string& dir, const std::vector<std::string>& names,
                                         const std::vector<std::string>& journalsOf) {
    std::vector<std::string> removed;
    for (const std::string& entry : ListDirectory(dir)) {
        const bool ours = std::any_of(names.begin(), names.end(),
                                      [&](const std::string& n) { return IsTemporaryOf(entry, n); }) ||
                          std::any_of(journalsOf.begin(), journalsOf.end(),
                                      [&](const std::string& n) { return IsJournalOf(entry, n); });
        if (!ours) continue;
        const std::string full = dir.empty() || dir.back() == '/' ? dir + entry : dir + "/" + entry;
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0)
            removed.push_back(entry);
    }
    return removed;
}

std::string FindFileNoCase(const std::string& dir, const std::string& name) {
    if (name.empty()) return {};
    std::string best;
    for (const std::string& entry : ListDirectory(dir)) {
        if (EqualIgnoringAsciiCase(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    return best;
}

std::string ResolvePathNoCase(const std::string& path) {
    std::string dir, name;
    SplitPath(path, dir, name);
    std::string found = FindFileNoCase(dir, name);
    return found.empty() ? std::string() : dir + found;
}

bool DeleteFilesByMask(const std::string& mask) {
    std::string dir, pattern;
    SplitPath(mask, dir, pattern);
    if (pattern == "*.*")
        pattern = "*"; // as on the system the masks come from, "*.*" also takes names without a point
    bool matched = false;
    for (const std::string& entry : ListDirectory(dir)) {
        if (!WildMatch(pattern.c_str(), entry.c_str())) continue;
        matched = true;
        if (entry[0] == '.') continue;
        std::string full = dir + entry;
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (::unlink(full.c_str()) != 0) return false;
    }
    return matched;
}

bool CopyFileTo(const std::string& src, const std::string& dst) {
    if (src == dst) return false;
    std::string from = ResolvePathNoCase(src);
    if (from.empty()) return false;
    const FileBytes file = ReadWholeFile(from);
    if (file.failure == FileBytes::Failure::Open)
        throw SystemError(file.error, from + " 화일을 열지 못했습니다");
    if (!file.Whole()) throw SystemError(file.error, from + " 화일을 읽지 못했습니다");
    std::string to = ResolvePathNoCase(dst);
    WriteFileAtomically(to.empty() ? dst : to, file.bytes);
    return true;
}

} // namespace zel
