// Damaged bid files at start-up and after it: a BID.MEM that cannot be read whole stops start-up
// and is never written back from what could be read; a bill whose header, rows or field sizes
// would hide rows or change values is refused, and one whose count alone is low is read whole and
// reported.
#include "base/byte_order.h"
#include "base/progress.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/mem_file.h"
#include "data/work_type.h"
#include "project/project_info.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

// BID.MEM bytes of the fixture with the bytes of the variable `name` changed by edit (header at
// the returned offset).
std::size_t VarOffset(const std::string& mem, const std::string& name) {
    // Finds the first place the variable's name is followed by a NUL byte. The cases below count
    // their edits from that offset, and a name that is not found fails the test.
    const std::size_t at = mem.find(name + std::string(1, '\0'));
    EXPECT_NE(at, std::string::npos) << name;
    return at;
}

class StartupDamage : public ::testing::Test {
protected:
    // Each test starts and ends with CloseProgress, so a progress display opened by a start-up or
    // a calculation does not carry into the next test.
    void SetUp() override { CloseProgress(); }
    void TearDown() override { CloseProgress(); }
};

// single/: header 705 bytes, records of 254 bytes, 42 records, an end mark.
constexpr std::size_t kHeader = 705, kRecord = 254, kRecords = 42;

} // namespace

TEST_F(StartupDamage, DamagedMemStopsStartUpNamingFileAndDamageAndNothingIsWritten) {
    // Every case damages the composite fixture's intact BID.MEM in one way. bytes is called once
    // per case on a copy of good, so no case sees another's edit.
    const std::string good = FixtureBytes("composite", "BID.MEM");
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"cut inside a variable header", [&] { return good.substr(0, good.size() - 20); },
         "변수 머리 도중에 끝납니다"},
        {"text length past the end",
         [&] {
             std::string b = good;
             // Sets the 16-bit little-endian value 16 bytes into the CMN_AUTH header to 65535. The
             // expected message reports this as a text length that runs past the end of the file.
             PutLe16(b.data() + VarOffset(b, "CMN_AUTH") + 16, 0xFFFF);
             return b;
         },
         "CMN_AUTH의 문자값(65535바이트)이 화일 끝을 넘습니다"},
        {"unknown type",
         [&] {
             std::string b = good;
             // Byte 11 of the header gets 0xCC, which start-up must report as an unknown type of
             // CMN_DESC.
             b[VarOffset(b, "CMN_DESC") + 11] = '\xCC';
             return b;
         },
         "CMN_DESC의 형식 0xCC"},
        {"no work type",
         [&] {
             std::string b = good;
             // Index 7 is the last character of the eight-character name, so after this no
             // variable is called CMN_TYPE.
             b[VarOffset(b, "CMN_TYPE") + 7] = 'X';
             return b;
         },
         "공사구분(CMN_TYPE) 변수가 없습니다"},
        {"unknown work type",
         [&] {
             std::string b = good;
             // Puts the digit 3 where the work type's value is read, and 3 is neither 1 nor 2.
             b[VarOffset(b, "CMN_TYPE") + 32] = '3';
             return b;
         },
         "공사구분(CMN_TYPE) \"3\"이(가) 1(단일공사)도 2(복합공사)도 아닙니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        CopyFixture("composite", d.path());
        // The damaged bytes and the bill are kept so that the checks after start-up can show
        // neither file was written.
        const std::string mem = c.bytes();
        WriteFileBytes(d / "BID.MEM", mem);
        const std::string bill = ReadFileBytes(d / "BID.DBF");
        MessageRecorder rec;
        BidSession s;
        // Start-up must fail without asking to close. The only message is one Confirm whose text
        // begins with the path of BID.MEM followed by the refusal, and the case's own cause comes
        // after that.
        EXPECT_FALSE(RunStartup(s, d.str()));
        EXPECT_FALSE(s.closeConfirmation);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Confirm);
        const std::string& text = rec.messages[0].text;
        // rfind at position 0 matches only at the start of the text, so this checks a prefix.
        EXPECT_EQ(
            text.rfind(
                d.str() + "/BID.MEM\n정보 화일(BID.MEM)이 손상되었거나 읽을 수 없어 시작하지 않습니다: ", 0),
            0u)
            << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(ReadFileBytes(d / "BID.MEM"), mem);
        EXPECT_EQ(ReadFileBytes(d / "BID.DBF"), bill);
        // Start-up must also leave the index alone: no CDX file may appear under either spelling.
        EXPECT_FALSE(fs::exists(d / "Bid.CDX") || fs::exists(d / "BID.CDX")) << "the index was rebuilt";
    }
}

