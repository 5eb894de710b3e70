#include "data/kept_files.h"

#include "base/file_read.h"
#include "base/message.h"
#include "base/text_trim.h"
#include "data/atomic_file.h"
#include "data/dbf_journal.h"
#include "data/file_lock.h"
#include "data/file_routines.h"
#include "data/system_error_text.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zel {

namespace {

constexpr const char* kMarkerName = "restoring";
constexpr const char* kDbfName = "BID.DBF";
constexpr const char* kMemName = "BID.MEM";
// The mark and the length of the part a temporary name ends with (atomic_file.h).
constexpr const char* kTempMark = ".new-";
constexpr std::size_t kTempTail = 5 + 6;

std::string PathIn(const std::string& dir, const std::string& name) {
    return dir.empty() ? "/" + name : dir + "/" + name;
}

// The bid file of that name as found on disk, or its plain spelling when it is missing.
std::string BidFile(const std::string& dataDir, const char* name) {
    const std::string found = ResolvePathNoCase(PathIn(dataDir, name));
    return found.empty() ? PathIn(dataDir, name) : found;
}

std::vector<std::string> ListFolder(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

// A name a verified copy or an atomic replacement gave its work before renaming it:
// "." + name + ".new-" + six letters or digits.
bool IsTemporaryName(const std::string& entry) {
    return entry.size() > kTempTail + 1 && entry[0] == '.' &&
           IsTemporaryOf(entry, entry.substr(1, entry.size() - 1 - kTempTail));
}

// Creates folder (its parent exists) with the permissions, and as far as this process may the
// group, of model; an existing folder is left as it is.
void MakeFolderLike(const std::string& folder, const std::string& model) {
    if (::mkdir(folder.c_str(), 0700) != 0) {
        const int err = errno;
        struct stat st;
        if (err == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
        throw SystemError(err, folder + " 폴더를 만들지 못했습니다");
    }
    struct stat st;
    if (::stat(model.c_str(), &st) == 0) {
        if (::chown(folder.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
            // a group this user does not belong to: the folder keeps the user's own
        }
        ::chmod(folder.c_str(), st.st_mode & 07777);
    }
    FsyncDirectoryOf(folder);
}

void FsyncFolder(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd && ::fsync(fd.Get()) != 0)
        throw SystemError(errno, folder + " 폴더를 디스크에 기록하지 못했습니다");
}

// Writes bytes as the new file path, flushes it, and reads it back: a disk that took the write and
// cannot give it back is found here, not when the copy is needed. The file takes the owner and
// mode of model.
void WriteVerified(const std::string& path, const std::string& bytes, const std::string& model) {
    const std::string failed = path + " 화일을 만들지 못했습니다";
    UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out) throw SystemError(errno, failed);
    TakeOwnerAndMode(out.Get(), model);
    try {
        WriteAll(out.Get(), bytes.data(), bytes.size());
    } catch (const std::system_error& e) {
        throw SystemError(e.code().value(), failed);
    }
    if (::fsync(out.Get()) != 0) throw SystemError(errno, failed);
    if (out.Close() != 0) throw SystemError(errno, failed);
    const FileBytes back = ReadWholeFile(path);
    if (!back.Whole()) throw SystemError(back.error, path + " 화일을 다시 읽지 못했습니다");
    if (back.bytes != bytes) throw SystemError(EIO, path + ": 다시 읽은 내용이 원본과 다릅니다");
}

std::string HexOf(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string FileLine(const char* name, const std::string& bytes) {
    return std::string(name) + "=" + std::to_string(bytes.size()) + " " +
           HexOf(JournalChecksum(bytes.data(), bytes.size())) + "\n";
}

struct Manifest {
    std::map<std::string, std::string> files; // name -> "size checksum"
    std::map<std::string, std::string> notes;
};

bool ParseManifest(const std::string& text, Manifest& m) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) return false;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        (key == kDbfName || key == kMemName ? m.files : m.notes)[key] = value;
    }
    return m.files.size() == 2;
}

// Reads one file of a kept pair into bytes; the damage when it is missing, unreadable or not
// what the manifest recorded ("" when it is as kept).
std::string ReadKeptFile(const std::string& folder, const char* name, const Manifest* manifest,
                         std::string& bytes) {
    const std::string path = ResolvePathNoCase(PathIn(folder, name));
    if (path.empty()) return PathIn(folder, name) + " 화일이 없습니다";
    FileBytes file = ReadWholeFile(path);
    if (!file.Whole()) return path + " 화일을 읽지 못했습니다: " + SystemErrorText(file.error);
    bytes = std::move(file.bytes);
    if (manifest) {
        const auto it = manifest->files.find(name);
        if (it == manifest->files.end() ||
            it->second !=
                std::to_string(bytes.size()) + " " + HexOf(JournalChecksum(bytes.data(), bytes.size())))
            return path + " 화일의 크기나 내용이 보관할 때와 다릅니다";
    }
    return {};
}

