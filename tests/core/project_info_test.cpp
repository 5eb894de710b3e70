// Project information without the dialog: the fifteen values written in file order, and reading
// the file back trimmed with a total that is missing, empty or not a number shown as 0.
#include "data/code_page.h"
#include "data/mem_file.h"
#include "project/project_info.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace zel;

namespace {

// One variable of a memory-variable file, written by hand so that a test can store a total of any
// type (the program's own writer always writes it as a number).
std::string MemVarBytes(const std::string& name, char type, const std::string& text) {
    std::string header(32, '\0');
    header.replace(0, name.size(), name);
    header[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
    const std::size_t len = text.size() + 1;
    header[16] = static_cast<char>(len & 0xFF);
    header[17] = static_cast<char>(len >> 8);
    return header + text + '\0';
}

std::string MemNumberBytes(const std::string& name, double value) {
    std::string header(32, '\0');
    header.replace(0, name.size(), name);
    header[11] = static_cast<char>(0x80 | 'N');
    std::string number(8, '\0');
    std::memcpy(number.data(), &value, 8); // little-endian on the machines we build for
    return header + number;
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST(ProjectInfo, ValuesInFileOrder) {
    ProjectInfo info{" 공사 ", "M-1 ", "C-2", "회사", "대표", "기관", "담당", "02-123", 1234567};
    for (std::string* s : {&info.desc, &info.comp, &info.cona, &info.auth, &info.name})
        *s = Utf8ToCp949(*s);
    const MemValues v = BuildProjectInfoValues(info, WorkType::Composite);
    const std::pair<const char*, std::string> expected[] = {
        {"CMN_AUTH", info.auth}, {"CMN_CDNO", "C-2"},  {"CMN_COMP", info.comp},   {"CMN_CONA", info.cona},
        {"CMN_DESC", info.desc}, {"CMN_IPMT", "1234567"}, {"CMN_MAXD", "0"},      {"CMN_MRG", "0"},
        {"CMN_MTNO", "M-1 "},    {"CMN_NAME", info.name}, {"CMN_PRT", "0"},       {"CMN_TEL", "02-123"},
        {"CMN_TOP", "0"},        {"CMN_TYPE", "2"},       {"CMN_WRIT", ""},
    };
    ASSERT_EQ(std::size(expected), kMemVars.size());
    for (std::size_t i = 0; i < kMemVars.size(); ++i) {
        EXPECT_STREQ(kMemVars[i].name, expected[i].first);
        EXPECT_EQ(v[i], expected[i].second) << expected[i].first;
    }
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
        {"number", MemNumberBytes("CMN_IPMT", 1234567), 1234567},
        {"missing", "", 0},
        {"empty text", MemVarBytes("CMN_IPMT", 'C', ""), 0},
        {"blank text", MemVarBytes("CMN_IPMT", 'C', "   "), 0},
        {"letters", MemVarBytes("CMN_IPMT", 'C', "abc"), 0},
        {"grouped digits", MemVarBytes("CMN_IPMT", 'C', "1,000"), 0},
        {"number as text", MemVarBytes("CMN_IPMT", 'C', " 2500 "), 2500},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "Bid.mem", MemVarBytes("CMN_DESC", 'C', Utf8ToCp949("  새 공사\t ")) + c.totalVar +
                                       MemVarBytes("CMN_COMP", 'C', Utf8ToCp949(" (주)회사 ")));
        const ProjectInfo info = ReadProjectInfo(dir.str() + "/BID.MEM");
        EXPECT_EQ(info.desc, Utf8ToCp949("새 공사"));
        EXPECT_EQ(info.comp, Utf8ToCp949("(주)회사"));
        EXPECT_EQ(info.mtno, "");
        EXPECT_EQ(info.total, c.total);
    }
    const ProjectInfo none = ReadProjectInfo(dir.str() + "/NONE/BID.MEM");
    EXPECT_EQ(none.desc, "");
    EXPECT_EQ(none.total, 0);
}
