// A copy of a table in memory: it moves, filters and takes posts like the table, keeps the table
// and its file as they were, and never writes anything.
#include "data/ZelTable.h"
#include "data/bid_table.h"
#include "data/dbf_table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace zel {
namespace {

using test::TempDir;

TEST(EngineMemoryCopy, ChangesStayInTheCopy) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag(kBidTagName, kBidTagKey);
    t.SetOrder(1);
    t.Query("F_PART=\"U2\"");
    t.GoTop();
    t.Skip(2);
    const long rec = t.RecNo();
    const long count = t.Count();
    const std::string dbf = test::ReadFileBytes(dir / "BID.DBF");
    const std::string cdx = test::ReadFileBytes(dir / "BID.CDX");

    std::unique_ptr<TZelTable> copy = t.MemoryCopy();
    // The copy stands where the table stood, under its order and filter.
    EXPECT_EQ(copy->RecNo(), rec);
    EXPECT_EQ(copy->QueryExpression(), t.QueryExpression());
    EXPECT_EQ(copy->Count(), t.Count());
    EXPECT_EQ(copy->OrderRecNo(), t.OrderRecNo());
    EXPECT_EQ(copy->Engine()->ChangedRecords().size(), 0u);

    // Posts, a key change that moves a row, a filter, an appended row and a new tag: all in the copy.
    {
        TableCommand command(*copy);
        copy->SetDouble("F_COST", 4242);
        copy->Post();
        copy->GoTop();
        copy->SetString("F_PART", "U9");
        copy->Post();
        copy->Append();
        copy->SetString("F_PART", "U2");
        copy->Post();
    }
    copy->IndexTag("F_COST", "str(F_COST,12)");
    EXPECT_EQ(copy->Count(), t.Count()); // one row left the filter, one joined it
    copy->Query("F_PART=\"U9\"");
    EXPECT_EQ(copy->Count(), 1);
    copy->Go(rec);
    EXPECT_EQ(copy->GetDouble("F_COST"), 4242);
    EXPECT_THROW(copy->Pack(), std::exception);
    std::vector<std::uint32_t> changed = copy->Engine()->ChangedRecords();
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed.size(), 3u);
    EXPECT_TRUE(std::binary_search(changed.begin(), changed.end(), static_cast<std::uint32_t>(rec)));
    copy->Close();

    // The table and its files are as they were.
    t.Go(rec);
    EXPECT_NE(t.GetDouble("F_COST"), 4242);
    EXPECT_EQ(t.Count(), count);
    EXPECT_EQ(t.RecCount(), 64);
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), dbf);
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.CDX"), cdx);
    t.Close();
    EXPECT_EQ(test::ReadFileBytes(dir / "BID.DBF"), dbf);
}

// Moving a table into memory: the copy holds every record as the file had them plus what was
// posted, and the file is closed (its lock free for another program) with the post written.
TEST(EngineMemoryCopy, MovedIntoMemoryTheFileIsClosedWithItsPosts) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTable(dir.str(), "BID.DBF", "CDX"));
    const long count = t.RecCount();
    t.Go(3);
    t.SetDouble("F_COST", 777);
    std::unique_ptr<TZelTable> copy = t.MoveIntoMemory();
    EXPECT_FALSE(t.Active());
    ASSERT_EQ(copy->RecCount(), count);
    EXPECT_TRUE(copy->Engine()->MemoryOnly());
    copy->Go(3);
    EXPECT_EQ(copy->GetDouble("F_COST"), 777);
    copy->SetDouble("F_COST", 1);
    copy->Post();

    TZelTable other;
    ASSERT_TRUE(other.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    other.Go(3);
    EXPECT_EQ(other.GetDouble("F_COST"), 777);
    other.Close();
}

} // namespace
} // namespace zel
