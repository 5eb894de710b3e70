#include "open/recent_bids.h"

#include "base/config_dir.h"
#include "base/file_read.h"
#include "data/atomic_file.h"
#include "data/system_error_text.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace zel {

namespace {

constexpr std::size_t kMaxFileSize = 1 << 16; // ten paths, however long, and more

} // namespace

std::string RecentBidsFile() {
    const std::string dir = ProgramConfigDir();
    return dir.empty() ? std::string() : dir + "/recent-bids";
}

std::vector<std::string> ReadRecentBids(const std::string& file) {
    std::vector<std::string> list;
    if (file.empty()) return list;
    FileBytes read = ReadWholeFile(file);
    if (!read.Whole() || read.bytes.size() > kMaxFileSize) return list;
    const std::string& text = read.bytes;
    for (std::size_t at = 0; at < text.size() && list.size() < kRecentBidCount;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] != '/' || line.find('\0') != std::string::npos) continue;
        if (std::find(list.begin(), list.end(), line) == list.end()) list.push_back(std::move(line));
    }
    return list;
}

std::vector<std::string> WithRecentBid(std::vector<std::string> list, const std::string& folder) {
    list.erase(std::remove(list.begin(), list.end(), folder), list.end());
    list.insert(list.begin(), folder);
    if (list.size() > kRecentBidCount) list.resize(kRecentBidCount);
    return list;
}

std::string RememberBid(const std::string& file, const std::string& folder) {
    if (file.empty()) return "사용자 설정 폴더를 알 수 없습니다(HOME이 없습니다)";
    if (folder.empty() || folder[0] != '/' ||
        folder.find_first_of(std::string("\n\0", 2)) != std::string::npos)
        return std::string();
    std::string text;
    for (const std::string& f : WithRecentBid(ReadRecentBids(file), folder))
        text += f + "\n";
    const std::string dir = std::filesystem::path(file).parent_path().string();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return dir + " 폴더를 만들 수 없습니다: " + SystemErrorText(ec.value());
    try {
        WriteFileAtomically(file, text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

} // namespace zel
