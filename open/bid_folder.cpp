/*
 * Works out which folder holds the bid to open: from a command-line argument that names a folder
 * or its BID.DBF, or at start-up from the program's folder and then the working directory.
 * AbsoluteFolder makes paths absolute and normalised. HoldsBid finds the bill whatever its letter
 * case. Results come back as BidFolderChoice values made by Folder and Refused.
 */
#include "open/bid_folder.h"

#include "base/ascii_case.h"
#include "data/file_routines.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBillName = "BID.DBF";

BidFolderChoice Folder(std::string folder) {
    return {BidFolderChoice::Kind::Folder, std::move(folder), {}};
}

BidFolderChoice Refused(std::string problem) {
    return {BidFolderChoice::Kind::Refused, {}, std::move(problem)};
}

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool HoldsBid(const std::string& dir) {
    // An empty folder name is searched as the root.
    return !FindFileNoCase(dir.empty() ? "/" : dir, kBillName).empty();
}

std::string AbsoluteFolder(const std::string& path, const std::string& cwd) {
    // An empty path means cwd. A relative one is joined to cwd, normalised, and stripped of
    // trailing slashes except a lone "/": "a/../b/" with cwd "/home/u" gives "/home/u/b".
    fs::path p = path.empty() ? fs::path(cwd) : fs::path(path);
    if (p.is_relative()) p = fs::path(cwd) / p;
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string ProgramFolder(const std::string& argv0, const std::string& pathEnv, const std::string& cwd) {
    if (argv0.empty()) return std::string();
    // An argv0 containing a slash names its folder directly; otherwise the program is looked for
    // along PATH, entry by entry.
    if (argv0.find('/') != std::string::npos)
        return AbsoluteFolder(fs::path(argv0).parent_path().string(), cwd);
    // "<=" lets the entry after the last ':' be visited. An empty entry becomes cwd through
    // AbsoluteFolder, so "/usr/bin:" checks /usr/bin and then cwd.
    for (std::size_t at = 0; at <= pathEnv.size();) {
        std::size_t end = pathEnv.find(':', at);
        if (end == std::string::npos) end = pathEnv.size();
        const std::string entry = AbsoluteFolder(pathEnv.substr(at, end - at), cwd);
        // No extra slash after the root, so "/" and "x" give "/x".
        if (IsExecutableFile(entry + (entry == "/" ? "" : "/") + argv0)) return entry;
        at = end + 1;
    }
    return std::string();
}

BidFolderChoice BidFolderOfArgument(const std::string& argument, const std::string& cwd) {
    const std::string path = AbsoluteFolder(argument, cwd);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return Refused("입찰 폴더나 화일이 없습니다: " + argument);
    if (fs::is_directory(status)) return Folder(path);
    const fs::path file(path);
    // A file named bid.dbf in any letter case is accepted, and the folder that holds it is chosen.
    if (EqualIgnoringAsciiCase(file.filename().string(), kBillName))
        return Folder(AbsoluteFolder(file.parent_path().string(), cwd));
    return Refused("입찰 폴더나 그 안의 BID.DBF를 지정하십시오: " + argument);
}

BidFolderChoice StartFolder(const std::string& programFolder, const std::string& cwd) {
    // The program's folder is tried before the working directory. With neither holding a bill, a
    // default BidFolderChoice is returned.
    if (!programFolder.empty() && HoldsBid(programFolder)) return Folder(programFolder);
    if (!cwd.empty() && HoldsBid(cwd)) return Folder(AbsoluteFolder(cwd, cwd));
    return {};
}

} // namespace zel