TEST_F(StartupDamage, WorkTypeWithBlanksIsTakenAsItsDigit) {
    TempDir d;
    CopyFixture("single", d.path());
    // The work type is written with a blank on each side of the digit 1, and start-up must take it
    // as single works.
    WriteBidMem(d.path(), " 1 ");
    MessageRecorder rec;
    BidSession s;
    // If start-up fails, the first recorded message, if there is one, is printed.
    ASSERT_TRUE(RunStartup(s, d.str())) << (rec.messages.empty() ? "" : rec.messages[0].text);
    EXPECT_EQ(s.workType, WorkType::Single);
    EXPECT_TRUE(s.SingleWorks());
}

// CMN_TYPE as start-up reads it: the digit alone decides, blanks around it aside; anything else is
// no work type at all rather than one of the two by default.
TEST(WorkType, OnlyTheDigitsOneAndTwoAreWorkTypes) {
    // Only spaces count as blanks. A tab before the digit is refused, and so are two digits, with
    // or without a blank between them.
    const struct {
        const char* text;
        std::optional<WorkType> type;
    } cases[] = {
        {"1", WorkType::Single}, {"2", WorkType::Composite}, {" 2  ", WorkType::Composite},
        {"", std::nullopt},      {"   ", std::nullopt},      {"3", std::nullopt},
        {"0", std::nullopt},     {"12", std::nullopt},       {"1 2", std::nullopt},
        {"\t1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWorkType(c.text), c.type) << "\"" << c.text << "\"";
    // WorkTypeCode and ParseWorkType must round-trip for both work types.
    for (WorkType type : {WorkType::Single, WorkType::Composite})
        EXPECT_EQ(ParseWorkType(WorkTypeCode(type)), type);
}

// After start-up the file is damaged (or goes): the calculation and the project information save
// refuse to write BID.MEM from what they could not read, and the calculation leaves the bill alone.
TEST_F(StartupDamage, MemDamagedLaterIsNeverWrittenBack) {
    // Runs once with BID.MEM damaged and once with it deleted, each time after a good start-up.
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "damaged");
        TempDir d;
        CopyFixture("composite", d.path());
        MessageRecorder rec;
        BidSession s;
        ASSERT_TRUE(RunStartup(s, d.str()));
        CloseProgress();
        std::string mem = FixtureBytes("composite", "BID.MEM");
        // Byte 11 of a variable header is the byte the unknown-type case above changes. Here
        // CMN_AUTH gets 0x01.
        mem[VarOffset(mem, "CMN_AUTH") + 11] = '\x01';
        if (missing)
            fs::remove(d / "BID.MEM");
        else
            WriteFileBytes(d / "BID.MEM", mem);
        // The bill is closed before its bytes are taken. It is then reopened exclusively with
        // order 1 and current part "1" before the calculation is tried.
        s.table->Close();
        const std::string bill = ReadFileBytes(d / "BID.DBF");
        ASSERT_TRUE(s.table->OpenTableExclusive(d.str(), "BID.DBF", "CDX"));
        s.table->SetOrder(1);
        s.currentPart = "1";

        // The calculation must throw MemFileError, and its text must name BID.MEM and say nothing
        // was calculated. Returning normally fails the test.
        try {
            CalculateCurrentPart(s);
            ADD_FAILURE() << "calculated";
        } catch (const MemFileError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("BID.MEM"), std::string::npos) << what;
            EXPECT_NE(what.find("계산하지 않았습니다"), std::string::npos) << what;
        }
        s.table->Close();
        // The bill must be byte for byte what it was before the calculation was tried.
        EXPECT_EQ(ReadFileBytes(d / "BID.DBF"), bill);

        // Messages from start-up are cleared so that only those of the save are counted.
        rec.messages.clear();
        ProjectInfo info;
        info.comp = "ACME";
        // The save must be refused and the file reported unusable. The first of the two messages
        // is an Error that begins with the path of BID.MEM and says nothing was saved.
        EXPECT_FALSE(SaveProjectInfo(d.str(), info));
        EXPECT_FALSE(ProjectInfoFileUsable(d.str()));
        ASSERT_EQ(rec.messages.size(), 2u);
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Error);
        EXPECT_EQ(rec.messages[0].text.rfind(d.str() + "/BID.MEM", 0), 0u) << rec.messages[0].text;
        EXPECT_NE(rec.messages[0].text.find("저장하지 않았습니다: "), std::string::npos)
            << rec.messages[0].text;
        // A missing file stays missing, and a damaged one keeps exactly its damaged bytes.
        if (missing)
            EXPECT_FALSE(fs::exists(d / "BID.MEM"));
        else
            EXPECT_EQ(ReadFileBytes(d / "BID.MEM"), mem);
    }
}

