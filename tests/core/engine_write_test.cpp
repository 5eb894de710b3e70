// Writing: changed bytes land where they belong and nowhere else, numbers are formatted without
// the C locale and never cut, appends keep the header right, posts keep the order and the filter
// right, new tables have exactly their fields, pack removes deleted rows and loses nothing on
// failure.
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/code_page.h"
#include "data/dbf_number.h"
#include "data/dbf_table.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"
#include "tests/support/xbase_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <random>

namespace zel {
namespace {

using test::RawDbf;
using test::TempDir;

std::string TodayBytes() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return {static_cast<char>(t.tm_year), static_cast<char>(t.tm_mon + 1), static_cast<char>(t.tm_mday)};
}

TEST(EngineWrite, AChangeRewritesOnlyItsFieldsAndTheHeaderDate) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    RawDbf before = RawDbf::Load(dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    {
        TableCommand command(t);
        t.Go(35);
        t.SetDouble("F_QQTY", 12.5);
        t.SetString("f_des", Utf8ToCp949("새 이름"));
        t.Post();
    }
    // The command's end put the change into the file, table still open.
    RawDbf after = RawDbf::Load(dir / "BID.DBF");
    ASSERT_EQ(after.bytes.size(), before.bytes.size());
    EXPECT_EQ(after.bytes.substr(1, 3), TodayBytes());
    EXPECT_EQ(after.bytes[0], before.bytes[0]);
    EXPECT_EQ(after.bytes.substr(4, before.headerLength - 4),
              before.bytes.substr(4, before.headerLength - 4));
    for (std::uint32_t r = 1; r <= before.count; ++r) {
        if (r == 35) continue;
        ASSERT_EQ(after.Record(r), before.Record(r)) << r;
    }
    std::string expected = before.Record(35);
    const auto& qty = before.FieldNamed("F_QQTY");
    expected.replace(static_cast<std::size_t>(qty.offset), 14, "        12.500");
    const auto& des = before.FieldNamed("F_DES");
    std::string name = Utf8ToCp949("새 이름");
    name.resize(40, ' ');
    expected.replace(static_cast<std::size_t>(des.offset), 40, name);
    EXPECT_EQ(after.Record(35), expected);
    EXPECT_EQ(after.bytes.back(), '\x1A');
}

TEST(EngineWrite, PostedRecordsWaitForTheEndOfTheCommand) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    std::string original = test::ReadFileBytes(dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.Go(3);
    t.SetDouble("F_PRIC", 777);                                // Set without Edit edits
    t.Skip(1);                                                 // moving posts
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), original); // no write per post
    t.Flush();
    EXPECT_EQ(RawDbf::Load(dir / "BID.DBF").Field(3, "F_PRIC"), "         777");
}

