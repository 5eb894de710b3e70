// Which bid the window program opens, and the list of bids opened last.
#include "open/bid_folder.h"
#include "open/recent_bids.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Kind = BidFolderChoice::Kind;

// dir/name with a bill in it (any bytes: only its name counts here).
fs::path BidFolder(const TempDir& dir, const std::string& name, const std::string& bill = "BID.DBF") {
    // Creates the folder and any missing parents; an existing folder is no error, so only the bill
    // is added then.
    fs::create_directories(dir / name);
    // The bill holds one byte, because these tests look only at its name.
    test::WriteFileBytes(dir / name / bill, "x");
    return dir / name;
}

TEST(BidFolder, TheArgumentNamesAFolderOrItsBill) {
    TempDir d;
    BidFolder(d, "upper");
    // The "lower" folder holds its bill spelled in lower case, so the cases can show which
    // spellings of the bill's name are taken.
    BidFolder(d, "lower", "bid.dbf");
    fs::create_directories(d / "empty");
    // BID.MEM sits beside the bill but is not one: naming it is refused with its own message, not
    // the "no such folder or file" one.
    test::WriteFileBytes(d / "upper" / "BID.MEM", "x");
    // The expected folders are built from this root, so the folder given back must be spelled root
    // + "/name", with no trailing slash or dot parts left in it.
    const std::string root = d.str();
    const struct {
        std::string argument;
        Kind kind;
        // For a Refused case this holds the whole expected problem text.
        std::string folder; // or the start of the problem
    } cases[] = {
        {root + "/upper", Kind::Folder, root + "/upper"},
        {"upper", Kind::Folder, root + "/upper"}, // against the current folder
        {"upper/", Kind::Folder, root + "/upper"},
        {"./lower/../upper/.", Kind::Folder, root + "/upper"},
        {"upper/BID.DBF", Kind::Folder, root + "/upper"},
        {"lower/bid.dbf", Kind::Folder, root + "/lower"},
        {"lower/Bid.Dbf", Kind::Refused, "입찰 폴더나 화일이 없습니다: lower/Bid.Dbf"},
        {".", Kind::Folder, root},
        // a folder without a bid is opened: start-up says what it lacks
        {"empty", Kind::Folder, root + "/empty"},
        {"upper/BID.MEM", Kind::Refused, "입찰 폴더나 그 안의 BID.DBF를 지정하십시오: upper/BID.MEM"},
        {"none", Kind::Refused, "입찰 폴더나 화일이 없습니다: none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // The root is passed as the current folder, so relative arguments resolve under the
        // temporary folder and not under the test runner's own.
        const BidFolderChoice choice = BidFolderOfArgument(c.argument, root);
        EXPECT_EQ(choice.kind, c.kind);
        // A refused choice is compared by its problem text, any other kind by its folder.
        EXPECT_EQ(c.kind == Kind::Refused ? choice.problem : choice.folder, c.folder);
    }
}

TEST(BidFolder, ProgramFolderIsWhereTheCommandStartedItWithoutFollowingLinks) {
    TempDir d;
    fs::create_directories(d / "opt");
    fs::create_directories(d / "bin");
    // The script in opt has owner_all permissions, so it is the only executable the search path
    // can find.
    test::WriteFileBytes(d / "opt" / "zelbid", "#!/bin/sh\n");
    fs::permissions(d / "opt" / "zelbid", fs::perms::owner_all);
    BidFolder(d, "bid");
    // The link in bid points at opt's program; naming the link must give bid, so the link is not
    // followed.
    fs::create_symlink(d / "opt" / "zelbid", d / "bid" / "zelbid");
    // bin comes first in the search path, but its file has no execute permission and must be
    // passed over.
    test::WriteFileBytes(d / "bin" / "zelbid", "not executable");
    const std::string root = d.str();
    const std::string path = root + "/bin:" + root + "/opt:/usr/bin";

    EXPECT_EQ(ProgramFolder(root + "/bid/zelbid", path, "/"), root + "/bid"); // the link's folder
    EXPECT_EQ(ProgramFolder("./zelbid", path, root + "/bid"), root + "/bid");
    // A relative command resolves against the current folder given as the third argument, so
    // bid/../opt gives opt.
    EXPECT_EQ(ProgramFolder("../opt/zelbid", path, root + "/bid"), root + "/opt");
    // Found in the search path as the shell finds it: bin's file is not executable.
    EXPECT_EQ(ProgramFolder("zelbid", path, "/"), root + "/opt");
    // With the current folder at root, the relative entry "bid" is searched under root; the empty
    // entry between the colons finds nothing there.
    EXPECT_EQ(ProgramFolder("zelbid", "bid::/usr/bin", root), root + "/bid"); // relative entries
    // When no entry holds the command, the result is the empty string.
    EXPECT_EQ(ProgramFolder("zelbid", "/nonexistent", "/"), "");
    EXPECT_EQ(ProgramFolder("", path, "/"), "");
}

TEST(BidFolder, WithoutAnArgumentTheProgramFolderThenTheCurrentOneThenAsk) {
    TempDir d;
    const std::string program = BidFolder(d, "program").string();
    // The current folder's bill is spelled "bid.DBF" and still counts when the start folder is
    // chosen.
    const std::string current = BidFolder(d, "current", "bid.DBF").string();
    fs::create_directories(d / "none");
    // "none" exists but holds no bill, which is different from a folder that is missing.
    const std::string none = (d / "none").string();

    const struct {
        std::string program, cwd;
        Kind kind;
        std::string folder;
    } cases[] = {
        {program, current, Kind::Folder, program},
        {none, current, Kind::Folder, current},
        {"", current + "/", Kind::Folder, current},
        {none, none, Kind::Ask, ""},
        {"", "", Kind::Ask, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + " | " + c.cwd);
        // The program folder is tried first and the current one second. A program folder that is
        // empty or has no bill is passed over, and a trailing slash on the current folder is
        // dropped. When neither folder holds a bill, the kind is Ask with an empty folder.
        const BidFolderChoice choice = StartFolder(c.program, c.cwd);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.folder, c.folder);
    }
}