// A text longer than the 1,000 bytes the program writes itself goes through a calculation whole.
TEST_F(StartupDamage, LongTextsOfMemAreKeptWhole) {
    TempDir d;
    CopyFixture("single", d.path());
    // 1500 bytes is past the 1,000 bytes noted above the test.
    const std::string longName(1500, 'a');
    MemValues v;
    // Every variable is read from the fixture and written back with only CMN_DESC replaced, so the
    // file differs from the fixture in that one value.
    for (std::size_t i = 0; i < kMemVarCount; ++i)
        v[i] = ReadMemVar((d / "BID.MEM").string(), kMemVars[i].name);
    v[static_cast<std::size_t>(MemVarIndex("CMN_DESC"))] = longName;
    WriteMemFile((d / "BID.MEM").string(), v);
    MessageRecorder rec;
    BidSession s;
    ASSERT_TRUE(RunStartup(s, d.str()));
    CloseProgress();
    s.currentPart.clear();
    // After the calculation succeeds, CMN_DESC read back must still be all 1500 bytes.
    EXPECT_TRUE(CalculateCurrentPart(s).ok);
    EXPECT_EQ(ReadMemVar((d / "BID.MEM").string(), "CMN_DESC"), longName);
}

TEST_F(StartupDamage, BillsThatWouldHideRowsOrChangeValuesAreRefusedUntouched) {
    struct Case {
        const char* what;
        const char* fixture;
        std::function<void(std::string&)> apply;
        const char* says;
    };
    // With 254-byte records this is 252, so the part of record r (counting from 0) starts at 705 +
    // r × 254 + 252.
    const std::size_t partOffset = kRecord - 2; // F_PART: the last two bytes of a record
    // The offsets in the cases follow the dBASE layout. The record count is at byte 4 and the
    // header length at byte 8. Field descriptors are 32 bytes each from byte 32, with the length
    // at +16 and the decimals at +17. The row-of-no-part case writes at 705 + 6 × 254 + 252 =
    // 2481, the part of the seventh record.
    const Case cases[] = {
        {"header length over the first record", "single",
         [](std::string& b) {
             // The header length becomes 705 + 254 = 959 and the count becomes 41. Since 959 + 41
             // × 254 = 11373 = 705 + 42 × 254, the sizes still add up, and only the covered first
             // record shows the damage.
             PutLe16(b.data() + 8, static_cast<std::uint16_t>(kHeader + kRecord));
             PutLe32(b.data() + 4, kRecords - 1);
         },
         "첫 레코드를 머리로 덮습니다"},
        {"bytes after the counted records that are no records", "single",
         [](std::string& b) {
             // The 100 trailing bytes are fewer than one 254-byte record, so they cannot be a
             // record the count missed.
             b.pop_back(); // the end mark
             b += std::string(100, 'x');
         },
         "온전한 레코드가 아닌 100바이트"},
        {"row of no part", "single",
         [&](std::string& b) { b.replace(kHeader + 6 * kRecord + partOffset, 2, "X1"); },
         "7번째 레코드(F_SEQ "},
        {"row of a blank part", "composite",
         [&](std::string& b) { b.replace(kHeader + 2 * kRecord + partOffset, 2, "  "); },
         "3번째 레코드(F_SEQ "},
        {"quantity of two decimals", "single", [](std::string& b) { b[32 + 5 * 32 + 17] = 2; },
         "F_QQTY(14,2; 14,3이어야 함)"},
        {"name field narrower", "single",
         [](std::string& b) {
             // F_DES 40 -> 30, F_SIZE 40 -> 50: records keep their length and every offset.
             b[32 + 3 * 32 + 16] = 30;
             // These are the fourth and fifth descriptors. Their widths change from 40 and 40 to
             // 30 and 50, still 80 in total, so records stay 254 bytes and only the widths are
             // wrong.
             b[32 + 4 * 32 + 16] = 50;
         },
         "F_DES(30; 40이어야 함), F_SIZE(50; 40이어야 함)"},
        {"earlier layout with a wider name", "old-layout",
         [](std::string& b) {
             // In the old layout F_DES is the third descriptor. 50 + 30 again totals 80, and only
             // the wider F_DES is refused.
             b[32 + 2 * 32 + 16] = 50; // F_DES
             b[32 + 3 * 32 + 16] = 30; // F_SIZE: narrower is fine for the copy
         },
         "F_DES(50; 40이어야 함)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        CopyFixture(c.fixture, d.path());
        std::string bytes = ReadFileBytes(d / "BID.DBF");
        c.apply(bytes);
        WriteFileBytes(d / "BID.DBF", bytes);
        MessageRecorder rec;
        BidSession s;
        // For each case, start-up fails without asking to close. The first message is an Error
        // that starts with the path of BID.DBF and names the case's cause, and the bill keeps
        // exactly the damaged bytes.
        EXPECT_FALSE(RunStartup(s, d.str()));
        EXPECT_FALSE(s.closeConfirmation);
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Error);
        const std::string& text = rec.messages[0].text;
        EXPECT_EQ(text.rfind(d.str() + "/BID.DBF", 0), 0u) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(ReadFileBytes(d / "BID.DBF"), bytes);
    }
}