TEST(EngineWrite, NumbersAreRoundedHalfAwayFromZeroAndRightAligned) {
    struct Case {
        double value;
        int width, decimals;
        const char* text; // nullptr: does not fit
    } const cases[] = {
        {12.5, 14, 3, "        12.500"}, {-0.5, 14, 3, "        -0.500"},
        {2.675, 6, 2, "  2.68"},         {-2.675, 6, 2, " -2.68"},
        {1.005, 6, 2, "  1.01"},         {0.0005, 6, 3, " 0.001"},
        {-0.0004, 6, 3, " 0.000"},       {2.5, 6, 0, "     3"},
        {-2.5, 6, 0, "    -3"},          {999999, 6, 0, "999999"},
        {1000000, 6, 0, nullptr},        {-99999, 6, 0, "-99999"},
        {-100000, 6, 0, nullptr},        {999999.9995, 10, 3, nullptr},
        {0.1 + 0.2, 5, 3, "0.300"},      {123456789012.0, 12, 0, "123456789012"},
        {1e300, 12, 0, nullptr},
    };
    // A locale with a decimal comma must not change a byte.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        std::string out;
        bool fits = FormatFieldNumber(c.value, c.width, c.decimals, out);
        if (c.text) {
            EXPECT_TRUE(fits) << c.value;
            EXPECT_EQ(out, c.text) << c.value;
        } else {
            EXPECT_FALSE(fits) << c.value << " gave " << out;
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(XbaseStr(1234567, 6, 0), "******"); // str() in expressions keeps the xBase result
}

// Reading and writing take shortcuts for plain decimal texts and for whole and fixed-point values;
// on every input they must give what the general conversions give, to the bit and to the byte.
TEST(EngineWrite, NumberShortcutsAgreeWithTheGeneralConversions) {
    std::mt19937_64 random(20240611);
    auto below = [&](std::uint64_t n) {
        return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random);
    };

    auto checkRead = [](const std::string& text) {
        double fast = -123, general = -123;
        const bool fastOk = ParseFieldNumber(text, fast);
        const bool generalOk = detail::ParseFieldNumberGeneral(text, general);
        ASSERT_EQ(fastOk, generalOk) << '"' << text << '"';
        ASSERT_EQ(IsFieldNumberText(text), generalOk) << '"' << text << '"';
        if (fastOk) {
            ASSERT_TRUE(std::memcmp(&fast, &general, sizeof fast) == 0) // -0 stays -0
                << '"' << text << "\" " << fast << " vs " << general;
        }
    };
    const char* const texts[] = {"",
                                 "   ",
                                 "0",
                                 "-0",
                                 "  -0.000",
                                 "+7",
                                 "5.",
                                 ".5",
                                 "-.5",
                                 ".",
                                 "-",
                                 "+",
                                 "1.2.3",
                                 "1 2",
                                 "- 5",
                                 "12x",
                                 "1e5",
                                 " 1.5E-3 ",
                                 "0x10",
                                 "inf",
                                 "nan",
                                 "999999999999999",
                                 "9999999999999999",
                                 "0.000000000000001",
                                 "123456789.123456",
                                 "00000000000000000001",
                                 "12345678901234567890123",
                                 "  -12.500  "};
    for (const char* text : texts)
        checkRead(text);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(below(17));
        std::string text;
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + below(10));
        if (below(2)) text.insert(below(text.size() + 1), ".");
        if (below(3) == 0) text.insert(0, below(2) ? "-" : "+");
        text.insert(0, std::string(below(12), ' ')); // right-aligned in fields of any width
        text.append(std::string(below(3), ' '));
        checkRead(text);
    }

    auto checkWrite = [](double value, int width, int decimals) {
        std::string fast = "untouched", general = "untouched";
        const bool fastOk = FormatFieldNumber(value, width, decimals, fast);
        const bool generalOk = detail::FormatFieldNumberGeneral(value, width, decimals, general);
        ASSERT_EQ(fastOk, generalOk) << value << " width " << width << " decimals " << decimals;
        ASSERT_EQ(fast, general) << value << " width " << width << " decimals " << decimals;
    };
    const double special[] = {0.0,
                              -0.0,
                              0.5,
                              -0.5,
                              1.5,
                              2.675,
                              1.005,
                              0.0005,
                              -0.0004,
                              0.1 + 0.2,
                              999999999999.0,
                              -999999999999.0,
                              1e12,
                              4503599627370496.0,
                              9007199254740993.0,
                              35184372088831.5,
                              1e-300,
                              1e300,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::denorm_min()};
    for (double v : special)
        for (int decimals : {0, 1, 2, 3, 7, 15, 16, 18})
            for (int width : {1, 3, 12, 14, 20, 40})
                checkWrite(v, width, decimals);
    const double scale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    for (int i = 0; i < 40000; ++i) {
        const int decimals = static_cast<int>(below(7));
        const int width = 1 + static_cast<int>(below(20));
        const double sign = below(2) ? -1.0 : 1.0;
        double v = 0;
        switch (below(5)) {
        case 0: // whole amounts, as the calculation writes them
            v = static_cast<double>(below(std::uint64_t(1) << (1 + below(52))));
            break;
        case 1: // a few decimals, as quantities and entered prices have
            v = static_cast<double>(below(100000000000000)) / scale[below(7)];
            break;
        case 2: // halfway between two values of the field
            v = (static_cast<double>(below(1000000000)) + 0.5) / scale[decimals];
            break;
        case 3: // products of a quantity and a price
            v = static_cast<double>(below(10000000)) / 1000.0 * static_cast<double>(below(1000000));
            break;
        default: // any double of a wide range
            v = std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random),
                           static_cast<int>(below(120)) - 60);
            break;
        }
        checkWrite(sign * v, width, decimals);
    }
}

