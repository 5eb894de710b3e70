#include "disk/submission_copy.h"

#include "base/file_read.h"
#include "base/message.h"
#include "base/progress.h"
#include "base/unique_fd.h"
#include "data/atomic_file.h"
#include "data/file_routines.h"
#include "data/system_error_text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zel {

namespace {

// A step of the copy that failed: the system error behind it (0 when the read-back differed) and
// what failed on which file, in Korean.
struct MediumError {
    int err;
    std::string what;
};

[[noreturn]] void Refuse(int err, const std::string& what) {
    throw MediumError{err, what + (err ? ": " + SystemErrorText(err) : std::string())};
}

// The whole file; failed says what could not be done with it, after its name.
std::string ReadWhole(const std::string& path, const char* failed) {
    FileBytes file = ReadWholeFile(path);
    if (!file.Whole()) Refuse(file.error, path + failed);
    return std::move(file.bytes);
}

// A temporary file's name; the file is removed with it unless the name was cleared (the file was
// renamed into place). A member, so it also goes when the constructor of its owner throws.
struct TempName {
    std::string path;
    ~TempName() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

// One file of the pair, written to the medium under a temporary name and verified there. The
// temporary file is removed when the object goes, unless it was renamed into place.
class StagedCopy {
public:
    StagedCopy(const std::string& dir, std::string name, const std::string& bytes)
        : name_(std::move(name)), target_(dir + "/" + name_) {
        std::string pattern = target_ + ".tmp-XXXXXX";
        UniqueFd out(::mkstemp(pattern.data()));
        if (!out) Refuse(errno, target_ + "의 임시 화일을 매체에 만들 수 없습니다");
        temp_.path = pattern;
        ::fchmod(out.Get(), 0644);
        try {
            WriteAll(out.Get(), bytes.data(), bytes.size());
        } catch (const std::system_error& e) {
            Refuse(e.code().value(), target_ + "을(를) 매체에 쓸 수 없습니다");
        }
        if (::fsync(out.Get()) != 0) Refuse(errno, target_ + "을(를) 매체에 쓸 수 없습니다");
        if (out.Close() != 0) Refuse(errno, target_ + "을(를) 매체에 쓸 수 없습니다");
        // Read the copy back from the medium: a faulty medium may accept a write it cannot keep.
        if (ReadWhole(temp_.path, "을(를) 매체에서 다시 읽을 수 없습니다") != bytes)
            Refuse(0, target_ + ": 매체에서 다시 읽은 내용이 원본과 다릅니다");
    }
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    // Puts the verified copy in place of the file of its name.
    void Commit() {
        if (::rename(temp_.path.c_str(), target_.c_str()) != 0)
            Refuse(errno, target_ + "(으)로 이름을 바꿀 수 없습니다");
        temp_.path.clear();
    }
    const std::string& Name() const { return name_; }
    const std::string& Target() const { return target_; }

private:
    std::string name_;
    std::string target_;
    TempName temp_;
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

bool OutOfSpace(int err) {
    return err == ENOSPC || err == EDQUOT;
}

} // namespace

std::string DriveDirectory(char drive) {
    const bool b = drive == 'B' || drive == 'b';
    const char* env = std::getenv(b ? "ZELBID_DRIVE_B" : "ZELBID_DRIVE_A");
    if (env && *env)
        return NormalizeDir(env);
    return b ? "/media/floppy1" : "/media/floppy0";
}

bool TargetDirectoryExists(const std::string& dir) {
    struct stat st;
    return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeSubmissionCopy(BidSession& session, char drive) { return MakeSubmissionCopyTo(session, DriveDirectory(drive)); }

bool MakeSubmissionCopyTo(BidSession& session, const std::string& target) {
    const std::string dir = NormalizeDir(target);
    if (!TargetDirectoryExists(dir)) {
        ShowMessage(MsgKind::Error, kTargetMissingText + dir);
        return false;
    }
    ShowProgress(2, "전산입찰 제출디스켓을 만들고 있습니다.");
    StepProgress(1);
    // The old copies on the medium are not deleted first: they are replaced only once both new
    // files are whole on the medium, so a failed copy never leaves it with less than it had.
    const char* renamed = nullptr; // the file already replaced when the second rename failed
    try {
        if (session.table)
            session.table->Close();
        // Both sources must be there before anything is written: the pair is copied or nothing.
        const std::string dbf = ResolvePathNoCase(session.PathOf("BID.DBF"));
        if (dbf.empty()) {
            ShowCopyFailed(session.dataDir, "BID.DBF");
            return false;
        }
        const std::string mem = ResolvePathNoCase(session.PathOf("BID.MEM"));
        if (mem.empty()) {
            ShowCopyFailed(session.dataDir, "BID.MEM");
            return false;
        }
        std::string dbfBytes, memBytes;
        const char* reading = "BID.DBF";
        try {
            dbfBytes = ReadWhole(dbf, "을(를) 읽을 수 없습니다");
            reading = "BID.MEM";
            memBytes = ReadWhole(mem, "을(를) 읽을 수 없습니다");
        } catch (const MediumError& e) {
            CloseProgress();
            ShowMessage(MsgKind::Error,
                        session.dataDir + "/" + reading + " 화일을 복사하는데 실패하였습니다.\n" + e.what);
            return false;
        }

        // Gone since it was checked (a medium pulled out meanwhile).
        if (!TargetDirectoryExists(dir))
            Refuse(ENOENT, kTargetMissingText + dir);
        StagedCopy bill(dir, "BID.DBF", dbfBytes);
        StepProgress(1);
        StagedCopy info(dir, "BID.MEM", memBytes);
        bill.Commit();
        renamed = "BID.DBF";
        info.Commit();
        renamed = nullptr;
        FsyncDirectoryOf(bill.Target());
        RemoveOtherSpellings(dir, "BID.DBF");
        RemoveOtherSpellings(dir, "BID.MEM");
        StepProgress(1);
        CloseProgress();
        ShowMessage(MsgKind::Info, "정상적으로 완료 되었습니다.");
        return true;
    } catch (const MediumError& e) {
        CloseProgress();
        const std::string kept =
            renamed ? std::string("매체의 BID.DBF는 새것으로 바뀌었으나 BID.MEM은 바꾸지 못했습니다. "
                                  "다시 만들어 주십시오.")
                    : std::string("매체에 있던 BID.DBF와 BID.MEM은 그대로 두었습니다.");
        const std::string head = OutOfSpace(e.err) ? std::string(kMediumFullText) + "." : kMediumFaultText;
        ShowMessage(MsgKind::Error, head + "\n" + e.what + "\n" + kept);
        return false;
    } catch (const std::exception& e) {
        CloseProgress();
        ShowMessage(MsgKind::Error, std::string(kMediumFaultText) + "\n" + e.what());
        return false;
    }
}

} // namespace zel
