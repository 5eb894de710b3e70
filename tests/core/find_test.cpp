// Finding work items: the match rule as one table of searches over a small bill, what the search
// leaves behind, the search of the whole bid, and FindOption.INI found, read and refused.
#include "data/ZelTable.h"
#include "data/bid_table.h"
#include "data/code_page.h"
#include "project/find_match.h"
#include "project/find_option.h"
#include "tests/support/bill_rows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/find_table.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zel;
namespace fs = std::filesystem;

namespace {

// "가나" is B0A1 B3AA; the character A1B3 ("〈") is made of the last byte of 가 and the first of 나.
const std::string kInsideBytes = Cp949ToUtf8("\xA1\xB3");

std::unique_ptr<TZelTable> Bill(const test::TempDir& dir) {
    return test::MakeFindTable(dir.path(), {
        {"도로포장", ""},                // 1
        {"기타공사", "도 로포 장 T=5cm"}, // 2: blanks inside the words of the 규격
        {"ascon 포장", "밀입도"},         // 3
        {"아스콘 포장", "아스콘 t=5"},     // 4: name and 규격 both hold 아스콘
        {"가나", ""},                    // 5
        {"배관공사 1", ""},              // 6
        {"배관공사 2", ""},              // 7
        {"철근", "배관용"},               // 8
        {"배 관", ""},                   // 9
        {"", "PVC배관"},                 // 10
        {"갂", ""},                      // 11: 81 41, its second byte the code of "A"
    });
}

std::vector<long> RecNos(const std::vector<FoundRow>& rows) {
    std::vector<long> out;
    for (const FoundRow& r : rows)
        out.push_back(r.recNo);
    return out;
}

} // namespace

TEST(Find, SearchesOverABill) {
    ASSERT_NE(kInsideBytes, "\xEF\xBF\xBD"); // a real character, not a decoding failure
    struct Case {
        const char* what;
        std::string text; // UTF-8, as accepted by the find dialog (trimmed)
        std::vector<long> rows;
    };
    const Case cases[] = {
        {"blank between two words, found without and inside words", "도로 포장", {1, 2}},
        {"Latin letters in lower case", "ascon", {3}},
        {"Latin letters in any case", "AsCoN", {3}},
        {"second byte of a syllable found as it is", "A", {3, 11}},
        {"second byte of a syllable never folded", "a", {3}},
        {"name and 규격 both match: one row", "아스콘", {4}},
        {"five matches in name or 규격, table order", "배관", {6, 7, 8, 9, 10}},
        {"text longer than any field", std::string(21, 'x') + "도로포장도로포장도로포장", {}},
        {"bytes matching inside another character", kInsideBytes, {5}},
        {"ASCII in a 규격, either case", "T=5", {2, 4}},
        {"Latin letters beside Korean", "pvc배", {10}},
        {"no match", "터널", {}},
    };
    test::TempDir dir;
    auto table = Bill(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Utf8ToCp949(c.text);
        const std::vector<FoundRow> rows = FindRows(*table, text);
        EXPECT_EQ(RecNos(rows), c.rows);
        EXPECT_TRUE(table->Eof());
        EXPECT_EQ(isFind(*table, text), !c.rows.empty());
        if (c.rows.empty()) {
            EXPECT_TRUE(table->Eof());
        } else {
            EXPECT_EQ(table->RecNo(), c.rows.front());
        }
    }
}

TEST(Find, RowsAsStoredAndInsideTheFilter) {
    test::TempDir dir;
    auto table = Bill(dir);
    const std::vector<FoundRow> rows = FindRows(*table, Utf8ToCp949("아스콘"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].des, Utf8ToCp949("아스콘 포장") + std::string(29, ' '));
    EXPECT_EQ(rows[0].size, Utf8ToCp949("아스콘 t=5") + std::string(30, ' '));
    // Rows hidden by the table's filter are not searched.
    table->Query("F_SIZE = \"\"");
    EXPECT_EQ(RecNos(FindRows(*table, Utf8ToCp949("배관"))), (std::vector<long>{6, 7, 9}));
}

TEST(Find, MatcherEdges) {
    const FindMatcher matcher(Utf8ToCp949(" 도 로 "));
    EXPECT_TRUE(matcher.Matches(Utf8ToCp949("도로")));
    EXPECT_FALSE(matcher.Matches(Utf8ToCp949("도")));
    EXPECT_FALSE(matcher.Matches(""));
    // Blanks of the field do not make a short field long enough.
    EXPECT_FALSE(FindMatcher("abc").Matches("a b "));
}