// A scattered set of changes (as a calculation leaves them) reaches the file, and every other byte
// stays as it was, whether the flush joins the changed records into longer writes or not; a value
// the field holds already begins no edit. In a shared table a flush never writes over a record
// another user changed meanwhile.
TEST(EngineWrite, ScatteredChangesReachTheFileAndNothingElseChanges) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    RawDbf before = RawDbf::Load(dir / "BID.DBF");
    ASSERT_EQ(before.count, 64u);
    const std::uint32_t changed[] = {2, 4, 5, 20, 40, 64}; // gaps of 1, 0, 14, 19 and 23 records
    {
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        const FieldId price = t.FieldHandle("f_pric");
        t.Go(10);
        t.SetDouble(price, t.GetDouble(price));
        t.SetString(t.FieldHandle("F_PART"), t.GetString("F_PART"));
        EXPECT_FALSE(t.Engine()->Editing());
        t.Post();
        EXPECT_FALSE(t.Engine()->Dirty());
        TableCommand command(t);
        for (std::uint32_t r : changed) {
            t.Go(static_cast<long>(r));
            t.SetDouble(price, 1000 + r);
            t.Post();
        }
    }
    RawDbf after = RawDbf::Load(dir / "BID.DBF");
    ASSERT_EQ(after.bytes.size(), before.bytes.size());
    EXPECT_EQ(after.bytes.substr(4, before.headerLength - 4),
              before.bytes.substr(4, before.headerLength - 4));
    const test::RawField& price = before.FieldNamed("F_PRIC");
    for (std::uint32_t r = 1; r <= before.count; ++r) {
        std::string expected = before.Record(r);
        if (std::find(std::begin(changed), std::end(changed), r) != std::end(changed))
            expected.replace(static_cast<std::size_t>(price.offset), 12,
                             "        " + std::to_string(1000 + r));
        ASSERT_EQ(after.Record(r), expected) << r;
    }
    EXPECT_EQ(after.bytes.back(), '\x1A');

    TZelTable mine, theirs;
    ASSERT_TRUE(mine.OpenTable(dir.str(), "BID.DBF", "CDX"));
    ASSERT_TRUE(theirs.OpenTable(dir.str(), "BID.DBF", "CDX"));
    mine.Go(3);
    mine.SetDouble("F_COST", 333);
    mine.Go(5);
    mine.SetDouble("F_COST", 555);
    mine.Post();
    theirs.Go(4);
    theirs.SetDouble("F_COST", 444);
    theirs.Post();
    theirs.Flush();
    mine.Flush();
    RawDbf shared = RawDbf::Load(dir / "BID.DBF");
    EXPECT_EQ(shared.Field(3, "F_COST"), "         333");
    EXPECT_EQ(shared.Field(4, "F_COST"), "         444");
    EXPECT_EQ(shared.Field(5, "F_COST"), "         555");
}

TEST(EngineWrite, ANumberTooWideForItsFieldIsAnErrorNamingFieldAndRecord) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    std::string original = test::ReadFileBytes(dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.Go(3);
    try {
        t.SetDouble("F_SEQ", 1234567);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("F_SEQ"), std::string::npos) << what;
        EXPECT_NE(what.find("레코드 3, 필드 F_SEQ"), std::string::npos) << what;
    }
    EXPECT_THROW(t.SetDouble("F_COST", 1e12), std::exception);
    EXPECT_THROW(t.SetString("F_QQTY", "12x"), std::exception);
    EXPECT_THROW(t.SetDouble("F_DES", 1), std::exception);
    t.Post();
    t.Close();
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), original); // nothing was cut or filled with asterisks
}

TEST(EngineWrite, TextIsPaddedAndCutOnACharacterBoundary) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    struct Case {
        const char* utf8;
        const char* stored; // F_BIGO, 8 bytes
    } const cases[] = {
        {"가나다라마", "가나다라"},
        {"a가나다라", "a가나다 "},
        {"ab", "ab      "},
        {"", "        "},
    };
    for (const Case& c : cases) {
        t.Go(1);
        t.SetString("F_BIGO", Utf8ToCp949(c.utf8));
        t.Post();
        EXPECT_EQ(t.GetString("F_BIGO"), Utf8ToCp949(c.stored)) << c.utf8;
    }
    t.SetString("F_QQTY", " 3.25 "); // a number text into a numeric field
    EXPECT_EQ(t.GetString("F_QQTY"), "         3.250");
}

