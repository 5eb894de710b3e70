// The structural index we write is a FoxPro compound index that reads back, with a reader written
// here from the published layout (not the engine's), as the tag "F_PS" holding every record's key
// in index order; and it follows the table through appends, key changes and pack.
#include "data/ZelTable.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace zel {
namespace {

using test::RawDbf;
using test::TempDir;

// A reader of compact compound indexes that walks the tree from the root down through every
// child (rather than along the leaves), and checks the node links on the way.
class CdxCheck {
public:
    explicit CdxCheck(std::string bytes) : f_(std::move(bytes)) {}

    unsigned U8(std::size_t at) const { return static_cast<unsigned char>(f_.at(at)); }
    unsigned Le16(std::size_t at) const { return U8(at) | U8(at + 1) << 8; }
    std::uint32_t Le32(std::size_t at) const { return Le16(at) | std::uint32_t(Le16(at + 2)) << 16; }
    std::uint32_t Be32(std::size_t at) const {
        return std::uint32_t(U8(at)) << 24 | U8(at + 1) << 16 | U8(at + 2) << 8 | U8(at + 3);
    }

    struct Tag {
        std::uint32_t header;
        int keyLength;
        unsigned options;
        std::string expression;
        std::vector<std::pair<std::string, std::uint32_t>> entries;
    };

    // The tags by name, from the directory at the start of the file.
    std::map<std::string, Tag> Tags() {
        EXPECT_EQ(f_.size() % 512, 0u);
        EXPECT_EQ(Le16(12), 10u);        // tag names are 10 bytes
        EXPECT_EQ(U8(14) & 0x60, 0x60u); // compact, compound
        std::map<std::string, Tag> tags;
        for (auto& [name, header] : Collect(0)) {
            Tag t;
            t.header = header;
            t.keyLength = static_cast<int>(Le16(header + 12));
            t.options = U8(header + 14);
            t.expression = f_.substr(header + 512 + Le16(header + 508), Le16(header + 510)).c_str();
            t.entries = Collect(header);
            std::string trimmed = name.substr(0, name.find_last_not_of(' ') + 1);
            tags[trimmed] = t;
        }
        return tags;
    }

private:
    std::vector<std::pair<std::string, std::uint32_t>> Collect(std::size_t header) {
        std::size_t kl = Le16(header + 12);
        std::vector<std::pair<std::string, std::uint32_t>> out;
        std::vector<std::uint32_t> leaves;
        Walk(Le32(header), kl, true, out, leaves);
        // Leaves are linked left to right in key order.
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            EXPECT_EQ(Le32(leaves[i] + 4), i == 0 ? 0xFFFFFFFFu : leaves[i - 1]);
            EXPECT_EQ(Le32(leaves[i] + 8), i + 1 == leaves.size() ? 0xFFFFFFFFu : leaves[i + 1]);
        }
        return out;
    }

