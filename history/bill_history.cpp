/*
 * Keeps copies of the bid's BID.DBF and BID.MEM as timestamped folders under the history folder,
 * lists them, and puts one back. An entry's name is its UTC save time in milliseconds followed by
 * a kind. TimeOfName and NameOfTime convert between name and time, and EntryNames uses the name
 * both to recognise entries and to sort them, because the fixed-width time sorts as text the way
 * the times do. Saving and restoring both write through KeepInHistory and then call TrimHistory,
 * which weighs the entries against the bid's current size. Restoring takes the bill's lock, saves
 * the state it replaces, and deletes that save again if the replacement throws.
 */
#include "history/bill_history.h"

#include "base/message.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_table.h"
#include "data/file_routines.h"
#include "data/kept_files.h"
#include "data/mem_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

namespace zel {

namespace {

// "YYYYMMDDTHHMMSS.mmmZ": the time part of an entry's name, which sorts as the times do.
constexpr std::size_t kTimeLength = 20;

bool NamePartValid(std::string_view what) {
    // A name part must be non-empty and made only of lower-case ASCII letters, digits and "-":
    // "price-2" passes, while "Restore", "a.b" and "" fail.
    return !what.empty() && std::all_of(what.begin(), what.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool Digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view s) {
    // Assumes every character is a digit; callers check the text with Digits first.
    int n = 0;
    for (char c : s)
        n = n * 10 + (c - '0');
    return n;
}

// The time of an entry's name, or -1 when the name is not an entry's.
std::int64_t TimeOfName(const std::string& name) {
    // The shortest entry name is the 20-character time, a "-" and a kind of one character, 22
    // characters in all, as in "20250114T073912.345Z-a".
    if (name.size() < kTimeLength + 2 || name[kTimeLength] != '-') return -1;
    const std::string_view t(name.data(), kTimeLength);
    if (!Digits(t.substr(0, 8)) || t[8] != 'T' || !Digits(t.substr(9, 6)) || t[15] != '.' ||
        !Digits(t.substr(16, 3)) || t[19] != 'Z' ||
        !NamePartValid(std::string_view(name).substr(kTimeLength + 1)))
        return -1;
    // The fields are read as UTC and converted with timegm, because the names hold UTC.
    // "20250114T073912.345Z-x" gives the seconds of 2025-01-14 07:39:12 UTC times 1000, plus 345.
    std::tm tm{};
    tm.tm_year = Number(t.substr(0, 4)) - 1900;
    tm.tm_mon = Number(t.substr(4, 2)) - 1;
    tm.tm_mday = Number(t.substr(6, 2));
    tm.tm_hour = Number(t.substr(9, 2));
    tm.tm_min = Number(t.substr(11, 2));
    tm.tm_sec = Number(t.substr(13, 2));
    return static_cast<std::int64_t>(::timegm(&tm)) * 1000 + Number(t.substr(16, 3));
}

std::string NameOfTime(std::int64_t millis, const char* what) {
    const std::time_t secs = static_cast<std::time_t>(millis / 1000);
    std::tm tm{};
    ::gmtime_r(&secs, &tm);
    char text[80];
    // Example: a millis value ending in 345 seconds-part 07:39:12 UTC on 2025-01-14, with what
    // "import", gives "20250114T073912.345Z-import".
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03dZ-", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis % 1000));
    return text + std::string(what);
}

// The entries' names, newest first.
std::vector<std::string> EntryNames(const std::string& dataDir) {
    std::vector<std::string> names;
    // A history folder that cannot be opened gives an empty list. "." and ".." and any name
    // TimeOfName rejects are left out.
    if (DIR* d = ::opendir(HistoryFolder(dataDir).c_str())) {
        while (const dirent* e = ::readdir(d))
            if (TimeOfName(e->d_name) >= 0) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    // Descending text order is newest first, because the time prefix has a fixed width and zero
    // padding.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

std::uintmax_t FolderBytes(const std::string& folder) {
    std::uintmax_t bytes = 0;
    std::error_code ec;
    // An unopenable folder yields no entries and counts 0. Only regular files directly inside are
    // summed, and a file whose size cannot be read adds nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code sizeError;
        if (entry.is_regular_file(sizeError)) {
            const std::uintmax_t size = entry.file_size(sizeError);
            if (!sizeError) bytes += size;
        }
    }
    return bytes;
}

// Saves pair as a new entry; two saves within one millisecond get the next free one. Throws
// std::system_error.
std::string KeepInHistory(const std::string& dataDir, const BidPair& pair, const BulkChange& change) {
    // A name that already exists (EEXIST) moves on to the next millisecond. Any other error, or
    // EEXIST on the 1001st try, is rethrown.
    std::int64_t millis = NowUnixMillis();
    for (int attempt = 0;; ++attempt, ++millis) {
        const std::string name = NameOfTime(millis, change.what);
        try {
            KeepPair(dataDir, HistoryFolder(dataDir), name, pair,
                     {{"what", change.what}, {"caption", change.caption}, {"time", IsoUtcText(millis)}});
            return name;
        } catch (const std::system_error& e) {
            if (e.code().value() != EEXIST || attempt >= 1000) throw;
        }
    }
}

// Drops the oldest entries beyond the count and the size the history may take; the newest entry
// always stays.
void TrimHistory(const std::string& dataDir) {
    // The size of the bid: the bill and BID.MEM, as each entry holds both.
    std::uintmax_t bid = 0;
    // Each file is found whatever its letter case. A missing one adds nothing, so with neither
    // present the limit is 0, and every older entry that holds any bytes is dropped.
    for (const char* name : {"/BID.DBF", "/BID.MEM"}) {
        struct stat st;
        const std::string path = ResolvePathNoCase(dataDir + name);
        if (!path.empty() && ::stat(path.c_str(), &st) == 0) bid += static_cast<std::uintmax_t>(st.st_size);
    }
    const std::uintmax_t limit = bid * kHistorySizeFactor;
    const std::vector<std::string> names = EntryNames(dataDir);
    std::uintmax_t total = 0;
    bool dropping = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string folder = HistoryFolder(dataDir) + "/" + names[i];
        const std::uintmax_t bytes = FolderBytes(folder);
        // Example: for a 1 MB bid the limit is 10 MB, so with 1 MB entries the first ten are kept
        // and the eleventh starts the drop. Once dropping starts, every older entry goes too, even
        // a small one, so what stays is always an unbroken run of the newest. Entry 0 is never
        // dropped.
        if (i > 0 && !dropping &&
            (i >= static_cast<std::size_t>(kHistoryMaxEntries) || total + bytes > limit))
            dropping = true;
        if (dropping) {
            std::error_code ec;
            // A folder that cannot be removed is left behind, and the error is ignored.
            std::filesystem::remove_all(folder, ec);
        } else {
            total += bytes;
        }
    }
}

// The index of the bill just put in place; built again by every start-up too, so a failure here
// costs nothing but the time.
void RebuildIndex(const std::string& dataDir) {
    try {
        TZelTable table;
        // The existing CDX is ignored and the tag is built afresh. A bill that cannot be opened
        // exclusively just returns.
        if (!table.OpenTableExclusive(dataDir, "Bid.dbf", "CDX", TZelTable::IndexFile::Ignore)) return;
        table.IndexTag(kBidTagName, kBidTagKey);
        table.Close();
    } catch (const std::exception&) {
    }
}

} // namespace

std::vector<HistoryEntry> ListHistory(const std::string& dataDir) {
    std::vector<HistoryEntry> entries;
    for (const std::string& name : EntryNames(dataDir)) {
        const KeptPair pair = ReadKeptPair(HistoryFolder(dataDir) + "/" + name);
        HistoryEntry e;
        e.name = name;
        e.unixMillis = TimeOfName(name);
        e.what = name.substr(kTimeLength + 1);
        const auto caption = pair.notes.find("caption");
        // An entry without a caption note, or with an empty one, shows its kind instead.
        e.caption = caption != pair.notes.end() && !caption->second.empty() ? caption->second : e.what;
        e.bytes = pair.bytes;
        e.damage = pair.damage;
        // The total is read only from a whole entry. A BID.MEM that does not parse leaves whatever
        // MemVarValue gives, and its problem text is not used.
        if (pair.Whole()) {
            std::string problem;
            e.total = MemVarValue(ParseMemFile(pair.files.mem, &problem), "CMN_IPMT");
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string SaveBeforeBulkChange(BidSession& session, const BulkChange& change) {
    // Checked before anything is written, because the kind becomes part of the folder name, and
    // TimeOfName would not recognise an entry whose kind is invalid.
    if (!NamePartValid(change.what))
        throw std::invalid_argument(std::string("history entry kind \"") + change.what +
                                    "\" is not a name part");
    try {
        // Flushed first, so the files read next match the open table.
        if (session.table && session.table->Active()) session.table->Flush();
        const std::string name = KeepInHistory(session.dataDir, ReadBidPair(session.dataDir), change);
        TrimHistory(session.dataDir);
        return name;
    } catch (const std::system_error& e) {
        ShowMessage(MsgKind::Error, std::string("지금 상태를 되돌리기 기록에 저장하지 못해 ") +
                                        change.caption + " 작업을 하지 않습니다.\n" + e.what());
        return {};
    }
}

bool RestoreHistoryEntry(BidSession& session, const std::string& name) {
    const std::string& dir = session.dataDir;
    // Any name that is not an entry's, including one with "/" or "." after the time, is turned
    // away before a path is built from it.
    if (TimeOfName(name) < 0) {
        ShowMessage(MsgKind::Error, "되돌리기 기록 '" + name + "'이(가) 없습니다.");
        return false;
    }
    const KeptPair entry = ReadKeptPair(HistoryFolder(dir) + "/" + name);
    if (!entry.Whole()) {
        ShowMessage(MsgKind::Error,
                    "되돌리기 기록 '" + name + "'은(는) 손상되어 되돌릴 수 없습니다.\n" + entry.damage);
        return false;
    }
    // The table is closed before the lock is taken and the files are replaced. It stays closed on
    // every later path, success or failure.
    if (session.table && session.table->Active()) session.table->Close();
    try {
        UniqueFd lock = LockBillForReplacing(dir);
        // An empty lock ends the restore with false before anything is saved.
        if (!lock) return false;
        const BidPair current = ReadBidPair(dir);
        // The state replaced is saved first, so the restore can be undone in its turn.
        std::string saved;
        try {
            saved = KeepInHistory(dir, current, kRestoreChange);
        } catch (const std::system_error& e) {
            ShowMessage(MsgKind::Error,
                        std::string("지금 상태를 되돌리기 기록에 저장하지 못해 되돌리지 않았습니다.\n") +
                            e.what());
            return false;
        }
        try {
            PutPairInPlace(dir, "history/" + name, entry.files, current);
        } catch (...) {
            // The bid is as it was: the state saved for undoing the restore would only repeat it.
            std::error_code ec;
            // Removal errors are ignored. The rethrown exception reaches the outer handler when it
            // is a std::exception.
            std::filesystem::remove_all(HistoryFolder(dir) + "/" + saved, ec);
            throw;
        }
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error,
                    std::string("되돌리지 못했습니다. 입찰 화일(BID.DBF, BID.MEM)은 그대로입니다.\n") +
                        e.what());
        return false;
    }
    // Only after a successful replacement. RebuildIndex swallows its own failures, so the restore
    // still reports true.
    RebuildIndex(dir);
    TrimHistory(dir);
    return true;
}

std::string LocalTimeText(std::int64_t unixMillis) {
    const std::time_t secs = static_cast<std::time_t>(unixMillis / 1000);
    std::tm tm{};
    ::localtime_r(&secs, &tm);
    char text[32];
    // "%Y-%m-%d %H:%M:%S" is 19 characters, which fits in 32.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

} // namespace zel