TEST(EngineWrite, AppendsKeepCountEndMarkAndForeignHeaderBytes) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    RawDbf before = RawDbf::Load(dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.SetOrder(1);
    t.Query("F_PART=\"U2\"");
    long visible = t.Count();
    {
        TableCommand command(t);
        t.Append();
        EXPECT_EQ(t.RecNo(), 65);
        t.SetString("F_PART", "U2");
        t.SetInteger("F_SEQ", 1);
        t.SetDouble("F_QQTY", 1.5);
        t.Post();
    }
    EXPECT_EQ(t.Count(), visible + 1);
    t.GoTop();
    EXPECT_EQ(t.RecNo(), 1); // seq 1 of U2, then the new row (same key, higher record number)
    t.Skip(1);
    EXPECT_EQ(t.RecNo(), 65);
    RawDbf after = RawDbf::Load(dir / "BID.DBF");
    EXPECT_EQ(after.count, 65u);
    EXPECT_EQ(after.bytes.size(), static_cast<std::size_t>(after.headerLength + 65 * after.recordLength + 1));
    EXPECT_EQ(after.bytes.back(), '\x1A');
    EXPECT_EQ(after.bytes.substr(8, before.headerLength - 8),
              before.bytes.substr(8, before.headerLength - 8));
    EXPECT_EQ(after.bytes[0], before.bytes[0]);
    EXPECT_EQ(after.Field(65, "F_QQTY"), "         1.500");
    EXPECT_EQ(after.Field(65, "F_DES"), std::string(40, ' '));
    EXPECT_EQ(after.Field(65, "F_SEQ"), "     1");
    for (std::uint32_t r = 1; r <= 64; ++r)
        ASSERT_EQ(after.Record(r), before.Record(r));
}

TEST(EngineWrite, PostsThatChangeKeyOrFilterFieldsMoveTheRow) {
    const test::XbaseSettingsGuard settings;
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.SetOrder(1);
    t.Query("F_PART=\"U1\" .and. F_3SW<>\"*\"");
    long count = t.Count();
    t.GoTop();
    ASSERT_EQ(t.RecNo(), 23); // seq 5
    t.Skip(1);
    ASSERT_EQ(t.RecNo(), 24);  // seq 6
    t.SetString("F_3SW", "*"); // leaves the filter, stays current
    t.Post();
    EXPECT_EQ(t.Count(), count - 1);
    EXPECT_EQ(t.RecNo(), 24);
    t.Skip(1);
    EXPECT_EQ(t.RecNo(), 64);    // seq 9: the next visible row after where it stands
    t.SetInteger("F_SEQ", 5000); // moves to the end of U1
    t.Post();
    EXPECT_EQ(t.OrderRecNo(), count - 1);
    t.Skip(1);
    EXPECT_TRUE(t.Eof());
    t.GoTop();
    t.Skip(1);
    EXPECT_EQ(t.RecNo(), 25); // seq 11 follows seq 5 now
    // A row whose key changes goes on from its new place: U1 seq 5 becomes U3 seq 5.
    t.Query("");
    t.Go(23);
    t.SetString("F_PART", "U3");
    t.Post();
    t.Skip(1);
    EXPECT_EQ(t.RecNo(), 43); // U3 seq 38, after U3 seq 1 (42) and the moved row
    t.Skip(-2);
    EXPECT_EQ(t.RecNo(), 42);
    // A row entering the filter shows up in its place.
    t.Go(1); // U2 seq 1
    t.SetString("F_PART", "U1");
    t.Post();
    t.Query("F_PART=\"U1\" .and. F_3SW<>\"*\"");
    t.GoTop();
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(t.Count(), count - 1);
    // Deleted rows are hidden at once and come back when shown.
    t.Delete();
    EXPECT_EQ(t.Count(), count - 2);
    SetDeleted(false);
    EXPECT_EQ(t.Count(), count - 1);
    SetDeleted(true);
    t.Go(1);
    EXPECT_TRUE(t.Deleted());
    t.Recall();
    EXPECT_EQ(t.Count(), count - 1);
}