// The whole bid: the detail rows of every part, whatever the view's filter, which is put back;
// each row tells its part, level, unit and quantity.
TEST(Find, WholeBidLooksThroughEveryPartsDetail) {
    using test::Row;
    test::TempDir dir;
    test::CreateBill(dir.path() / "BID.DBF");
    TZelTable t;
    ASSERT_TRUE(t.OpenTableExclusive(dir.str(), "BID.DBF", "CDX"));
    test::AppendRows(t, {
                            Row{"T1", 1, "1", " "}.Des("배관공사").Qty(1),           // 1 summary row
                            Row{"U2", 1, "3", " "}.Des("배관공사").Qty(12.5).Unit("m"), // 2
                            Row{"U1", 1, "2", "3"}.Des("배관공사").Unit("식"),        // 3
                            Row{"U1", 2, "3", " "}.Des("철근"),                     // 4
                        });
    t.IndexTag(kBidTagName, kBidTagKey);
    t.SetOrder(1);
    const std::string view = "F_PART=\"U1\"";
    t.Query(view);
    const std::string text = Utf8ToCp949("배관");
    EXPECT_EQ(RecNos(FindRows(t, text)), (std::vector<long>{3}));
    const std::vector<FoundRow> rows = FindRows(t, text, FindScope::WholeBid);
    EXPECT_EQ(RecNos(rows), (std::vector<long>{3, 2}));
    EXPECT_EQ(t.QueryExpression(), view);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].part, "U2");
    EXPECT_EQ(rows[1].level, "3");
    EXPECT_EQ(rows[1].unit, "m");
    EXPECT_EQ(rows[1].qty, 12.5);
    EXPECT_EQ(rows[0].part, "U1");
    EXPECT_EQ(rows[0].unit, Utf8ToCp949("식"));
}

namespace {

// Points the configuration directory at a scratch directory for one test.
class ConfigHome {
public:
    explicit ConfigHome(const std::string& dir) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            old_ = old;
        had_ = std::getenv("XDG_CONFIG_HOME") != nullptr;
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    ~ConfigHome() {
        if (had_)
            ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::string old_;
    bool had_ = false;
};

void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    test::WriteFileBytes(p, bytes);
}

} // namespace

TEST(FindOption, ReadsTheIniFile) {
    struct Case {
        const char* what;
        std::string content; // nullopt-like: "<none>" means no file
        std::string value;   // CP949
    };
    const Case cases[] = {
        {"missing", "<none>", ""},
        {"empty", "", ""},
        {"binary garbage", std::string("\x00\xFF\x10[FIND\x00", 9) + "\x01\x02", ""},
        {"section without key", "[FINDBID]\nother=1\n", ""},
        {"key in another section", "[OTHER]\nfbid=x\n", ""},
        {"plain", "[FINDBID]\r\nfbid=" + Utf8ToCp949("도로포장") + "\r\n", Utf8ToCp949("도로포장")},
        {"names in any case, blanks around", "; search\n [findbid] \n FBID =  " + Utf8ToCp949("철근 콘크리트") + "  \n",
         Utf8ToCp949("철근 콘크리트")},
        {"quotes removed", "[FINDBID]\nfbid=\" a b \"\n", " a b "},
        {"first occurrence", "[FINDBID]\nfbid=one\nfbid=two\n", "one"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF[FINDBID]\nfbid=포장\n", Utf8ToCp949("포장")},
        {"UTF-8 without a CP949 form", "\xEF\xBB\xBF[FINDBID]\nfbid=\xF0\x9F\x98\x80\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir config, data;
        ConfigHome home(config.str());
        if (c.content != "<none>")
            Write(data / "findoption.ini", c.content);
        EXPECT_EQ(ReadFindOption(data.str()), c.value);
    }
}

TEST(FindOption, ConfigurationDirectoryFirst) {
    test::TempDir config, data;
    ConfigHome home(config.str());
    Write(data / "FindOption.INI", "[FINDBID]\nfbid=data\n");
    EXPECT_EQ(ReadFindOption(data.str()), "data");
    Write(config / "zelbid" / "FINDOPTION.ini", "[FINDBID]\nfbid=user\n");
    EXPECT_EQ(ReadFindOption(data.str()), "user");
    // The user's file is the one read even without the key.
    Write(config / "zelbid" / "FINDOPTION.ini", "");
    EXPECT_EQ(ReadFindOption(data.str()), "");

    const auto dirs = FindOptionDirs(data.str());
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs[0], config.str() + "/zelbid");
    EXPECT_EQ(dirs[1], data.str());
    // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    const char* homeDir = std::getenv("HOME");
    if (homeDir && homeDir[0] == '/') {
        EXPECT_EQ(FindOptionDirs(data.str())[0], std::string(homeDir) + "/.config/zelbid");
    }
}
