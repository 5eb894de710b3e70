// The history of bulk changes: before a command changes many rows of the bill at once (a price
// import, an adjustment of rates or of the target total, a restore), it saves the bill and BID.MEM
// as they stand into .zelbid/history/<UTC time>-<what>/ (a verified copy, data/kept_files.h); any
// saved state can be put back later, itself undoable, as the restore saves the state it replaces.
//
// The history keeps the latest kHistoryMaxEntries entries, and no more than kHistorySizeFactor
// times the size of the bid (BID.DBF and BID.MEM as they are now; an entry's size counts its
// files and its list): when either is exceeded the oldest entries go (the newest always stays).
// As every entry holds a whole bid, a bid whose size does not change keeps about ten entries; the
// count limits a history whose bill has grown since.
//
// A command that makes a bulk change calls SaveBeforeBulkChange first and does not go on when it
// fails; 편집 > 되돌리기… and zelbid-cli history / restore list and restore.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct BidSession;

// A kind of bulk change: `what` names it in the entry's folder (lower-case ASCII letters, digits
// and "-", so the name reads the same on every file system), `caption` in the list (Korean).
struct BulkChange {
    const char* what;
    const char* caption;
};
inline constexpr BulkChange kRestoreChange{"restore", "되돌리기"};
// The bulk changes of the price import and of the adjustment to a target total or rates.
inline constexpr BulkChange kImportChange{"import", "단가 가져오기"};
inline constexpr BulkChange kAdjustChange{"adjust", "금액 조정"};

inline constexpr int kHistoryMaxEntries = 20;
inline constexpr int kHistorySizeFactor = 10;

struct HistoryEntry {
    std::string name;            // the folder's name, "20250114T073912.345Z-restore"
    std::int64_t unixMillis = 0; // when it was saved (UTC, from the name)
    std::string what;            // "restore"
    std::string caption;         // "되돌리기" (UTF-8); `what` when the entry does not say
    std::string total;           // CMN_IPMT of its BID.MEM as text; "" when it cannot be read
    std::uintmax_t bytes = 0;    // of its two files
    std::string damage;          // why it cannot be restored (Korean); "" when whole
    bool Whole() const { return damage.empty(); }
};

// The entries of the bid in dataDir, newest first, each read whole and checked against its
// manifest (so a damaged one is listed as such). Folders whose names are not those of entries are
// left out. Nothing when there is no history.
std::vector<HistoryEntry> ListHistory(const std::string& dataDir);

// Saves the session's bill (flushed first when open) and BID.MEM as a new entry, then drops the
// entries beyond the limits. Returns the entry's name; when it cannot be saved (a full disk, a
// read-only folder) shows why and that the change is not made, and returns "". Throws
// std::invalid_argument when change.what is not a valid name part.
std::string SaveBeforeBulkChange(BidSession& session, const BulkChange& change);

// Puts the entry `name` back in place of the bid's BID.DBF and BID.MEM: the entry is checked whole,
// the session's bill is closed when open, the bill's lock taken, the state it replaces saved as an
// entry of its own (kRestoreChange), both files replaced at once (data/kept_files.h PutPairInPlace),
// the index rebuilt, and the history trimmed. False, with the message shown, when the entry is
// missing or damaged, the bill is in use elsewhere, or saving or replacing failed; the bid is then
// as it was. The session's table stays closed either way: the caller opens the bid again.
bool RestoreHistoryEntry(BidSession& session, const std::string& name);

// "2025-01-14 16:39:12" in the local time zone.
std::string LocalTimeText(std::int64_t unixMillis);

} // namespace zel
