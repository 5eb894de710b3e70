// Reading bids written by another xBase tool: every field of every row, the index order, filters
// under the exact-comparison rule, seeks and the edges of moving.
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xbase_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <charconv>
#include <functional>

namespace zel {
namespace {

using test::RawDbf;
using test::TempDir;

double RawNumber(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    double v = 0;
    if (!s.empty()) std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

int RawSeq(const RawDbf& raw, std::uint32_t r) {
    return static_cast<int>(RawNumber(raw.Field(r, "F_SEQ")));
}

// Record numbers of the rows visible from GoTop to Eof.
std::vector<long> Walk(TZelTable& t) {
    std::vector<long> recs;
    for (t.GoTop(); !t.Eof(); t.Skip(1))
        recs.push_back(t.RecNo());
    return recs;
}

// The key order the index must give: part code, then sequence number; equal keys by record.
std::vector<long> ExpectedKeyOrder(const RawDbf& raw, const std::function<bool(std::uint32_t)>& keep) {
    std::vector<long> recs;
    for (std::uint32_t r = 1; r <= raw.count; ++r)
        if (keep(r)) recs.push_back(r);
    std::stable_sort(recs.begin(), recs.end(), [&](long a, long b) {
        std::string pa = raw.Field(static_cast<std::uint32_t>(a), "F_PART");
        std::string pb = raw.Field(static_cast<std::uint32_t>(b), "F_PART");
        if (pa != pb) return pa < pb;
        return RawSeq(raw, static_cast<std::uint32_t>(a)) < RawSeq(raw, static_cast<std::uint32_t>(b));
    });
    return recs;
}

class FixtureTable : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTable, EveryFieldOfEveryRowReadsAsStored) {
    TempDir dir;
    test::CopyFixture(GetParam(), dir.path());
    RawDbf raw = RawDbf::Load(dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), " bid.dbf ", "CDX")) << t.LastError(); // any case, trimmed
    ASSERT_EQ(t.FieldCount(), static_cast<int>(raw.fields.size()));
    ASSERT_EQ(t.RecCount(), static_cast<long>(raw.count));
    for (std::size_t i = 0; i < raw.fields.size(); ++i) {
        const auto& f = raw.fields[i];
        EXPECT_EQ(t.FieldName(static_cast<int>(i) + 1), f.name);
        EXPECT_EQ(t.FieldNum(f.name), static_cast<int>(i) + 1);
        EXPECT_EQ(t.FieldType(f.name), f.type);
        EXPECT_EQ(t.FieldWidth(f.name), f.width);
        EXPECT_EQ(t.FieldDecimals(f.name), f.decimals);
    }
    EXPECT_EQ(t.FieldNum("f_Des"), t.FieldNum("F_DES"));
    EXPECT_EQ(t.FieldNum("F_NONE"), 0);

    std::vector<long> expected(raw.count);
    for (std::uint32_t r = 1; r <= raw.count; ++r)
        expected[r - 1] = r;
    EXPECT_EQ(Walk(t), expected); // physical order without a tag
    for (std::uint32_t r = 1; r <= raw.count; ++r) {
        t.Go(r);
        for (const auto& f : raw.fields) {
            ASSERT_EQ(t.GetString(f.name), raw.Field(r, f.name)) << "record " << r << " " << f.name;
            if (f.type == 'N') {
                ASSERT_DOUBLE_EQ(t.GetDouble(f.name), RawNumber(raw.Field(r, f.name))) << r << " " << f.name;
            }
        }
    }
    t.Close();
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), raw.bytes); // reading changes nothing
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTable, ::testing::Values("composite", "single", "old-layout"));

TEST(EngineRead, KnownValuesOfTheCompositeBid) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str() + "/", "BID.DBF", "CDX"));
    t.Go(35);
    EXPECT_DOUBLE_EQ(t.GetDouble("F_QQTY"), -4.35);
    EXPECT_EQ(t.GetInteger("F_SEQ"), 1011);
    EXPECT_EQ(t.GetString("F_PART"), "U1");
    EXPECT_EQ(Cp949ToUtf8(t.GetString("f_des")), "시멘트몰탈                              ");
    t.Go(20);
    EXPECT_EQ(Cp949ToUtf8(t.GetString("F_DES")).substr(0, 12), "토목공사");
}

// The directory and the name are trimmed as VarToTrimStr trims: blanks and control characters
// both (a name pasted with a tab or a line end still opens the bill).
TEST(EngineRead, OpenTableTrimsBlanksAndControlCharacters) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTable("\t " + dir.str() + "/\v", "\f BID.DBF\r\n", "CDX")) << t.LastError();
    EXPECT_EQ(t.Path(), dir.str() + "/BID.DBF");
    EXPECT_FALSE(t.OpenTable(dir.str(), "BID.DBF\x7F", "CDX")); // DEL is part of the name
}