TEST_F(StartupDamage, CountLowerThanTheRecordsHeldReadsThemAllAndSaysSo) {
    // The records as a start-up of the undamaged bill leaves them.
    TempDir reference;
    // A copy that starts up undamaged gives the records as start-up leaves them. The damaged
    // copies must match these record by record.
    CopyFixture("single", reference.path());
    {
        // The reference start-up's messages go to a recorder that is never checked.
        MessageRecorder quiet;
        BidSession s;
        ASSERT_TRUE(RunStartup(s, reference.str()));
        CloseProgress();
    }
    const std::string want = ReadFileBytes(reference / "BID.DBF");
    // The header claims 40 records, then 0, while the file holds 42.
    for (std::uint32_t counted : {40u, 0u}) {
        SCOPED_TRACE(counted);
        TempDir d;
        CopyFixture("single", d.path());
        std::string bytes = ReadFileBytes(d / "BID.DBF");
        PutLe32(bytes.data() + 4, counted);
        WriteFileBytes(d / "BID.DBF", bytes);
        MessageRecorder rec;
        BidSession s;
        // Start-up succeeds, the table reports all 42 records, and a single Warning names the
        // header's count and the 42.
        ASSERT_TRUE(RunStartup(s, d.str()));
        CloseProgress();
        EXPECT_EQ(s.table->RecCount(), static_cast<long>(kRecords));
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Warning);
        EXPECT_EQ(rec.messages[0].text,
                  d.str() + "/BID.DBF\n머리의 레코드 수(" + std::to_string(counted) +
                      ")가 화일에 든 레코드 수(42)보다 적었습니다. 레코드를 모두 읽었으며 머리의 "
                      "레코드 수를 바로잡았습니다.");
        // After the table is closed, the header counts 42 and the file is 705 + 42 × 254 + 1 =
        // 11374 bytes, the last byte being the end mark.
        s.table->Close();
        const std::string after = ReadFileBytes(d / "BID.DBF");
        EXPECT_EQ(GetLe32(after.data() + 4), kRecords);
        EXPECT_EQ(after.size(), kHeader + kRecords * kRecord + 1);
        // Each record must equal the reference's, so no record was dropped or altered while the
        // count was put right.
        for (std::size_t r = 0; r < kRecords; ++r)
            EXPECT_EQ(after.substr(kHeader + r * kRecord, kRecord),
                      want.substr(kHeader + r * kRecord, kRecord))
                << "record " << r + 1;
    }
}
