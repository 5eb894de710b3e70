// NormalizeDir, DeleteFilesByMask, CopyFileTo and finding names regardless of case.
#include "data/file_routines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <system_error>

namespace zel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The inputs lose surrounding blanks and trailing slashes, and "./data" loses its leading dot. The
// root "/", the current directory "." and an empty input all come out as an empty string.
TEST(FileRoutines, NormalizeDir) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/BID/", "/BID"},
        {"  /BID/ ", "/BID"},
        {"/home//bid", "/home/bid"},
        {"/a///b", "/a//b"},
        {"/a////b", "/a//b"},
        {"/", ""},
        {"./data", "/data"},
        {".", ""},
        {"", ""},
        {"/BID", "/BID"},
        {"//", ""},
        {"/a/b//", "/a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeDir(c.in), c.out) << '"' << c.in << '"';
}

// Six entries sit in the folder: five files and one directory. Only the files named exactly
// BidRpt1 plus an extension, in any case, may go. The '*' stands for the extension alone, so
// BidRpt10.DBF is not matched by the first mask.
TEST(FileRoutines, DeleteFilesByMaskMatchesWithoutCaseAndSkipsDirectoriesAndDotNames) {
    TempDir dir;
    for (const char* name : {"BidRpt1.DBF", "bidrpt1.cdx", "BidRpt10.DBF", "Other.txt", ".BidRpt1.x"})
        test::WriteFileBytes(dir / name, "x");
    fs::create_directory(dir / "BIDRPT1.DIR");
    EXPECT_TRUE(DeleteFilesByMask(dir.str() + "/BidRpt1.*"));
    EXPECT_FALSE(fs::exists(dir / "BidRpt1.DBF"));
    EXPECT_FALSE(fs::exists(dir / "bidrpt1.cdx"));
    for (const char* kept : {"BidRpt10.DBF", "Other.txt", ".BidRpt1.x", "BIDRPT1.DIR"})
        EXPECT_TRUE(fs::exists(dir / kept)) << kept;
    EXPECT_TRUE(DeleteFilesByMask(dir.str() + "/BidRpt1.*")); // only skipped entries match now
    // DeleteFilesByMask returns false only when no entry matches the mask at all.
    EXPECT_FALSE(DeleteFilesByMask(dir.str() + "/Bid.CDX"));  // nothing matches
    // The '?' stands for exactly one character, so bidrpt?0.dbf reaches BidRpt10.DBF, again
    // without regard to case.
    EXPECT_TRUE(DeleteFilesByMask(dir.str() + "/bidrpt?0.dbf"));
    EXPECT_FALSE(fs::exists(dir / "BidRpt10.DBF"));
    // "*.*" takes the remaining plain file but still spares the dot-named file, and the directory
    // stays as well.
    EXPECT_TRUE(DeleteFilesByMask(dir.str() + "/*.*"));
    EXPECT_FALSE(fs::exists(dir / "Other.txt"));
    EXPECT_TRUE(fs::exists(dir / ".BidRpt1.x"));
}

// Copying a file onto itself fails. A missing source also fails, and no destination is made. Once
// the source is found, read and write failures throw std::system_error instead of returning false.
TEST(FileRoutines, CopyFileTo) {
    TempDir dir;
    test::WriteFileBytes(dir / "BID.DBF", std::string("bid\0data", 8));
    test::WriteFileBytes(dir / "old.dbf", "old and longer");
    const std::string src = dir.str() + "/BID.DBF";
    EXPECT_FALSE(CopyFileTo(src, src));
    EXPECT_FALSE(CopyFileTo(dir.str() + "/missing", dir.str() + "/x"));
    EXPECT_FALSE(fs::exists(dir / "x"));
    EXPECT_TRUE(CopyFileTo(src, dir.str() + "/old.dbf"));
    // The old destination was longer than the source, so an exact match, embedded NUL included,
    // shows it was cut to the source's size.
    EXPECT_EQ(test::ReadFileBytes(dir / "old.dbf"), std::string("bid\0data", 8));
    EXPECT_TRUE(CopyFileTo(dir.str() + "/bid.dbf", dir.str() + "/new.dbf")); // source found without case
    EXPECT_EQ(test::ReadFileBytes(dir / "new.dbf"), std::string("bid\0data", 8));
    fs::create_directory(dir / "sub");
    EXPECT_THROW(CopyFileTo(dir.str() + "/sub", dir.str() + "/y"), std::system_error); // read error raised
    EXPECT_THROW(CopyFileTo(src, dir.str() + "/nodir/z"), std::system_error);          // write error raised
}

// With one spelling on disk, any spelling finds it. With three spellings present, the test expects
// BID.DBF for every request, even the exact lower-case one.
TEST(FileRoutines, EverySpellingFindsTheSameFile) {
    TempDir dir;
    test::WriteFileBytes(dir / "bid.dbf", "lower");
    EXPECT_EQ(FindFileNoCase(dir.str(), "BID.DBF"), "bid.dbf");
    test::WriteFileBytes(dir / "BID.DBF", "upper");
    test::WriteFileBytes(dir / "Bid.dbf", "mixed");
    for (const char* asked : {"BID.DBF", "bid.dbf", "Bid.Dbf"})
        EXPECT_EQ(FindFileNoCase(dir.str(), asked), "BID.DBF") << asked;
    EXPECT_EQ(FindFileNoCase(dir.str(), "BID.MEM"), "");
    // ResolvePathNoCase keeps the folder and swaps in the name found, giving an empty string when
    // there is none.
    EXPECT_EQ(ResolvePathNoCase(dir.str() + "/bid.DBF"), dir.str() + "/BID.DBF");
    EXPECT_EQ(ResolvePathNoCase(dir.str() + "/none"), "");
}

} // namespace
} // namespace zel
