// Damaged tables are refused with the file and what is wrong, never read past their end, and
// never written to.
#include "data/ZelTable.h"
#include "data/dbf_table.h"
#include "tests/core/engine_test_util.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

using test::TempDir;

void PutLe16(std::string& b, std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    const char* says; // a part of the error text
};

// single/BID.DBF: header 705 bytes, 21 fields, records of 254 bytes, 42 records, end mark.
const Damage kDamages[] = {
    {"cut inside the table header", [](std::string& b) { b.resize(20); }, "too short"},
    {"cut inside the field descriptors", [](std::string& b) { b.resize(400); }, "ends inside its header"},
    {"cut inside the records", [](std::string& b) { b.resize(705 + 10 * 254 + 100); },
     "counts 42 records, but the file holds only 10"},
    {"record count larger than the file", [](std::string& b) { b[4] = 43; }, "counts 43 records"},
    {"header length short of the descriptors", [](std::string& b) { PutLe16(b, 8, 672); },
     "do not end within the header length 672"},
    {"header length splitting a descriptor", [](std::string& b) { PutLe16(b, 8, 700); },
     "runs past the header length 700"},
    {"record length shorter than the fields", [](std::string& b) { PutLe16(b, 10, 250); },
     "F_EQ (record bytes 240 to 251) runs past the record length 250"},
    {"record length longer than the fields", [](std::string& b) { PutLe16(b, 10, 260); },
     "record length 260 disagrees with the fields, which need 254"},
    {"unknown field type", [](std::string& b) { b[32 + 3 * 32 + 11] = 'X'; }, "F_DES has the type \"X\""},
    {"numeric field of width 0", [](std::string& b) { b[32 + 16] = 0; }, "F_SEQ has width 0"},
    {"a field twice", [](std::string& b) { b.replace(32 + 2 * 32, 6, std::string("F_LVL\0", 6)); },
     "F_LVL appears twice"},
    {"garbage in a numeric field",
     [](std::string& b) { b.replace(705 + 4 * 254 + 89, 14, "      12a.400 "); },
     "record 5, field F_QQTY holds \"      12a.400 \", which is not a number"},
    {"asterisks in a numeric field", [](std::string& b) { b.replace(705 + 41 * 254 + 1, 6, "******"); },
     "record 42, field F_SEQ"},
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