TEST(EngineRead, IndexOrderIsPartThenSequenceWithRowsAppendedOutOfOrder) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    RawDbf raw = RawDbf::Load(dir / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.SetOrder(1);
    std::vector<long> expected = ExpectedKeyOrder(raw, [](std::uint32_t) { return true; });
    std::vector<long> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_NE(expected, sorted); // the fixture's rows are out of index order
    EXPECT_EQ(Walk(t), expected);
    long pos = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(1))
        EXPECT_EQ(t.OrderRecNo(), ++pos);
    EXPECT_EQ(t.Count(), 64);
    // Backwards gives the reverse.
    std::vector<long> back;
    for (t.GoBottom(); !t.Bof(); t.Skip(-1)) {
        back.push_back(t.RecNo());
        if (back.size() > 100) break;
    }
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, expected);
    // A reopened table finds its tag in the structural index.
    t.Close();
    TZelTable u;
    ASSERT_TRUE(u.OpenTable(dir.str(), "Bid.dbf", "CDX"));
    ASSERT_EQ(u.TagCount(), 1);
    EXPECT_EQ(u.TagName(1), "F_PS");
    EXPECT_EQ(u.TagExpression(1), "F_PART + str(F_Seq,6)");
    u.SetOrder(1);
    EXPECT_EQ(Walk(u), expected);
    EXPECT_THROW(u.SetOrder(2), std::exception);
}

struct FilterCase {
    const char* fixture;
    const char* expression;
    bool exact;
    std::function<bool(const RawDbf&, std::uint32_t)> keep;
};

TEST(EngineRead, FiltersVisitOnlyMatchingRowsInIndexOrder) {
    auto part = [](const RawDbf& raw, std::uint32_t r) { return raw.Field(r, "F_PART"); };
    const std::vector<FilterCase> cases = {
        {"composite", "SubStr(F_PART,1,1)=\"T\"", true,
         [&](auto& raw, auto r) { return part(raw, r)[0] == 'T'; }},
        {"composite", "F_PART=\"U1\"", true, [&](auto& raw, auto r) { return part(raw, r) == "U1"; }},
        {"composite", "SubStr(F_REMK,12,1)=\"*\" .and. F_PART=\"U1\"", true,
         [&](auto& raw, auto r) { return raw.Field(r, "F_REMK")[11] == '*' && part(raw, r) == "U1"; }},
        // The exact rule: "U" is not a prefix match for "U1" ...
        {"composite", "F_PART=\"U\"", true, [](auto&, auto) { return false; }},
        // ... but is without it.
        {"composite", "F_PART=\"U\"", false, [&](auto& raw, auto r) { return part(raw, r)[0] == 'U'; }},
        // Trailing blanks do not count: "U " equals "U".
        {"single", "F_PART=\"U\"", true, [](auto&, auto) { return true; }},
        // A field compared with a text finds its rows in one stretch of the order: the stretch of
        // a part in the middle, one summary row, texts longer than the field, the empty text.
        {"composite", "F_PART=\"U2\"", true, [&](auto& raw, auto r) { return part(raw, r) == "U2"; }},
        {"composite", "F_PART=\"T2\"", true, [&](auto& raw, auto r) { return part(raw, r) == "T2"; }},
        {"composite", "F_PART=\"U3  \"", true, [&](auto& raw, auto r) { return part(raw, r) == "U3"; }},
        {"composite", "F_PART=\"U3  \"", false, [&](auto& raw, auto r) { return part(raw, r) == "U3"; }},
        {"composite", "F_PART=\"U1X\"", false, [](auto&, auto) { return false; }},
        {"composite", "F_PART=\"\"", false, [](auto&, auto) { return true; }},
        {"composite", "F_PART=\"\"", true, [](auto&, auto) { return false; }},
        {"composite", "SubStr(F_PART,1,1)=\"U\"", true,
         [&](auto& raw, auto r) { return part(raw, r)[0] == 'U'; }},
        {"composite", "SubStr(F_PART,1,1)=\"U1\"", false, [](auto&, auto) { return false; }},
        {"composite", "SubStr(F_PART,1,2)=\"T\"", true, [](auto&, auto) { return false; }},
        {"composite", "SubStr(F_PART,1,2)=\"T\"", false,
         [&](auto& raw, auto r) { return part(raw, r)[0] == 'T'; }},
        {"single", "f_part = \"U \" .and. .not. F_LVL = \"9\"", true,
         [](auto& raw, auto r) { return raw.Field(r, "F_LVL") != "9"; }},
    };
    const test::XbaseSettingsGuard settings;
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ": " + c.expression);
        TempDir dir;
        test::CopyFixture(c.fixture, dir.path());
        RawDbf raw = RawDbf::Load(dir / "BID.DBF");
        SetExact(c.exact);
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
        t.SetOrder(1);
        t.Query(c.expression);
        std::vector<long> expected = ExpectedKeyOrder(raw, [&](std::uint32_t r) { return c.keep(raw, r); });
        EXPECT_EQ(Walk(t), expected);
        EXPECT_EQ(t.Count(), static_cast<long>(expected.size()));
        t.Query("");
        EXPECT_EQ(t.Count(), static_cast<long>(raw.count));
    }
}

