/*
 * Tests BID.MEM, the file of fifteen typed variables kept beside the bid table. They cover
 * reading, writing and building it, for this program's own files and for fixtures made by another
 * xBase tool, and for damaged input. ReadMemFile returns the variables plus a problem text, while
 * ReadMemVar looks up one value and gives an empty string when it cannot. WriteMemFile and
 * BuildMemFile throw std::invalid_argument on values they cannot store. SaveMemFile reports
 * failures as one message and leaves the old file whole. The last tests break a save with a full
 * disk, missing permissions or a killed process, and check that no temporary file keeps the real
 * name.
 */
#include "data/atomic_file.h"
#include "data/code_page.h"
#include "data/mem_file.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zel;
using test::MemNumberVar;
using test::MemTextVar;
using test::MemVarBytes;
namespace fs = std::filesystem;

namespace {

// The MEM file stores CP949, so UTF-8 literals are converted before they are written or compared.
std::string Cp(const char* utf8) { return Utf8ToCp949(utf8); }

// Files in dir other than the ones named: temporary files left behind would show here.
std::vector<std::string> OtherFiles(const fs::path& dir, std::initializer_list<std::string> known) {
    std::vector<std::string> others;
    // Lists only the folder's own entries. Any leftover file, or a directory, shows up by its
    // name.
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

// Values are given in kMemVars order. Index 5 is the number CMN_IPMT, and indices 6, 7, 10 and 12
// hold "0", matching the numeric variables the save test zeroes. Index 14 is CMN_WRIT, left empty.
MemValues SampleValues() {
    return {Cp("한국토지주택공사"), "2026-12345", Cp("대한건설(주)"), Cp("홍길동"), Cp("시민공원 조성공사 (1공구)"),
            "123456789.50", "0", "0", "20945056120-00", Cp("이영희"), "0", "02-715-1629", "0", "2", ""};
}

} // namespace

TEST(MemFile, RoundTripOfTheFifteenVariables) {
    test::TempDir dir;
    const std::string path = (dir / "BID.MEM").string();
    const MemValues values = SampleValues();
    WriteMemFile(path, values);

    // Presetting the problem text proves that ReadMemFile clears it on a clean read.
    std::string problem = "unset";
    const auto vars = ReadMemFile(path, &problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(vars.size(), kMemVarCount);
    for (std::size_t i = 0; i < kMemVarCount; ++i) {
        EXPECT_EQ(vars[i].name, kMemVars[i].name);
        EXPECT_EQ(vars[i].type, kMemVars[i].type);
        // Numbers come back as general float text, texts as they were.
        const std::string expected = i == 5 ? "123456789.5" : values[i];
        EXPECT_EQ(vars[i].value, expected) << kMemVars[i].name;
        EXPECT_EQ(ReadMemVar(path, kMemVars[i].name), expected) << kMemVars[i].name;
    }
    // An unknown name and a missing file both read as an empty string here, whereas ReadMemFile
    // throws on a missing file.
    EXPECT_EQ(ReadMemVar(path, "CMN_NONE"), "");
    EXPECT_EQ(ReadMemVar((dir / "MISSING.MEM").string(), "CMN_DESC"), "");
}

TEST(MemFile, WritesTheLayoutAnotherToolReads) {
    // Writing the values of a file made by another xBase tool gives back its very bytes.
    const std::string original = test::ReadFileBytes(test::XbaseFixture("composite") / "BID.MEM");
    const std::string path = (test::XbaseFixture("composite") / "BID.MEM").string();
    MemValues values;
    // Each value is read from the fixture, then BuildMemFile must rebuild that file byte for byte.
    // Variable order, headers and padding all have to match the other tool's layout.
    for (std::size_t i = 0; i < kMemVarCount; ++i)
        values[i] = ReadMemVar(path, kMemVars[i].name);
    EXPECT_EQ(BuildMemFile(values), original);
}

TEST(MemFile, ReadsTheFixturesOfAnotherTool) {
    struct {
        const char* fixture;
        const char* var;
        const char* expected; // UTF-8
    } cases[] = {
        {"composite", "CMN_AUTH", "한국토지주택공사"},
        {"composite", "CMN_COMP", "대한종합건설(주)"},
        {"composite", "CMN_CONA", ""},
        {"composite", "CMN_DESC", "시민공원 조성공사 (1공구)"},
        {"composite", "CMN_IPMT", "0"},
        {"composite", "CMN_MAXD", "5"},
        {"composite", "CMN_TYPE", "2"},
        {"composite", "CMN_WRIT", "X"},
        {"single", "CMN_IPMT", "123456789"},
        {"single", "CMN_DESC", "OO초등학교 증축공사"},
        {"single", "cmn_type", "1"},
        {"single", "CMN_TEL", "02-758-9204"},
        {"old-layout", "CMN_IPMT", "98765432100"},
        {"old-layout", "CMN_COMP", "(주)한빛건설"},
        {"old-layout", "CMN_MTNO", "45699283956-00"},
    };
    for (const auto& c : cases) {
        const std::string path = (test::XbaseFixture(c.fixture) / "BID.MEM").string();
        // ReadMemVar returns CP949, converted to UTF-8 only for the comparison. A lower-case
        // request such as cmn_type finds its variable too.
        EXPECT_EQ(Cp949ToUtf8(ReadMemVar(path, c.var)), c.expected) << c.fixture << " " << c.var;
    }
    for (const char* fixture : {"composite", "single", "old-layout"}) {
        std::string problem;
        // Every fixture holds all fifteen variables and reads without any problem text.
        EXPECT_EQ(ReadMemFile((test::XbaseFixture(fixture) / "BID.MEM").string(), &problem).size(), 15u) << fixture;
        EXPECT_EQ(problem, "") << fixture;
    }
}

TEST(MemFile, NamesAndFileNamesAreFoundRegardlessOfCase) {
    test::TempDir dir;
    // The file on disk is spelled in lower case and its variable names in mixed case. Every lookup
    // goes through the upper-case path.
    test::WriteFileBytes(dir / "bid.mem", MemTextVar("cmn_desc", Cp("공사명")) + MemNumberVar("Cmn_Ipmt", 1500));
    const std::string asked = (dir / "BID.MEM").string();
    EXPECT_EQ(ReadMemVar(asked, "CMN_DESC"), Cp("공사명"));
    EXPECT_EQ(ReadMemVar(asked, "cmn_Desc"), Cp("공사명"));
    EXPECT_EQ(ReadMemVar(asked, "CMN_IPMT"), "1500");

    // Saving replaces the file under its own spelling instead of adding a second one.
    test::MessageRecorder rec;
    ASSERT_TRUE(SaveMemFile(dir.str(), SampleValues()));
    EXPECT_TRUE(rec.messages.empty());
    // Only bid.mem remains, so the save neither added a BID.MEM beside it nor left a temporary
    // file.
    EXPECT_EQ(OtherFiles(dir.path(), {"bid.mem"}), std::vector<std::string>{});
    EXPECT_EQ(ReadMemVar(asked, "CMN_IPMT"), "123456789.5");
}

TEST(MemFile, SaveWritesBackZerosAndAnEmptyWrit) {
    test::TempDir dir;
    test::CopyFixture("composite", dir.path());
    const std::string path = (dir / "BID.MEM").string();
    ASSERT_EQ(ReadMemVar(path, "CMN_MAXD"), "5");
    ASSERT_EQ(ReadMemVar(path, "CMN_WRIT"), "X");
    // The values a save hands over: the identifying texts kept, the unused ones 0 and empty.
    MemValues values;
    for (std::size_t i = 0; i < kMemVarCount; ++i)
        values[i] = ReadMemVar(path, kMemVars[i].name);
    // These four indices are the numeric variables checked below, and index 14 is CMN_WRIT. The
    // save must write the zeros and the empty text instead of keeping the fixture's 5 and X.
    values[6] = values[7] = values[10] = values[12] = "0";
    values[14] = "";
    test::MessageRecorder rec;
    ASSERT_TRUE(SaveMemFile(dir.str(), values));
    for (const char* name : {"CMN_MAXD", "CMN_MRG", "CMN_PRT", "CMN_TOP"})
        EXPECT_EQ(ReadMemVar(path, name), "0") << name;
    EXPECT_EQ(ReadMemVar(path, "CMN_WRIT"), "");
    EXPECT_EQ(Cp949ToUtf8(ReadMemVar(path, "CMN_DESC")), "시민공원 조성공사 (1공구)");
    EXPECT_EQ(ReadMemVar(path, "CMN_TYPE"), "2");
}

TEST(MemFile, SaveCreatesAMissingFile) {
    test::TempDir dir;
    test::MessageRecorder rec;
    // The folder has no BID.MEM at all, and the save must create one holding the sample values.
    ASSERT_TRUE(SaveMemFile(dir.str(), SampleValues()));
    EXPECT_EQ(ReadMemVar((dir / "BID.MEM").string(), "CMN_TYPE"), "2");
}

// Damaged files: reading stops at the damage, never past the end, and keeps what was read whole.
TEST(MemFile, DamagedFilesKeepWhatWasReadWhole) {
    const std::string good = MemTextVar("CMN_AUTH", Cp("수요기관")) + MemNumberVar("CMN_IPMT", 42);
    const std::string longText(1500, 'a');
    // The 999 'a' bytes plus the two-byte 가 make 1001 bytes, and the text must end whole on the
    // character.
    const std::string cutKorean = std::string(999, 'a') + Cp("가"); // 1001 bytes
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names; // variables read, in order
        bool damaged;
    } cases[] = {
        {"empty file", "", {}, false},
        {"whole file", good, {"CMN_AUTH", "CMN_IPMT"}, false},
        {"end-of-file byte after the last variable", good + "\x1A", {"CMN_AUTH", "CMN_IPMT"}, false},
        {"ends inside a header", good + MemTextVar("CMN_DESC", "x").substr(0, 20), {"CMN_AUTH", "CMN_IPMT"}, true},
        {"ends inside a text", good + MemTextVar("CMN_DESC", "abcdef").substr(0, 35), {"CMN_AUTH", "CMN_IPMT"}, true},
        {"text length past the end", good + MemVarBytes("CMN_DESC", 0xC3, 0xFFFF, "abc"), {"CMN_AUTH", "CMN_IPMT"}, true},
        {"ends inside a number", MemTextVar("CMN_AUTH", "x") + MemNumberVar("CMN_IPMT", 1).substr(0, 36), {"CMN_AUTH"}, true},
        {"unknown type stops reading", MemTextVar("CMN_AUTH", "x") + MemVarBytes("CMN_LOG", 0xCC, 1, "T") + MemTextVar("CMN_DESC", "y"),
         {"CMN_AUTH"}, true},
        {"name of eleven bytes without a NUL", MemVarBytes("ABCDEFGHIJK", 0xC3, 2, std::string("z\0", 2)),
         {"ABCDEFGHIJK"}, false},
        {"type letter without the high bit", MemVarBytes("CMN_TEL", 'C', 4, std::string("123\0", 4)), {"CMN_TEL"}, false},
        {"text of length 0", MemVarBytes("CMN_WRIT", 0xC3, 0, "") + MemTextVar("CMN_TYPE", "1"), {"CMN_WRIT", "CMN_TYPE"}, false},
        {"text longer than supported", MemTextVar("CMN_DESC", longText), {"CMN_DESC"}, false},
        {"text cut on a character boundary", MemTextVar("CMN_DESC", cutKorean), {"CMN_DESC"}, false},
    };
    test::TempDir dir;
    const fs::path path = dir / "BID.MEM";
    // Every case rewrites the same path. names lists the variables kept before any damage, and
    // damaged means a non-empty problem text.
    for (const Case& c : cases) {
        test::WriteFileBytes(path, c.bytes);
        std::string problem;
        const auto vars = ReadMemFile(path.string(), &problem);
        std::vector<std::string> names;
        for (const auto& v : vars)
            names.push_back(v.name);
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(!problem.empty(), c.damaged) << c.what << ": " << problem;
    }
    // The values of the whole variables stay usable; the damaged ones read as missing.
    test::WriteFileBytes(path, good + MemVarBytes("CMN_DESC", 0xC3, 0xFFFF, "abc"));
    // The variables before the oversized length keep their values, and the damaged variable reads
    // as missing.
    EXPECT_EQ(ReadMemVar(path.string(), "CMN_AUTH"), Cp("수요기관"));
    EXPECT_EQ(ReadMemVar(path.string(), "CMN_IPMT"), "42");
    EXPECT_EQ(ReadMemVar(path.string(), "CMN_DESC"), "");
    test::WriteFileBytes(path, MemVarBytes("ABCDEFGHIJK", 0xC3, 2, std::string("z\0", 2)));
    // An eleven-byte name with no NUL after it is still found, without regard to case. Its stored
    // "z\0" reads as "z".
    EXPECT_EQ(ReadMemVar(path.string(), "abcdefghijk"), "z");
    // Texts longer than the program writes itself are kept whole, so writing them back loses nothing.
    test::WriteFileBytes(path, MemTextVar("CMN_DESC", longText));
    EXPECT_EQ(ReadMemVar(path.string(), "CMN_DESC"), longText);
    test::WriteFileBytes(path, MemTextVar("CMN_DESC", cutKorean));
    EXPECT_EQ(ReadMemVar(path.string(), "CMN_DESC"), cutKorean);
    test::WriteFileBytes(path, MemVarBytes("CMN_DESC", 0xC3, 6, std::string("ab\0cd\0", 6)));
    EXPECT_EQ(ReadMemVar(path.string(), "CMN_DESC"), "ab"); // the text ends at its first NUL
}

TEST(MemFile, ReadingAMissingFileIsAnError) {
    test::TempDir dir;
    try {
        // A missing file throws MemFileError. Its text is the path, then the open-failure message,
        // then the system's reason.
        ReadMemFile((dir / "NONE.MEM").string());
        ADD_FAILURE() << "read";
    } catch (const MemFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (dir / "NONE.MEM").string() + ": 화일을 열 수 없습니다: 화일이나 디렉토리가 없습니다");
    }
}