std::string MarkerPath(const std::string& dataDir) {
    return PathIn(KeptFolder(dataDir), kMarkerName);
}

// What a replacement of the bid's files leaves of the bill it replaced: the journal (it belongs to
// the replaced file, and a note in it would tell of a calculation the new bill never had) and the
// index (built for the replaced rows).
void DropBillCompanions(const std::string& dataDir) {
    RemoveLeftovers(dataDir, {}, {kDbfName});
    DeleteFilesByMask(PathIn(dataDir, "Bid.CDX"));
}

} // namespace

std::string IsoUtcText(std::int64_t unixMillis) {
    const std::time_t secs = static_cast<std::time_t>(unixMillis / 1000);
    std::tm tm{};
    ::gmtime_r(&secs, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(unixMillis % 1000));
    return text;
}

std::int64_t NowUnixMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string KeptFolder(const std::string& dataDir) {
    return PathIn(dataDir, kKeptFolderName);
}
std::string OriginalFolder(const std::string& dataDir) {
    return KeptFolder(dataDir) + "/original";
}
std::string HistoryFolder(const std::string& dataDir) {
    return KeptFolder(dataDir) + "/history";
}

BidPair ReadBidPair(const std::string& dataDir) {
    BidPair pair;
    for (const char* name : {kDbfName, kMemName}) {
        const std::string path = ResolvePathNoCase(PathIn(dataDir, name));
        if (path.empty()) throw SystemError(ENOENT, PathIn(dataDir, name) + " 화일을 읽지 못했습니다");
        FileBytes file = ReadWholeFile(path);
        if (!file.Whole()) throw SystemError(file.error, path + " 화일을 읽지 못했습니다");
        (name == kDbfName ? pair.dbf : pair.mem) = std::move(file.bytes);
    }
    return pair;
}

void KeepPair(const std::string& dataDir, const std::string& parent, const std::string& name,
              const BidPair& pair, const std::map<std::string, std::string>& notes) {
    const std::string model = dataDir.empty() ? "/" : dataDir;
    // The folders between the bid folder and parent: .zelbid and, for history entries, history.
    const std::string kept = KeptFolder(dataDir);
    MakeFolderLike(kept, model);
    if (parent != kept) MakeFolderLike(parent, model);

    const std::string target = PathIn(parent, name);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) throw SystemError(EEXIST, target + " 폴더를 만들지 못했습니다");

    std::string temp = PathIn(parent, "." + name + kTempMark + "XXXXXX");
    if (!::mkdtemp(temp.data())) throw SystemError(errno, target + " 폴더를 만들지 못했습니다");
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            if (path.empty()) return;
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{temp};
    if (::stat(model.c_str(), &st) == 0) {
        if (::chown(temp.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
            // the user's own group stays
        }
        ::chmod(temp.c_str(), st.st_mode & 07777);
    }

    WriteVerified(PathIn(temp, kDbfName), pair.dbf, BidFile(dataDir, kDbfName));
    WriteVerified(PathIn(temp, kMemName), pair.mem, BidFile(dataDir, kMemName));
    std::string manifest = FileLine(kDbfName, pair.dbf) + FileLine(kMemName, pair.mem);
    for (const auto& [key, value] : notes)
        manifest += key + "=" + value + "\n";
    WriteVerified(PathIn(temp, kManifestName), manifest, BidFile(dataDir, kMemName));
    FsyncFolder(temp);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        throw SystemError(errno, target + " 폴더를 만들지 못했습니다");
    cleanup.path.clear();
    FsyncDirectoryOf(target);
}

KeptPair ReadKeptPair(const std::string& folder, bool manifestRequired) {
    KeptPair kept;
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        kept.damage = folder + " 폴더가 없습니다";
        return kept;
    }
    Manifest manifest;
    bool haveManifest = false;
    const FileBytes list = ReadWholeFile(PathIn(folder, kManifestName));
    if (list.Whole()) {
        if (!ParseManifest(list.bytes, manifest)) {
            kept.damage = PathIn(folder, kManifestName) + " 화일이 손상되었습니다";
            return kept;
        }
        haveManifest = true;
        kept.notes = manifest.notes;
    } else if (list.failure != FileBytes::Failure::Open || list.error != ENOENT || manifestRequired) {
        kept.damage =
            PathIn(folder, kManifestName) + " 화일을 읽지 못했습니다: " + SystemErrorText(list.error);
        return kept;
    }
    const Manifest* check = haveManifest ? &manifest : nullptr;
    kept.damage = ReadKeptFile(folder, kDbfName, check, kept.files.dbf);
    if (kept.damage.empty()) kept.damage = ReadKeptFile(folder, kMemName, check, kept.files.mem);
    kept.bytes = kept.files.dbf.size() + kept.files.mem.size();
    return kept;
}