TEST(EngineRead, InvalidQueryRaisesWithTheExpressionAndKeepsTheFilter) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "CDX"));
    t.Query("F_PART=\"U1\"");
    long before = t.Count();
    for (const char* bad : {"F_PART", "F_NOPE=\"x\"", "SubStr(F_PART,1,1)=", "F_PART=\"U1",
                            "F_PART + 1 = \"a\"", "str(F_PART,6)=\"x\"", "F_SEQ"}) {
        try {
            t.Query(bad);
            ADD_FAILURE() << bad;
        } catch (const std::exception& e) {
            // The engine's words, then why (in Korean) and on which table.
            const std::string what = e.what();
            EXPECT_EQ(
                what.rfind(std::string("Invalid Query Expression\r\r") + bad + "\r" + t.Path() + ": ", 0), 0u)
                << what;
            EXPECT_GT(what.size(), std::string("Invalid Query Expression\r\r").size() + std::strlen(bad) +
                                       t.Path().size() + 3);
        }
        EXPECT_EQ(t.Count(), before);
    }
}

TEST(EngineRead, SeekAndSoftSeek) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    EXPECT_THROW(t.Seek("T1"), std::exception); // no order selected
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.SetOrder(1);
    struct Case {
        const char* key;
        bool soft;
        bool found;
        long recNo; // 0: Eof
    };
    // U1 rows have sequences 5, 6, 9, 11, ...; rows 63 (seq 42) and 64 (seq 9) were appended late.
    const Case cases[] = {
        {"T1", false, true, 20},       {"T2     2", false, true, 21}, {"U1     9", false, true, 64},
        {"U1    10", false, false, 0}, {"U1    10", true, false, 25}, {"U", false, true, 23},
        {"U4", true, false, 0},        {"A", true, false, 20},        {"", false, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        t.SetSoftSeek(c.soft);
        EXPECT_EQ(t.Seek(c.key), c.found);
        if (c.recNo == 0) {
            EXPECT_TRUE(t.Eof());
        } else {
            EXPECT_FALSE(t.Eof());
            EXPECT_EQ(t.RecNo(), c.recNo);
        }
    }
    // Inside a filter the seek lands on visible rows only.
    t.Query("F_PART=\"U2\"");
    t.SetSoftSeek(true);
    EXPECT_FALSE(t.Seek("U1"));
    EXPECT_EQ(t.GetString("F_PART"), "U2");
    EXPECT_EQ(t.OrderRecNo(), 1);
}

TEST(EngineRead, MovingAtTheEdges) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.SetOrder(1);
    t.Query("F_PART=\"T2\" .or. F_PART=\"T3\"");
    t.GoTop();
    EXPECT_EQ(t.RecNo(), 21);
    t.Skip(-1); // up from the first row stays on it
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecNo(), 21);
    t.Skip(5);
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 65);
    EXPECT_EQ(t.GetString("F_PART"), "  "); // the blank row after the last
    EXPECT_EQ(t.GetDouble("F_QQTY"), 0);
    EXPECT_EQ(t.OrderRecNo(), 3);
    t.Skip(-1);
    EXPECT_EQ(t.RecNo(), 22);
    // Go to a row outside the filter: the next skip goes on from where it stands in the order.
    t.Go(20); // T1
    EXPECT_EQ(t.GetString("F_PART"), "T1");
    EXPECT_EQ(t.OrderRecNo(), 1);
    t.Skip(1);
    EXPECT_EQ(t.RecNo(), 21);
    t.Go(30); // a U1 row, after T3 in the order
    t.Skip(-1);
    EXPECT_EQ(t.RecNo(), 22);
    t.Go(0);
    EXPECT_TRUE(t.Eof());
    // Nothing visible: both ends at once.
    t.Query("F_PART=\"X\"");
    t.GoTop();
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.Count(), 0);
}

} // namespace
} // namespace zel
