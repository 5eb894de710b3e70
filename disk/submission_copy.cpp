#include "disk/submission_copy.h"

#include "data/atomic_file.h"
#include "data/file_routines.h"
#include "ui/message.h"
#include "ui/progress.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zel {

namespace {

// Closes a descriptor when the scope ends.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string ReadWholeFile(const std::string& path) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0)
        throw std::system_error(errno, std::generic_category(), "open " + path);
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
        ssize_t r = ::read(f.fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "read " + path);
        }
        if (r == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(r));
    }
    return bytes;
}

// Removes the temporary copy unless it was renamed into place.
struct TempCopy {
    std::string path;
    bool kept = false;
    ~TempCopy() {
        if (!kept && !path.empty())
            ::unlink(path.c_str());
    }
};

// Another spelling of name left on the medium (a case-sensitive file system) would shadow the new
// copy for whoever reads the medium on a system where case does not matter: remove it.
void RemoveOtherSpellings(const std::string& dir, const std::string& name) {
    for (;;) {
        std::string found = FindFileNoCase(dir, name);
        if (found.empty() || found == name)
            return;
        if (::unlink((dir + "/" + found).c_str()) != 0)
            return;
    }
}

void ShowCopyFailed(const std::string& dataDir, const char* name) {
    CloseProgress();
    ShowMessage(MsgKind::Error, dataDir + "/" + name + " 화일을 복사하는데 실패하였습니다.");
}

} // namespace

std::string DriveDirectory(char drive) {
    const bool b = drive == 'B' || drive == 'b';
    const char* env = std::getenv(b ? "ZELBID_DRIVE_B" : "ZELBID_DRIVE_A");
    if (env && *env)
        return NormalizeDir(env);
    return b ? "/media/floppy1" : "/media/floppy0";
}

bool CopyFileVerified(const std::string& src, const std::string& dir, const std::string& name) {
    std::string source = ResolvePathNoCase(src);
    if (source.empty())
        return false;
    const std::string bytes = ReadWholeFile(source);

    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::system_error(ENOENT, std::generic_category(), "no medium at " + dir);

    TempCopy temp;
    temp.path = dir + "/" + name + ".tmp-XXXXXX";
    Fd out{::mkstemp(temp.path.data())};
    if (out.fd < 0) {
        temp.path.clear();
        throw std::system_error(errno, std::generic_category(), "create a file in " + dir);
    }
    ::fchmod(out.fd, 0644);
    WriteAll(out.fd, bytes.data(), bytes.size());
    if (::fsync(out.fd) != 0)
        throw std::system_error(errno, std::generic_category(), "fsync " + temp.path);
    int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0)
        throw std::system_error(errno, std::generic_category(), "close " + temp.path);

    // Read the copy back from the medium: a faulty medium may accept a write it cannot keep.
    if (ReadWholeFile(temp.path) != bytes)
        throw std::runtime_error("the copy on " + dir + " differs from " + source);

    const std::string target = dir + "/" + name;
    if (::rename(temp.path.c_str(), target.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "rename to " + target);
    temp.kept = true;
    FsyncDirectoryOf(target);
    RemoveOtherSpellings(dir, name);
    return true;
}

bool MakeSubmissionCopy(BidSession& session, char drive) {
    const std::string dir = DriveDirectory(drive);
    ShowProgress(2, "전산입찰 제출디스켓을 만들고 있습니다.");
    StepProgress(1);
    // The old copies on the medium are not deleted first: each is replaced only once its successor
    // is complete, so a failed copy never leaves the medium with less than it had.
    try {
        if (session.table)
            session.table->Close();
        if (!CopyFileVerified(session.PathOf("BID.DBF"), dir, "BID.DBF")) {
            ShowCopyFailed(session.dataDir, "BID.DBF");
            return false;
        }
        StepProgress(1);
        if (!CopyFileVerified(session.PathOf("BID.MEM"), dir, "BID.MEM")) {
            ShowCopyFailed(session.dataDir, "BID.MEM");
            return false;
        }
        StepProgress(1);
        CloseProgress();
        ShowMessage(MsgKind::Info, "정상적으로 완료 되었습니다.");
        return true;
    } catch (const std::exception&) {
        CloseProgress();
        ShowMessage(MsgKind::Error, "디스켓용량이 부족하거나 디스켓이 불량일 수 있습니다.");
        return false;
    }
}

} // namespace zel
