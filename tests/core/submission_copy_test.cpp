#include "base/progress.h"
#include "data/atomic_file.h"
#include "disk/submission_copy.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace zel;

namespace {

// A bid data directory with the composite fixture, its bill open exclusively as in the program,
// and a medium directory standing for drive A or B.
struct CopyFixtureDirs {
    test::TempDir tmp;
    fs::path data = tmp / "bid";
    fs::path medium = tmp / "medium";
    BidSession session;

    explicit CopyFixtureDirs(const char* driveVar = "ZELBID_DRIVE_A") {
        test::CopyFixture("composite", data);
        fs::create_directories(medium);
        setenv(driveVar, medium.c_str(), 1);
        session.dataDir = data.string();
        session.table = std::make_unique<TZelTable>();
        EXPECT_TRUE(session.table->OpenTableExclusive(session.dataDir, "BID.DBF", "CDX"));
    }
    ~CopyFixtureDirs() {
        unsetenv("ZELBID_DRIVE_A");
        unsetenv("ZELBID_DRIVE_B");
    }
    // Entries of the medium that are not the named ones (temporary copies left behind).
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(medium)) {
            std::string n = e.path().filename().string();
            if (n != "BID.DBF" && n != "BID.MEM" && n != "OTHER.TXT")
                names.push_back(n);
        }
        return names;
    }
};

} // namespace

TEST(SubmissionCopy, DriveDirectoriesDefaultToFloppyMountsAndFollowTheEnvironment) {
    unsetenv("ZELBID_DRIVE_A");
    unsetenv("ZELBID_DRIVE_B");
    EXPECT_EQ(DriveDirectory('A'), "/media/floppy0");
    EXPECT_EQ(DriveDirectory('B'), "/media/floppy1");
    setenv("ZELBID_DRIVE_B", "/mnt/usb/", 1);
    EXPECT_EQ(DriveDirectory('B'), "/mnt/usb");
    unsetenv("ZELBID_DRIVE_B");
}

TEST(SubmissionCopy, DriveBGetsByteIdenticalCopiesReplacingOlderOnesAndOtherFilesStay) {
    CopyFixtureDirs f("ZELBID_DRIVE_B");
    test::WriteFileBytes(f.medium / "BID.DBF", "old bill");
    test::WriteFileBytes(f.medium / "BID.MEM", "old info");
    test::WriteFileBytes(f.medium / "OTHER.TXT", "keep me");
    test::MessageRecorder rec;

    EXPECT_TRUE(MakeSubmissionCopy(f.session, 'B'));

    EXPECT_FALSE(f.session.table->Active()) << "the bill is closed; the caller reopens it";
    EXPECT_EQ(test::ReadFileBytes(f.medium / "BID.DBF"), test::ReadFileBytes(f.data / "BID.DBF"));
    EXPECT_EQ(test::ReadFileBytes(f.medium / "BID.MEM"), test::ReadFileBytes(f.data / "BID.MEM"));
    EXPECT_EQ(test::ReadFileBytes(f.medium / "OTHER.TXT"), "keep me");
    EXPECT_TRUE(f.Leftovers().empty());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].kind, MsgKind::Info);
    EXPECT_EQ(rec.messages[0].text, "정상적으로 완료 되었습니다.");
    EXPECT_FALSE(ProgressShown());
}