// Setting the filter in force again keeps the rows it has (they are kept right post by post); they
// must be the rows a fresh search finds, after posts moving rows in and out, appends, deletions
// and a change of the comparison setting.
TEST(EngineWrite, SettingTheFilterInForceAgainGivesTheRowsAFreshSearchFinds) {
    const test::XbaseSettingsGuard settings;
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.SetOrder(1);
    const std::string filter = "F_PART=\"U1\" .and. F_3SW<>\"*\"";
    auto rows = [&t] {
        std::vector<long> r;
        for (t.GoTop(); !t.Eof(); t.Skip(1))
            r.push_back(t.RecNo());
        return r;
    };
    auto fresh = [&] {
        t.Query("");
        t.Query(filter);
        return rows();
    };
    t.Query(filter);
    t.Go(1);
    t.SetString("F_PART", "U1"); // joins
    t.Go(23);
    t.SetString("F_PART", "U3"); // leaves
    t.Go(24);
    t.SetInteger("F_SEQ", 9999); // moves within
    t.Go(64);
    t.SetString("F_3SW", "*"); // leaves by a field outside the index key
    t.Go(25);
    t.Delete();
    t.Append();
    t.SetString("F_PART", "U1");
    t.SetInteger("F_SEQ", 2);
    t.Post();
    t.Query(filter);
    const std::vector<long> kept = rows();
    EXPECT_EQ(kept, fresh());
    SetExact(false); // "U1" = "U1" still, but the rows are found again under the new rule
    t.Query(filter);
    const std::vector<long> prefixRule = rows();
    EXPECT_EQ(prefixRule, fresh());
}

TEST(EngineWrite, CreateExecMakesExactlyTheDeclaredFields) {
    TempDir dir;
    std::string path = dir.str() + "/BidRpt1.DBF";
    TZelTable t;
    t.CreateNew(path, ttSXFOX, 3);
    t.CreateField("F_DES", "C", 40, 0);
    t.CreateField("f_cost", "N", 12, 0);
    t.CreateField("F_PAGE", "N", 4, 0);
    ASSERT_TRUE(t.CreateExec()) << t.LastError();
    EXPECT_FALSE(t.Active());
    RawDbf raw = RawDbf::Load(path);
    EXPECT_EQ(raw.bytes[0], '\x03');
    EXPECT_EQ(raw.bytes.substr(1, 3), TodayBytes());
    EXPECT_EQ(raw.count, 0u);
    EXPECT_EQ(raw.headerLength, 32 + 3 * 32 + 1);
    EXPECT_EQ(raw.recordLength, 1 + 40 + 12 + 4);
    EXPECT_EQ(raw.bytes[28], '\0');
    EXPECT_EQ(raw.bytes[29], '\x79');
    EXPECT_EQ(raw.bytes.size(), static_cast<std::size_t>(raw.headerLength + 1));
    EXPECT_EQ(raw.bytes.back(), '\x1A');
    ASSERT_EQ(raw.fields.size(), 3u);
    EXPECT_EQ(raw.fields[1].name, "F_COST");
    EXPECT_EQ(raw.fields[1].type, 'N');
    EXPECT_EQ(raw.fields[1].width, 12);

    // Refused declarations create nothing.
    struct Bad {
        int count;
        std::vector<test::FieldDecl> fields;
    } const bad[] = {
        {2, {{"F_A", "C", 4, 0}}},                     // fewer fields than announced
        {2, {{"F_A", "C", 4, 0}, {"f_a", "N", 4, 0}}}, // the same name twice
        {1, {{"F_A", "X", 4, 0}}},                     // unknown type
        {1, {{"F_A", "N", 4, 3}}},                     // decimals leave no room
        {1, {{"F_A", "C", 0, 0}}},                     // no width
        {1, {{"F_TOOLONGNAME", "C", 4, 0}}},           // name longer than 10
        {1, {{"1A", "C", 4, 0}}},                      // name not starting with a letter
    };
    for (const Bad& b : bad) {
        std::string p = dir.str() + "/bad.dbf";
        t.CreateNew(p, ttSXFOX, b.count);
        for (const auto& f : b.fields)
            t.CreateField(f.name, f.type, f.width, f.decimals);
        EXPECT_FALSE(t.CreateExec()) << b.fields[0].name;
        EXPECT_FALSE(std::filesystem::exists(p));
    }
}

