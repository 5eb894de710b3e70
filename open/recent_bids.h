// The bids opened last, offered by the folder chooser: their folders, newest first, at most
// kRecentBidCount, kept one a line in the file "recent-bids" of the user's configuration folder
// (base/config_dir.h). The list only remembers: a folder that holds no bid any more stays in it
// (a medium may be back later) and is only left out when offered.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zel {

inline constexpr std::size_t kRecentBidCount = 10;

// The file of the list; "" when the user has no configuration folder.
std::string RecentBidsFile();

// The folders in the file: absolute paths, each once, at most kRecentBidCount. Empty when the file
// is missing or unreadable.
std::vector<std::string> ReadRecentBids(const std::string& file);

// The list with folder first, taken out of where it was before, cut to kRecentBidCount.
std::vector<std::string> WithRecentBid(std::vector<std::string> list, const std::string& folder);

// Puts folder first in the list of the file, written whole under a temporary name and renamed (the
// configuration folder is created when missing). A folder whose name holds a line break is not
// kept. "" when done, else why not (Korean).
std::string RememberBid(const std::string& file, const std::string& folder);

} // namespace zel