TEST(RecentBids, NewestFirstEachOnceAtMostTen) {
    std::vector<std::string> list;
    // Each call returns a new list with the bid at the front; the input list is not changed in
    // place.
    for (int i = 1; i <= 12; ++i)
        list = WithRecentBid(list, "/bids/" + std::to_string(i));
    ASSERT_EQ(list.size(), kRecentBidCount);
    EXPECT_EQ(list.front(), "/bids/12");
    // Entries 12 down to 3 are ten, so the two oldest, 1 and 2, were dropped.
    EXPECT_EQ(list.back(), "/bids/3");
    // Adding an entry that is already listed moves it to the front and does not add a second copy,
    // so the size stays at the limit and nothing drops out.
    list = WithRecentBid(list, "/bids/7");
    EXPECT_EQ(list.size(), kRecentBidCount);
    EXPECT_EQ(list[0], "/bids/7");
    EXPECT_EQ(list[1], "/bids/12");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/bids/7"), 1);
}

TEST(RecentBids, KeptInTheConfigFolderAcrossRuns) {
    TempDir d;
    // Neither folder above the file exists yet.
    const std::string file = (d / "config" / "zelbid" / "recent-bids").string();
    // A missing file reads as an empty list, not as an error.
    EXPECT_TRUE(ReadRecentBids(file).empty()); // no file yet

    // An empty string back means the bid was saved; any other text is the reason it was not.
    EXPECT_EQ(RememberBid(file, "/bids/a"), ""); // creates the folders
    EXPECT_EQ(RememberBid(file, "/bids/b"), "");
    // Remembering a again moves it back ahead of b.
    EXPECT_EQ(RememberBid(file, "/bids/a"), "");
    // The call still returns "" although the name is not stored.
    EXPECT_EQ(RememberBid(file, "/bids/line\nbreak"), ""); // not kept: one folder a line
    // Newest first, one folder on each line, and every line ends with a newline, the last one too.
    EXPECT_EQ(test::ReadFileBytes(file), "/bids/a\n/bids/b\n");
    EXPECT_EQ(ReadRecentBids(file), (std::vector<std::string>{"/bids/a", "/bids/b"}));

    // A list edited by hand: relative paths, blank lines and repeats are left out.
    test::WriteFileBytes(file, "relative\n\n/bids/c\n/bids/c\n/bids/d");
    // The last line counts even though no newline ends it.
    EXPECT_EQ(ReadRecentBids(file), (std::vector<std::string>{"/bids/c", "/bids/d"}));

    // The file lives in XDG_CONFIG_HOME, else in ~/.config.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may overwrite what getenv pointed at; the null check
    // keeps "unset" apart from "set but empty".
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
    // An absolute XDG_CONFIG_HOME gives the same file as used above.
    EXPECT_EQ(RecentBidsFile(), file);
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    // A relative XDG_CONFIG_HOME is ignored in favour of the home folder; this is checked only
    // when HOME is set.
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(RecentBidsFile(), std::string(home) + "/.config/zelbid/recent-bids");
    }
    // The variable is put back as it was, set again or removed, so later tests see the runner's
    // environment.
    if (xdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(RecentBids, AListThatCannotBeWrittenSaysWhy) {
    TempDir d;
    // A plain file named "config" stops the config/zelbid folder from being created.
    test::WriteFileBytes(d / "config", "a file where the folder should be");
    const std::string why = RememberBid((d / "config" / "zelbid" / "recent-bids").string(), "/bids/a");
    // The reason must mention that the folder could not be made; the full text is printed when the
    // check fails.
    EXPECT_NE(why.find("폴더를 만들 수 없습니다"), std::string::npos) << why;
    // An empty file name also fails, and the failure is given back as non-empty text.
    EXPECT_NE(RememberBid("", "/bids/a"), "");
}

} // namespace
} // namespace zel
