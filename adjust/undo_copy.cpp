/*
 * Copies BID.DBF and BID.MEM into a new history entry before an adjustment writes. The open table
 * is flushed and the history folders are made. Both files are then written into a hidden temporary
 * folder beside the entry, and that folder is renamed to the entry's name. On any std::exception
 * the temporary folder is removed, the reason is shown, and an empty path is returned, which the
 * caller takes as a sign not to adjust.
 */
#include "adjust/undo_copy.h"

#include "base/file_read.h"
#include "base/message.h"
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/file_routines.h"
#include "data/system_error_text.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

// "20250114T073912.345Z-adjust": sorts by time, reads the same on every file system.
std::string EntryName() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // gmtime_r needs whole seconds; the milliseconds left over fill the three digits after the
    // point, so 1234567 ms gives second 1234 and ".567".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03dZ-adjust", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

void MakeFolder(const std::string& path) {
    // EEXIST counts as success, so a later adjustment reuses the folders made by an earlier one.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        throw SystemError(errno, path + " 폴더를 만들지 못했습니다");
}

void CopyInto(const std::string& source, const std::string& target) {
    const FileBytes bytes = ReadWholeFile(source);
    if (!bytes.Whole())
        throw SystemError(bytes.error, source + " 화일을 읽지 못했습니다");
    AtomicFileWriter writer(target);
    writer.Write(bytes.bytes);
    writer.Commit();
}

} // namespace

std::string SaveBidBeforeAdjusting(BidSession& session) {
    namespace fs = std::filesystem;
    std::string temp;
    try {
        if (session.table)
            session.table->Flush();
        const std::string kept = session.PathOf(".zelbid");
        const std::string history = kept + "/history";
        MakeFolder(kept);
        MakeFolder(history);
        const std::string name = EntryName();
        // The leading dot and the ".new-" part keep an unfinished copy apart from finished
        // entries. mkdtemp rewrites the six X's in place, so pattern must be a writable buffer,
        // and it ends holding the created path.
        std::string pattern = history + "/." + name + ".new-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw SystemError(errno, history + " 폴더에 사본을 만들지 못했습니다");
        // From here until the rename, temp names a folder the catch block must remove.
        temp = pattern;
        for (const char* file : {"BID.DBF", "BID.MEM"}) {
            // When no file of that name is found in any case on disk, the expected path is used
            // and CopyInto reports the read error.
            const std::string source = ResolvePathNoCase(session.PathOf(file));
            CopyInto(source.empty() ? session.PathOf(file) : source, temp + "/" + file);
        }
        const std::string folder = history + "/" + name;
        // The rename makes the finished copy appear under its final name in one step.
        if (::rename(temp.c_str(), folder.c_str()) != 0)
            throw SystemError(errno, folder + " 폴더를 만들지 못했습니다");
        // Cleared before the directory sync, so a failure there leaves the renamed copy in place
        // instead of deleting it.
        temp.clear();
        FsyncDirectoryOf(folder);
        return folder;
    } catch (const std::exception& e) {
        if (!temp.empty()) {
            std::error_code ignored;
            fs::remove_all(temp, ignored);
        }
        ShowMessage(MsgKind::Error,
                    std::string("되돌리기용 사본을 저장하지 못해 금액을 조정하지 않았습니다.\n") + e.what());
        return {};
    }
}

} // namespace zel
