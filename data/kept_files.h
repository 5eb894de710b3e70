// The program's own folder inside a bid folder, ".zelbid/", and the copies of the bid it keeps there:
//
//   .zelbid/original/         BID.DBF and BID.MEM as the procuring body handed them out, copied at
//                             the first open of the bid, before start-up changes anything, and never
//                             replaced afterwards
//   .zelbid/history/<name>/   the bill and BID.MEM as they stood before a bulk change
//                             (history/bill_history.h)
//   .zelbid/restoring         present only while a kept pair replaces the bid's own two files: the
//                             pair's folder, relative to .zelbid/
//
// A kept pair is written as a verified copy: into a new folder under a temporary name
// (".<name>.new-" and six letters or digits), each file flushed to disk and read back, then the
// folder flushed and renamed to its name. A crash leaves the whole pair or a temporary folder, which
// the next start-up removes (RemoveKeptLeftovers). Each pair carries a list, "MANIFEST", with the
// size and checksum of both files and a few notes, so a pair damaged since is recognised.
//
// The folders are created with the permissions of the bid folder, the copies with those of the
// bid's own files: whoever may work on the bid may use what is kept of it.
//
// Errors are std::system_error in SystemErrorCategory() (data/system_error_text.h): their texts say
// in Korean what failed on which file, and why.
#pragma once

#include "base/unique_fd.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zel {

inline constexpr const char* kKeptFolderName = ".zelbid";
inline constexpr const char* kManifestName = "MANIFEST";

// "2025-01-14T07:39:12.345Z": the time a pair was kept, as its manifest notes it.
std::string IsoUtcText(std::int64_t unixMillis);
std::int64_t NowUnixMillis();

// dataDir + "/.zelbid", its "original" and "history" folders.
std::string KeptFolder(const std::string& dataDir);
std::string OriginalFolder(const std::string& dataDir);
std::string HistoryFolder(const std::string& dataDir);

// The bytes of a bid's two files.
struct BidPair {
    std::string dbf;
    std::string mem;
};

// BID.DBF and BID.MEM of the bid in dataDir (names found regardless of case), read whole.
BidPair ReadBidPair(const std::string& dataDir);

// Keeps pair as the folder `name` of `parent` (a folder below dataDir/.zelbid, created when
// missing) as a verified copy, with notes (keys and values without line breaks or "=") in its
// manifest. A folder of that name that exists already is not replaced: the error then has the code
// EEXIST. On any failure nothing is left but what was there before.
void KeepPair(const std::string& dataDir, const std::string& parent, const std::string& name,
              const BidPair& pair, const std::map<std::string, std::string>& notes = {});

// A kept pair as read back.
struct KeptPair {
    BidPair files;
    std::map<std::string, std::string> notes; // from the manifest
    std::uintmax_t bytes = 0;                 // of the two files
    std::string damage;                       // why the pair cannot be used (Korean); "" when whole
    bool Whole() const { return damage.empty(); }
};

// Reads the pair kept in folder and checks it against its manifest: both files there, of the size
// and checksum the manifest gives. A folder without manifest is damaged, unless manifestRequired is
// false (the original, which a user may have put there by hand): its files are then taken as they
// are. Never throws for a missing or damaged pair: damage says what is wrong.
KeptPair ReadKeptPair(const std::string& folder, bool manifestRequired = true);

// At start-up, while the bill is held: when no original is kept yet, keeps the bid's BID.DBF and
// BID.MEM as .zelbid/original. When that cannot be done (a read-only folder, a full disk), shows a
// warning that says why and that the check before submission cannot compare with the original,
// and returns false; nothing is left behind and the bid opens all the same.
bool KeepHandedOutBid(const std::string& dataDir);

// Removes the temporary folders and files of kept pairs and of the restore marker that a crash
// left in .zelbid/ and .zelbid/history/. Call only while holding the bill's lock. Returns their
// names.
std::vector<std::string> RemoveKeptLeftovers(const std::string& dataDir);

// Replaces the bid's BID.DBF and BID.MEM by `pair`, kept in the folder `keptName` (relative to
// .zelbid/, e.g. "history/<name>"), as one step: first .zelbid/restoring names the folder; then both
// new files are written under temporary names and flushed, and renamed over the bid's own; then the
// bill's journal and its index (both of the replaced bill) are removed, and last the marker. When
// the second rename fails, the bill is put back from `previous` (the two files as they were), so a
// failure leaves the bid as it was; a crash on the way is finished by the next start-up
// (FinishInterruptedRestore). The caller holds the bill's lock and has closed the bill.
void PutPairInPlace(const std::string& dataDir, const std::string& keptName, const BidPair& pair,
                    const BidPair& previous);

// At start-up, while holding the bill's lock with the bill closed: when .zelbid/restoring is
// there, a replacement was cut off by a crash; it is finished from the pair it names (the files
// that differ from the pair are replaced, journal and index removed, marker removed). True when
// the bid's files were replaced. A pair that is gone or damaged cannot finish it: a warning says
// so, the marker goes, and the bid stays as it is.
bool FinishInterruptedRestore(const std::string& dataDir);
// Whether a replacement waits to be finished (the marker is there).
bool RestoreUnfinished(const std::string& dataDir);

// Takes the bill's lock for replacing BID.DBF while the bill is not open here: an exclusive lock
// on the file, as an exclusive open takes it. When another program holds the bill, shows the
// message of a bill in use ("다른 사용자가 사용하고 있습니다.") and gives an empty descriptor.
// Throws std::system_error when BID.DBF cannot be opened.
UniqueFd LockBillForReplacing(const std::string& dataDir);

} // namespace zel
