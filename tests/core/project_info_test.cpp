// Project information without the dialog: the fifteen values written in file order, and reading
// the file back trimmed with a total that is missing, empty or not a number shown as 0.
#include "data/code_page.h"
#include "data/mem_file.h"
#include "project/project_info.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

using namespace zel;

TEST(ProjectInfo, ValuesInFileOrder) {
    ProjectInfo info{" 공사 ", "M-1 ", "C-2", "회사", "대표", "기관", "담당", "02-123", 1234567};
    // The Korean texts are turned into CP949, as the file stores them, before building; the
    // expected values are taken from info so both sides hold the same bytes.
    for (std::string* s : {&info.desc, &info.comp, &info.cona, &info.auth, &info.name})
        *s = Utf8ToCp949(*s);
    // The values come back indexed in the same order as kMemVars.
    const MemValues v = BuildProjectInfoValues(info, WorkType::Composite);
    // Texts are written as given, without trimming ("M-1 " keeps its blank). The variables the
    // struct does not fill are "0" or empty, and Composite work writes type "2".
    const std::pair<const char*, std::string> expected[] = {
        {"CMN_AUTH", info.auth}, {"CMN_CDNO", "C-2"},  {"CMN_COMP", info.comp},   {"CMN_CONA", info.cona},
        {"CMN_DESC", info.desc}, {"CMN_IPMT", "1234567"}, {"CMN_MAXD", "0"},      {"CMN_MRG", "0"},
        {"CMN_MTNO", "M-1 "},    {"CMN_NAME", info.name}, {"CMN_PRT", "0"},       {"CMN_TEL", "02-123"},
        {"CMN_TOP", "0"},        {"CMN_TYPE", "2"},       {"CMN_WRIT", ""},
    };
    // The expected list must be as long as kMemVars, so a variable added there fails this test
    // until it is listed here.
    ASSERT_EQ(std::size(expected), kMemVars.size());
    for (std::size_t i = 0; i < kMemVars.size(); ++i) {
        EXPECT_STREQ(kMemVars[i].name, expected[i].first);
        EXPECT_EQ(v[i], expected[i].second) << expected[i].first;
    }
    // Index 5 is CMN_IPMT: a negative fraction is written as -2.5, with no padding or trailing
    // zeros.
    info.total = -2.5;
    EXPECT_EQ(BuildProjectInfoValues(info, WorkType::Single)[5], "-2.5");
}

TEST(ProjectInfo, ReadTrimsTextsAndTotal) {
    struct Case {
        const char* what;
        std::string totalVar; // bytes of the CMN_IPMT variable, or empty for none
        double total;
    };
    const Case cases[] = {
        {"number", test::MemNumberVar("CMN_IPMT", 1234567), 1234567},
        {"missing", "", 0},
        {"empty text", test::MemTextVar("CMN_IPMT", ""), 0},
        {"blank text", test::MemTextVar("CMN_IPMT", "   "), 0},
        {"letters", test::MemTextVar("CMN_IPMT", "abc"), 0},
        {"grouped digits", test::MemTextVar("CMN_IPMT", "1,000"), 0},
        {"number as text", test::MemTextVar("CMN_IPMT", " 2500 "), 2500},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written as Bid.mem but read as BID.MEM, so reading has to find it whatever
        // the case of its name.
        test::WriteFileBytes(dir / "Bid.mem", test::MemTextVar("CMN_DESC", Utf8ToCp949("  새 공사\t ")) +
                                                  c.totalVar +
                                                  test::MemTextVar("CMN_COMP", Utf8ToCp949(" (주)회사 ")));
        // The total sits between two texts, so a badly parsed total would also upset the reading
        // of CMN_COMP after it.
        const ProjectInfo info = ReadProjectInfo(dir.str() + "/BID.MEM");
        EXPECT_EQ(info.desc, Utf8ToCp949("새 공사"));
        EXPECT_EQ(info.comp, Utf8ToCp949("(주)회사"));
        // CMN_MTNO is not in the file, so it reads as empty.
        EXPECT_EQ(info.mtno, "");
        // Only a number, or text that is a plain number after trimming, gives a total; "1,000"
        // with a grouping comma reads as 0.
        EXPECT_EQ(info.total, c.total);
    }
    // A file that does not exist gives an empty ProjectInfo with total 0 instead of an error.
    const ProjectInfo none = ReadProjectInfo(dir.str() + "/NONE/BID.MEM");
    EXPECT_EQ(none.desc, "");
    EXPECT_EQ(none.total, 0);
}