TEST(EngineWrite, PackRemovesDeletedRowsKeepsTheLockAndRewritesTheIndex) {
    TempDir dir;
    std::vector<test::Row> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back(
            test::Row{"U1", 11 - i, "1"}.Des("row" + std::to_string(i)).Qty(i * 1.0).Deleted(i % 3 == 0));
    test::WriteBill(dir / "BID.DBF", rows);
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "CDX"));
    EXPECT_THROW(t.Pack(), std::exception); // shared use
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.SetOrder(1);
    t.Pack();
    EXPECT_EQ(t.RecCount(), 7);
    EXPECT_EQ(t.Count(), 7);
    t.GoTop();
    EXPECT_EQ(t.GetString("F_DES").substr(0, 6), "row10 "); // lowest sequence first
    RawDbf raw = RawDbf::Load(dir / "BID.DBF");
    ASSERT_EQ(raw.count, 7u);
    std::vector<std::string> names;
    for (std::uint32_t r = 1; r <= raw.count; ++r) {
        EXPECT_EQ(raw.Record(r)[0], ' ');
        names.push_back(raw.Field(r, "F_DES").substr(0, 5));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"row1 ", "row2 ", "row4 ", "row5 ", "row7 ", "row8 ", "row10"}));
    EXPECT_EQ(raw.bytes.size(), static_cast<std::size_t>(raw.headerLength + 7 * raw.recordLength + 1));
    // The packed file is held just as the old one was.
    TZelTable other;
    EXPECT_FALSE(other.OpenTable(dir.str(), "BID.DBF", "CDX"));
}

TEST(EngineWrite, AFailedPackLeavesTheOldTableWhole) {
    TempDir dir;
    std::vector<test::Row> rows;
    for (int i = 1; i <= 20; ++i)
        rows.push_back(test::Row{"U1", i, "1"}.Des("row").Qty(1.0).Deleted(i % 2 == 0));
    test::WriteBill(dir / "BID.DBF", rows);
    std::string original = test::ReadFileBytes(dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    {
        const test::DiskFullAfter full(1000);
        EXPECT_THROW(t.Pack(), std::exception);
    }
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), original);
    EXPECT_EQ(t.RecCount(), 20);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1); // no temporary file left
    t.Pack();            // and it still works afterwards
    EXPECT_EQ(t.RecCount(), 10);
}

} // namespace
} // namespace zel

namespace zel {
namespace {

// Rows appended to an indexed, filtered table join the order and the filter in their places,
// whether a few are appended between moves or a long run at once (and changed after their post).
TEST(EngineWrite, AppendedRowsJoinOrderAndFilter) {
    TempDir dir;
    test::WriteBill(dir / "BID.DBF", {test::Row{"U1", 50, "1"}.Qty(0), test::Row{"U2", 10, "1"}.Qty(0)});
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.SetOrder(1);
    t.Query("F_PART=\"U1\"");
    std::vector<std::pair<int, long>> expected = {{50, 1}}; // (seq, record) of the U1 rows
    auto append = [&](const char* part, int seq) {
        t.Append();
        t.SetString("F_PART", part);
        t.SetInteger("F_SEQ", seq);
        t.Post();
        if (std::string(part) == "U1") expected.emplace_back(seq, t.RecNo());
    };
    auto check = [&] {
        std::sort(expected.begin(), expected.end());
        std::vector<long> want, got;
        for (auto& e : expected)
            want.push_back(e.second);
        for (t.GoTop(); !t.Eof(); t.Skip(1))
            got.push_back(t.RecNo());
        EXPECT_EQ(got, want);
        EXPECT_EQ(t.Count(), static_cast<long>(want.size()));
    };
    for (int i = 0; i < 40; ++i)
        append(i % 2 ? "U1" : "U2", (i * 37) % 100);
    // A row changed after its post, before anyone moved: it joins with its last key.
    t.Go(6); // U1, sequence 11
    t.SetInteger("F_SEQ", 99);
    t.Post();
    for (auto& e : expected)
        if (e.second == 6) e.first = 99;
    check();
    append("U1", 0); // a few between moves
    append("U2", 0);
    append("U1", 75);
    check();
}

} // namespace
} // namespace zel