TEST(MemFile, ABadNumberWritesNothing) {
    test::TempDir dir;
    test::CopyFixture("single", dir.path());
    const fs::path path = dir / "BID.MEM";
    const std::string before = test::ReadFileBytes(path);
    // An empty number, letters, a thousands comma and trailing letters are all refused. The error
    // names CMN_IPMT.
    for (const char* bad : {"", "abc", "1,000", "12a"}) {
        MemValues values = SampleValues();
        values[5] = bad; // CMN_IPMT
        try {
            WriteMemFile(path.string(), values);
            ADD_FAILURE() << '"' << bad << "\" was written";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("CMN_IPMT"), std::string::npos) << e.what();
        }
        test::MessageRecorder rec;
        // SaveMemFile passes the invalid_argument on rather than reporting a message. BID.MEM
        // keeps its bytes, and no temporary file is left.
        EXPECT_THROW(SaveMemFile(dir.str(), values), std::invalid_argument);
        EXPECT_TRUE(rec.messages.empty());
        EXPECT_EQ(test::ReadFileBytes(path), before);
        EXPECT_EQ(OtherFiles(dir.path(), {"BID.MEM", "BID.DBF"}), std::vector<std::string>{});
    }
    MemValues tooLong = SampleValues();
    tooLong[4] = std::string(70000, 'a');
    // A 70000-byte description is refused too, before anything reaches the file.
    EXPECT_THROW(WriteMemFile(path.string(), tooLong), std::invalid_argument);
    EXPECT_EQ(test::ReadFileBytes(path), before);
}