    void Walk(std::uint32_t node, std::size_t kl, bool root,
              std::vector<std::pair<std::string, std::uint32_t>>& out, std::vector<std::uint32_t>& leaves) {
        unsigned attr = Le16(node);
        EXPECT_EQ((attr & 1) != 0, root) << node;
        unsigned count = Le16(node + 2);
        if (attr & 2) {
            leaves.push_back(node);
            std::uint32_t recMask = Le32(node + 14);
            unsigned dupMask = U8(node + 18), trailMask = U8(node + 19);
            unsigned recBits = U8(node + 20), dupBits = U8(node + 21), trailBits = U8(node + 22);
            unsigned bytes = U8(node + 23);
            EXPECT_EQ(recBits + dupBits + trailBits, bytes * 8);
            EXPECT_EQ(recMask, recBits == 32 ? 0xFFFFFFFFu : (1u << recBits) - 1);
            std::string prev;
            std::size_t keyAt = node + 512;
            std::size_t used = 0;
            for (unsigned i = 0; i < count; ++i) {
                std::uint64_t v = 0;
                for (unsigned b = 0; b < bytes; ++b)
                    v |= std::uint64_t(U8(node + 24 + i * bytes + b)) << (8 * b);
                std::uint32_t rec = static_cast<std::uint32_t>(v & recMask);
                unsigned dup = (v >> recBits) & dupMask;
                unsigned trail = (v >> (recBits + dupBits)) & trailMask;
                std::size_t len = kl - dup - trail;
                keyAt -= len;
                used += bytes + len;
                std::string key = prev.substr(0, dup) + f_.substr(keyAt, len) + std::string(trail, ' ');
                out.emplace_back(key, rec);
                prev = key;
            }
            EXPECT_EQ(Le16(node + 12), 488u - used); // free space
            return;
        }
        for (unsigned i = 0; i < count; ++i) {
            std::size_t e = node + 12 + i * (kl + 8);
            std::string last = f_.substr(e, kl);
            std::uint32_t rec = Be32(e + kl);
            std::size_t before = out.size();
            Walk(Be32(e + kl + 4), kl, false, out, leaves);
            // An interior entry holds the last key and record of its child.
            EXPECT_GT(out.size(), before);
            EXPECT_EQ(out.back().first, last);
            EXPECT_EQ(out.back().second, rec);
        }
    }

    std::string f_;
};

// (key, record) of every record, in the order "F_PART + str(F_Seq,6)" gives.
std::vector<std::pair<std::string, std::uint32_t>> ExpectedEntries(const RawDbf& raw) {
    std::vector<std::pair<std::string, std::uint32_t>> e;
    for (std::uint32_t r = 1; r <= raw.count; ++r) {
        std::string seq = raw.Field(r, "F_SEQ");
        e.emplace_back(raw.Field(r, "F_PART") + seq, r);
    }
    std::sort(e.begin(), e.end());
    return e;
}

void ExpectIndexMatches(const std::filesystem::path& cdx, const std::filesystem::path& dbf) {
    ASSERT_TRUE(std::filesystem::exists(cdx));
    CdxCheck check(test::ReadFileBytes(cdx));
    auto tags = check.Tags();
    ASSERT_EQ(tags.size(), 1u);
    ASSERT_EQ(tags.count("F_PS"), 1u);
    const auto& tag = tags["F_PS"];
    EXPECT_EQ(tag.keyLength, 8);
    EXPECT_EQ(tag.options & 0x09, 0u); // not unique, no FOR condition
    EXPECT_EQ(tag.expression, "F_PART + str(F_Seq,6)");
    EXPECT_EQ(tag.entries, ExpectedEntries(RawDbf::Load(dbf)));
}

TEST(Cdx, TheTagHoldsEveryKeyInIndexOrder) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    ExpectIndexMatches(dir / "BID.CDX", dir / "BID.DBF");
}

TEST(Cdx, AManyLevelTreeFollowsAppendsKeyChangesAndPack) {
    TempDir dir;
    std::vector<test::Row> rows;
    // Enough rows for several leaves and two interior levels; sequences out of order.
    for (int i = 0; i < 12000; ++i)
        rows.push_back(test::Row{std::string("U") + static_cast<char>('1' + i % 3), (i * 7919) % 20000, "1"}
                           .Qty(0)
                           .Deleted(i % 97 == 0));
    test::WriteBill(dir / "BID.DBF", rows);
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    ExpectIndexMatches(dir / "BID.CDX", dir / "BID.DBF");
    {
        TableCommand command(t);
        t.Append();
        t.SetString("F_PART", "T1");
        t.SetInteger("F_SEQ", 1);
        t.Post();
        t.Go(5);
        t.SetInteger("F_SEQ", 99999);
        t.Post();
    }
    ExpectIndexMatches(dir / "BID.CDX", dir / "BID.DBF");
    t.Pack();
    EXPECT_LT(t.RecCount(), 12001);
    ExpectIndexMatches(dir / "BID.CDX", dir / "BID.DBF");
}

