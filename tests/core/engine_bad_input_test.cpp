// Damaged tables are refused with the file and what is wrong, never read past their end, and
// never written to.
#include "base/byte_order.h"
#include "data/ZelTable.h"
#include "data/dbf_table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

using test::TempDir;

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    const char* says; // a part of the error text
};

// single/BID.DBF: header 705 bytes, 21 fields, records of 254 bytes, 42 records, end mark.
const Damage kDamages[] = {
    {"cut inside the table header", [](std::string& b) { b.resize(20); },
     "화일이 너무 짧아 테이블일 수 없습니다(20바이트)"},
    {"cut inside the field descriptors", [](std::string& b) { b.resize(400); },
     "화일이 머리 도중에 끝납니다"},
    {"cut inside the records", [](std::string& b) { b.resize(705 + 10 * 254 + 100); },
     "머리의 레코드 수는 42개인데 화일에는 레코드가 10개만 들어 있습니다"},
    {"record count larger than the file", [](std::string& b) { b[4] = 43; }, "머리의 레코드 수는 43개인데"},
    {"header length short of the descriptors", [](std::string& b) { PutLe16(b.data() + 8, 672); },
     "필드 설명이 머리 길이(672) 안에서 끝나지 않습니다"},
    {"header length splitting a descriptor", [](std::string& b) { PutLe16(b.data() + 8, 700); },
     "필드 설명 하나가 머리 길이(700)를 넘습니다"},
    {"header length over the first record",
     [](std::string& b) {
         PutLe16(b.data() + 8, 705 + 254);
         b[4] = 41;
     },
     "머리 길이(959)가 필드 설명의 끝(705)보다 레코드 하나 이상 길어 첫 레코드를 머리로 덮습니다"},
    {"record length shorter than the fields", [](std::string& b) { PutLe16(b.data() + 10, 250); },
     "필드 F_EQ(레코드의 240~251바이트)가 레코드 길이(250)를 넘습니다"},
    {"record length longer than the fields", [](std::string& b) { PutLe16(b.data() + 10, 260); },
     "레코드 길이(260)가 필드들이 차지하는 길이(254)와 다릅니다"},
    {"unknown field type", [](std::string& b) { b[32 + 3 * 32 + 11] = 'X'; }, "필드 F_DES의 형식 \"X\""},
    {"numeric field of width 0", [](std::string& b) { b[32 + 16] = 0; }, "숫자 필드 F_SEQ의 폭(0)"},
    {"a field twice", [](std::string& b) { b.replace(32 + 2 * 32, 6, std::string("F_LVL\0", 6)); },
     "필드 이름 F_LVL이(가) 두 번 나옵니다"},
    {"garbage in a numeric field",
     [](std::string& b) { b.replace(705 + 4 * 254 + 89, 14, "      12a.400 "); },
     "5번째 레코드의 필드 F_QQTY에 숫자가 아닌 \"      12a.400 \"이(가) 들어 있습니다"},
    {"asterisks in a numeric field", [](std::string& b) { b.replace(705 + 41 * 254 + 1, 6, "******"); },
     "42번째 레코드의 필드 F_SEQ"},
    {"bytes after the counted records that are no records",
     [](std::string& b) {
         b.pop_back();
         b += std::string(300, ' ');
     },
     "머리의 레코드 수(42) 뒤에 온전한 레코드가 아닌 300바이트가 있습니다"},
    {"whole records beyond the count, one of them garbage",
     [](std::string& b) {
         b[4] = 40;
         b[705 + 41 * 254] = 'x'; // not a deleted flag: not a record
     },
     "머리의 레코드 수(40) 뒤에 온전한 레코드가 아닌 508바이트가 있습니다"},
};

class BadTable : public ::testing::TestWithParam<Damage> {};

TEST_P(BadTable, IsRefusedNamingFileAndFaultAndLeftUntouched) {
    const Damage& d = GetParam();
    TempDir dir;
    test::CopyFixture("single", dir.path());
    std::string bytes = test::ReadFileBytes(dir / "BID.DBF");
    d.apply(bytes);
    test::WriteFileBytes(dir / "BID.DBF", bytes);
    const std::string path = dir.str() + "/BID.DBF";

    for (DbfOpenMode mode : {DbfOpenMode::ReadOnly, DbfOpenMode::Shared, DbfOpenMode::Exclusive}) {
        try {
            DbfTable t(path, mode);
            ADD_FAILURE() << "opened";
        } catch (const TableError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(d.says), std::string::npos) << what;
        }
    }
    TZelTable t;
    EXPECT_FALSE(t.OpenTable(dir.str(), "BID.DBF", "CDX"));
    EXPECT_NE(t.LastError().find(d.says), std::string::npos) << t.LastError();
    test::MessageRecorder messages;
    EXPECT_FALSE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MsgKind::Error);
    EXPECT_NE(messages.messages[0].text.find(d.says), std::string::npos) << messages.messages[0].text;
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Damages, BadTable, ::testing::ValuesIn(kDamages), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(BadTable, ANonNumberInATextFieldIsAConversionErrorNamingFieldAndRecord) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "CDX"));
    t.Go(2);
    EXPECT_EQ(t.GetInteger("F_LVL"), 3);
    try {
        t.GetDouble("F_DES");
        FAIL();
    } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("레코드 2, 필드 F_DES"), std::string::npos) << e.what();
    }
    EXPECT_THROW(t.GetString("F_NOPE"), TableError);
}

// Whole records beyond the header's count (a count of 0 among them) are read, as other xBase
// programs read them; a read-only open leaves the file as it is, a pack writes the right count.
TEST(BadTable, RecordsBeyondTheCountAreReadAndAPackPutsTheCountRight) {
    for (char counted : {'\x28', '\0'}) {
        SCOPED_TRACE(static_cast<int>(counted));
        TempDir dir;
        test::CopyFixture("single", dir.path());
        std::string bytes = test::ReadFileBytes(dir / "BID.DBF");
        const std::string whole = bytes;
        bytes[4] = counted;
        test::WriteFileBytes(dir / "BID.DBF", bytes);
        const std::string path = dir.str() + "/BID.DBF";
        {
            DbfTable t(path, DbfOpenMode::ReadOnly);
            EXPECT_EQ(t.RecCount(), 42);
            EXPECT_EQ(t.HeaderRecordCount(), counted);
            t.Go(42);
            EXPECT_EQ(t.GetString("F_SEQ"), whole.substr(705 + 41 * 254 + 1, 6)); // the last record
            t.Close();
        }
        EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), bytes);
        DbfTable t(path, DbfOpenMode::Exclusive, 2, false);
        t.Pack();
        t.Close();
        EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF").substr(4, 4), whole.substr(4, 4));
        EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF").substr(32), whole.substr(32));
    }
}

TEST(BadTable, MissingFilesAndUnknownKindsAreRefusedQuietly) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    test::MessageRecorder messages;
    TZelTable t;
    EXPECT_FALSE(t.OpenTable(dir.str(), "NONE.DBF", "CDX"));
    EXPECT_FALSE(t.OpenTableExclusive(dir.str(), "NONE.DBF", "CDX"));
    EXPECT_FALSE(t.OpenTable(dir.str(), "BID.DBF", "DBT"));
    EXPECT_FALSE(t.OpenTableExclusive(dir.str(), "BID.DBF", "cdx"));
    EXPECT_FALSE(t.Active());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "NTX"));
    EXPECT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "NSX")); // an open table is closed and reopened
    EXPECT_TRUE(t.Active());
    EXPECT_FALSE(t.SetTableName("OTHER.DBF")); // not while open
}

} // namespace
} // namespace zel