// The medium fills up inside BID.DBF, or inside BID.MEM after BID.DBF was written whole: either way
// the medium keeps its old pair (never a new BID.DBF beside an old BID.MEM), no temporary file
// stays, and the message says the medium is full and on which file.
TEST(SubmissionCopy, AFullMediumKeepsTheOldPairWhole) {
    const auto dbfSize = static_cast<long long>(fs::file_size(test::XbaseFixture("composite") / "BID.DBF"));
    for (long long budget : {dbfSize / 2, dbfSize + 100}) {
        SCOPED_TRACE(budget);
        CopyFixtureDirs f;
        test::WriteFileBytes(f.medium / "BID.DBF", "old bill");
        test::WriteFileBytes(f.medium / "BID.MEM", "old info");
        test::MessageRecorder rec;

        {
            const test::DiskFullAfter full(budget);
            EXPECT_FALSE(MakeSubmissionCopy(f.session, 'A'));
        }

        EXPECT_EQ(test::ReadFileBytes(f.medium / "BID.DBF"), "old bill");
        EXPECT_EQ(test::ReadFileBytes(f.medium / "BID.MEM"), "old info");
        EXPECT_TRUE(f.Leftovers().empty()) << "a temporary copy was left on the medium";
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Error);
        const std::string file = f.medium.string() + (budget > dbfSize ? "/BID.MEM" : "/BID.DBF");
        EXPECT_EQ(rec.messages[0].text, "매체에 공간이 부족합니다.\n" + file +
                                            "을(를) 매체에 쓸 수 없습니다: 디스크 공간이 부족합니다\n"
                                            "매체에 있던 BID.DBF와 BID.MEM은 그대로 두었습니다.");
        EXPECT_FALSE(ProgressShown());
        // Nothing in the data directory was touched.
        EXPECT_EQ(test::ReadFileBytes(f.data / "BID.MEM"),
                  test::ReadFileBytes(test::XbaseFixture("composite") / "BID.MEM"));
    }
}

// A medium that is not there says which folder it looked for, and touches nothing (the bill stays
// open, no progress display).
TEST(SubmissionCopy, MissingMediumNamesTheFolder) {
    CopyFixtureDirs f;
    fs::remove_all(f.medium);
    test::MessageRecorder rec;
    EXPECT_FALSE(MakeSubmissionCopy(f.session, 'A'));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(rec.messages[0].text, "저장할 위치를 찾을 수 없습니다: " + f.medium.string());
    EXPECT_TRUE(f.session.table->Active());
    EXPECT_FALSE(ProgressShown());
    EXPECT_FALSE(fs::exists(f.medium));
}

// A medium that cannot be written is the bad diskette.
TEST(SubmissionCopy, ReadOnlyMediumIsABadDiskette) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    CopyFixtureDirs f;
    chmod(f.medium.c_str(), 0555);
    test::MessageRecorder rec;
    EXPECT_FALSE(MakeSubmissionCopy(f.session, 'A'));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text,
              "디스켓용량이 부족하거나 디스켓이 불량일 수 있습니다.\n" + f.medium.string() +
                  "/BID.DBF의 임시 화일을 매체에 만들 수 없습니다: 접근 권한이 없습니다"
                  "\n매체에 있던 BID.DBF와 BID.MEM은 그대로 두었습니다.");
}

// Any folder will do as the medium (a USB stick's mount point chosen in the dialog).
TEST(SubmissionCopy, IntoAChosenFolder) {
    CopyFixtureDirs f;
    const fs::path stick = f.medium.parent_path() / "usb stick";
    fs::create_directories(stick);
    test::MessageRecorder rec;
    EXPECT_TRUE(MakeSubmissionCopyTo(f.session, stick.string() + "/"));
    EXPECT_EQ(test::ReadFileBytes(stick / "BID.DBF"), test::ReadFileBytes(f.data / "BID.DBF"));
    EXPECT_EQ(test::ReadFileBytes(stick / "BID.MEM"), test::ReadFileBytes(f.data / "BID.MEM"));
    EXPECT_FALSE(fs::exists(f.medium / "BID.DBF"));
}

TEST(SubmissionCopy, AMissingSourceNamesTheFile) {
    CopyFixtureDirs f;
    fs::remove(f.data / "BID.MEM");
    test::MessageRecorder rec;
    EXPECT_FALSE(MakeSubmissionCopy(f.session, 'A'));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(rec.messages[0].text, f.session.dataDir + "/BID.MEM 화일을 복사하는데 실패하였습니다.");
    // The pair or nothing: the bill alone is not put on the medium.
    EXPECT_FALSE(fs::exists(f.medium / "BID.DBF"));
    EXPECT_FALSE(fs::exists(f.medium / "BID.MEM"));
    EXPECT_TRUE(f.Leftovers().empty());
}