TEST(Cdx, AnEmptyTableHasAnEmptyTag) {
    TempDir dir;
    test::WriteBill(dir / "Bid.dbf", {});
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX")); // found whatever its case
    t.IndexTag("f_ps", "F_PART + str(F_Seq,6)");
    t.Close();
    ExpectIndexMatches(dir / "Bid.CDX", dir / "Bid.dbf");
}

} // namespace
} // namespace zel

namespace zel {
namespace {

// Another xBase library (Perl's XBase, package libdbd-xbase-perl) opens the index and walks the
// tag. Skipped where that library is not installed.
TEST(Cdx, AnotherXbaseLibraryReadsTheTag) {
    if (std::system("perl -MXBase::Index -e 1 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Perl XBase is not installed";
    TempDir dir;
    std::vector<test::Row> rows;
    for (int i = 0; i < 5000; ++i)
        rows.push_back(test::Row{i % 3 ? "U1" : "U2", (i * 7919) % 30000, "1"}.Qty(0));
    test::WriteBill(dir / "BID.DBF", rows);
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
    t.Close();
    const std::string out = (dir / "keys.txt").string();
    test::WriteFileBytes(
        dir / "keys.pl",
        "use XBase::Index;\n"
        "my $i = XBase::Index->new(shift, tag => 'F_PS', type => 'C') or die XBase->errstr;\n"
        "print $i->{key_string}, qq(\\n);\n"
        "$i->prepare_select;\n"
        "while (my ($k, $v) = $i->fetch) { print qq($k|$v\\n) }\n");
    const std::string cmd =
        "perl '" + (dir / "keys.pl").string() + "' '" + (dir / "BID.CDX").string() + "' > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << test::ReadFileBytes(out);
    std::string expected = "F_PART + str(F_Seq,6)\n";
    for (const auto& [key, rec] : ExpectedEntries(RawDbf::Load(dir / "BID.DBF")))
        expected += key + "|" + std::to_string(rec) + "\n";
    EXPECT_EQ(test::ReadFileBytes(out), expected);
}

} // namespace
} // namespace zel

#include "data/cdx_reader.h"
#include "data/dbf_error.h"

namespace zel {
namespace {

// Crafted damage in the tag directory of an index we wrote: each is refused with the file named,
// without reading past the file, looping or shifting by the width of a number.
TEST(Cdx, DamagedTagDirectoriesAreRefusedNamingTheFile) {
    TempDir dir;
    test::WriteBill(dir / "BID.DBF", {test::Row{"U1", 1, "1"}.Qty(0)});
    {
        TZelTable t;
        ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
        t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
        t.Close();
    }
    const std::string good = test::ReadFileBytes(dir / "BID.CDX");
    ASSERT_EQ(ParseCdxTags(good, "BID.CDX").size(), 1u);
    CdxCheck check(good);
    const std::uint32_t leaf = check.Le32(0); // the directory's root: one leaf
    auto put32 = [](std::string& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const struct {
        const char* what;
        std::function<void(std::string&)> apply;
        const char* says;
    } cases[] = {
        {"bit counts wider than the entry",
         [&](std::string& b) {
             b[leaf + 20] = 64; // record-number bits
             b[leaf + 21] = 8;  // duplicate-count bits
             b[leaf + 23] = 8;  // bytes per entry
         },
         "잎 노드 머리가 올바르지 않습니다"},
        {"leaf pointing to itself", [&](std::string& b) { put32(b, leaf + 8, leaf); }, "잎 노드 포인터"},
        {"root past the end", [&](std::string& b) { put32(b, 0, 1u << 30); }, "노드 포인터(1073741824)"},
        {"file cut inside the leaf", [&](std::string& b) { b.resize(leaf + 100); }, "화일 끝을 넘습니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.apply(bytes);
        try {
            ParseCdxTags(bytes, "/bid/BID.CDX");
            ADD_FAILURE() << "read";
        } catch (const TableError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("/bid/BID.CDX: 색인 화일이 손상되었습니다: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

} // namespace
} // namespace zel