bool KeepHandedOutBid(const std::string& dataDir) {
    const std::string original = OriginalFolder(dataDir);
    // Kept once: whatever is there now, whole or not, is never replaced. An empty folder keeps
    // nothing and gives way.
    struct stat st;
    if (::lstat(original.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode) || !ListFolder(original).empty() || ::rmdir(original.c_str()) != 0)
            return true;
    }
    try {
        KeepPair(dataDir, KeptFolder(dataDir), "original", ReadBidPair(dataDir),
                 {{"time", IsoUtcText(NowUnixMillis())}});
        return true;
    } catch (const std::system_error& e) {
        ShowMessage(MsgKind::Warning, "배포된 원본 내역(BID.DBF, BID.MEM)을 " + original +
                                          "에 보관하지 못했습니다.\n" + e.what() +
                                          "\n제출 전 검사에서 원본과 비교할 수 없습니다.");
        return false;
    }
}

std::vector<std::string> RemoveKeptLeftovers(const std::string& dataDir) {
    std::vector<std::string> removed;
    for (const std::string& folder : {KeptFolder(dataDir), HistoryFolder(dataDir)}) {
        for (const std::string& entry : ListFolder(folder)) {
            if (!IsTemporaryName(entry)) continue;
            std::error_code ec;
            std::filesystem::remove_all(PathIn(folder, entry), ec);
            if (!ec) removed.push_back(entry);
        }
    }
    return removed;
}

void PutPairInPlace(const std::string& dataDir, const std::string& keptName, const BidPair& pair,
                    const BidPair& previous) {
    const std::string marker = MarkerPath(dataDir);
    WriteFileAtomically(marker, keptName + "\n");
    const std::string dbfPath = BidFile(dataDir, kDbfName);
    const std::string memPath = BidFile(dataDir, kMemName);
    // Until the first rename the bid's own files are untouched: a failure there takes the marker
    // away too, or the next start-up would finish a restore the user was told did not happen.
    auto dropMarker = [&] {
        ::unlink(marker.c_str());
        FsyncDirectoryOf(marker);
    };
    {
        AtomicFileWriter dbf(dbfPath);
        AtomicFileWriter mem(memPath);
        try {
            dbf.Write(pair.dbf);
            mem.Write(pair.mem);
            dbf.Commit();
        } catch (...) {
            try {
                dropMarker();
            } catch (...) {
            }
            throw;
        }
        try {
            mem.Commit();
        } catch (...) {
            // The bill is new and BID.MEM old: the bill goes back. Should that fail too, the marker
            // stays and the next start-up completes the replacement instead.
            try {
                WriteFileAtomically(dbfPath, previous.dbf);
                dropMarker();
            } catch (...) {
            }
            throw;
        }
    }
    DropBillCompanions(dataDir);
    dropMarker();
}

bool RestoreUnfinished(const std::string& dataDir) {
    struct stat st;
    return ::lstat(MarkerPath(dataDir).c_str(), &st) == 0;
}

bool FinishInterruptedRestore(const std::string& dataDir) {
    const std::string marker = MarkerPath(dataDir);
    const FileBytes named = ReadWholeFile(marker);
    if (named.failure == FileBytes::Failure::Open && named.error == ENOENT) return false;
    const std::string keptName(Trim(named.bytes, TrimRule::Whitespace));
    KeptPair kept;
    if (!named.Whole())
        kept.damage = marker + " 화일을 읽지 못했습니다: " + SystemErrorText(named.error);
    else if (keptName.empty() || keptName.find("..") != std::string::npos)
        kept.damage = marker + " 화일이 손상되었습니다";
    else
        kept = ReadKeptPair(PathIn(KeptFolder(dataDir), keptName));
    if (!kept.Whole()) {
        ShowMessage(MsgKind::Warning, "지난번 되돌리기가 끝나지 않았으나 마칠 수 없습니다.\n" + kept.damage +
                                          "\n입찰 화일(BID.DBF, BID.MEM)을 지금 상태 그대로 엽니다. "
                                          "제출 전 검사로 확인하십시오.");
        ::unlink(marker.c_str());
        FsyncDirectoryOf(marker);
        return false;
    }
    for (const char* name : {kDbfName, kMemName}) {
        const std::string path = BidFile(dataDir, name);
        const std::string& bytes = name == kDbfName ? kept.files.dbf : kept.files.mem;
        const FileBytes now = ReadWholeFile(path);
        if (!now.Whole() || now.bytes != bytes) WriteFileAtomically(path, bytes);
    }
    DropBillCompanions(dataDir);
    ::unlink(marker.c_str());
    FsyncDirectoryOf(marker);
    return true;
}

UniqueFd LockBillForReplacing(const std::string& dataDir) {
    const std::string path = BidFile(dataDir, kDbfName);
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) throw SystemError(errno, path + " 화일을 열지 못했습니다");
    if (!TryLockFile(fd.Get(), LockKind::Exclusive)) {
        ShowMessage(MsgKind::Error, path + "\r" + "다른 사용자가 사용하고 있습니다.");
        return UniqueFd();
    }
    return fd;
}

} // namespace zel