// A full disk at any point of the save leaves the old file whole and says so.
TEST(MemFile, AWriteFaultLeavesTheOldFileWhole) {
    test::TempDir dir;
    test::CopyFixture("composite", dir.path());
    const fs::path path = dir / "BID.MEM";
    const std::string before = test::ReadFileBytes(path);
    const std::size_t newSize = BuildMemFile(SampleValues()).size();
    // The fault points run from 0 bytes to one less than the new file's size, so the fault lands
    // on the very first byte up to the last.
    for (long long after : {0LL, 1LL, 31LL, 100LL, static_cast<long long>(newSize) - 1}) {
        test::MessageRecorder rec;
        bool saved;
        {
            // The fault is scoped to this block, so the retry after the loop writes to a disk with
            // room.
            const test::DiskFullAfter full(after);
            saved = SaveMemFile(dir.str(), SampleValues());
        }
        EXPECT_FALSE(saved) << after;
        ASSERT_EQ(rec.messages.size(), 1u) << after;
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Error);
        // The single error message must hold the path and the disk-full reason exactly.
        EXPECT_EQ(rec.messages[0].text,
                  "정보 화일(" + dir.str() + "/BID.MEM를 저장할 수 없습니다.\n디스크 공간이 부족합니다.");
        EXPECT_EQ(test::ReadFileBytes(path), before) << after;
        EXPECT_EQ(OtherFiles(dir.path(), {"BID.MEM", "BID.DBF"}), std::vector<std::string>{}) << after;
    }
    // With room on the disk again the same save goes through.
    test::MessageRecorder rec;
    EXPECT_TRUE(SaveMemFile(dir.str(), SampleValues()));
    EXPECT_EQ(test::ReadFileBytes(path), BuildMemFile(SampleValues()));
}

TEST(MemFile, AFileThatCannotBeReplacedIsLeftAlone) {
    test::TempDir dir;
    test::CopyFixture("composite", dir.path());
    const fs::path path = dir / "BID.MEM";
    const std::string before = test::ReadFileBytes(path);
    const std::string message = "정보 화일(" + dir.str() + "/BID.MEM를 저장할 수 없습니다.";

    {   // A read-only file.
        // All write bits are removed. The save must refuse with the read-only reason, and the bits
        // are given back afterwards so later blocks can write.
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        test::MessageRecorder rec;
        EXPECT_FALSE(SaveMemFile(dir.str(), SampleValues()));
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].text, message + "\n읽기 전용 화일입니다.");
        EXPECT_EQ(test::ReadFileBytes(path), before);
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    }
    {   // A directory that does not exist (the medium was removed).
        const std::string gone = (dir / "gone").string();
        test::MessageRecorder rec;
        // A missing folder is not created. The save fails with the not-found reason.
        EXPECT_FALSE(SaveMemFile(gone, SampleValues()));
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].text,
                  "정보 화일(" + gone + "/BID.MEM를 저장할 수 없습니다.\n화일이나 디렉토리가 없습니다.");
    }
    if (::geteuid() != 0) { // a superuser writes into read-only directories
        // BID.MEM itself stays writable, but the folder refuses new entries. The save must still
        // fail, with the permission reason, and the old file must be kept.
        fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
        test::MessageRecorder rec;
        EXPECT_FALSE(SaveMemFile(dir.str(), SampleValues()));
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].text, message + "\n접근 권한이 없습니다.");
        // The folder's write bit is restored so the scratch folder can be removed afterwards.
        fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(test::ReadFileBytes(path), before);
    }
}

// A process killed half-way through writing the new file leaves the old one whole.
TEST(MemFile, AKillHalfWayThroughTheWriteLeavesTheOldFile) {
    test::TempDir dir;
    test::CopyFixture("composite", dir.path());
    const fs::path path = dir / "BID.MEM";
    const std::string before = test::ReadFileBytes(path);
    const std::string next = BuildMemFile(SampleValues());

    // The child writes half the new bytes through AtomicFileWriter and is then killed before
    // finishing.
    const test::ChildResult child = test::RunInChild([&](std::string&) {
        AtomicFileWriter writer(path.string());
        writer.Write(next.data(), next.size() / 2);
        ::raise(SIGKILL);
        return 0;
    });
    // The child must have died from the signal, not exited. The old file must still hold the
    // fixture's CMN_WRIT of X.
    ASSERT_TRUE(!child.exited && child.status == SIGKILL);
    EXPECT_EQ(test::ReadFileBytes(path), before);
    EXPECT_EQ(ReadMemVar(path.string(), "CMN_WRIT"), "X");
}

// A process saving over and over, killed at a moment it does not choose: the file is always one
// of the two versions, whole.
TEST(MemFile, AKillAtAnyMomentLeavesAWholeFile) {
    test::TempDir dir;
    MemValues a = SampleValues();
    MemValues b = SampleValues();
    b[4] = Cp("하수관로 정비공사 (2공구) 추가분");
    b[5] = "987654321";
    const std::string bytesA = BuildMemFile(a);
    const std::string bytesB = BuildMemFile(b);
    ASSERT_TRUE(SaveMemFile(dir.str(), a));
    // The delay grows from 1 ms in round 0 to 9.5 ms in round 5, so the kills land at different
    // moments of the save loop.
    for (int round = 0; round < 6; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child saves b, then a, alternately and without end. It exits only if a save fails,
        // which the parent then sees as an unsignalled stop.
        if (child == 0) {
            for (int i = 0;; ++i)
                if (!SaveMemFile(dir.str(), i % 2 ? a : b))
                    ::_exit(1);
        }
        ::usleep(static_cast<useconds_t>(1000 + round * 1700));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended by itself means a save failed, so the round is stopped.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself";
        const std::string now = test::ReadFileBytes(dir / "BID.MEM");
        // Whatever moment the kill struck, BID.MEM must equal one of the two built versions
        // exactly.
        EXPECT_TRUE(now == bytesA || now == bytesB) << "round " << round << ": " << now.size() << " bytes";
        // A killed writer may leave its temporary file; it never takes the real name.
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename() != "BID.MEM")
                fs::remove(e.path());
    }
}
