#include "tests/support/report_tables.h"

#include "data/ZelTable.h"
#include "data/code_page.h"
#include "data/mem_file.h"

#include <stdexcept>
#include <string>

namespace zel::test {

namespace {

struct Field {
    const char* name;
    const char* type;
    int width, decimals;
};
const Field kPlain[] = {{"F_DES", "C", 40, 0},  {"F_SIZE", "C", 40, 0}, {"F_QQTY", "N", 19, 7},
                        {"F_QUNIT", "C", 6, 0}, {"F_PRIC", "N", 19, 6}, {"F_COST", "N", 19, 6},
                        {"F_BIGO", "C", 12, 0}, {"F_PAGE", "N", 3, 0}};
const Field kSplit[] = {{"F_MA0", "N", 19, 6}, {"F_MA", "N", 19, 6},  {"F_LA0", "N", 19, 6},
                        {"F_LA", "N", 19, 6},  {"F_EQ0", "N", 19, 6}, {"F_EQ", "N", 19, 6}};
const char* const kSplitNames[] = {"F_MA0", "F_MA", "F_LA0", "F_LA", "F_EQ0", "F_EQ"};

// Creates and opens the report table of the fixture.
void CreateTable(TZelTable& t, const std::filesystem::path& dir, bool split) {
    const std::string name = split ? "BidRpt4.DBF" : "BidRpt3.DBF";
    t.CreateNew((dir / name).string(), ttSXFOX, split ? 14 : 8);
    for (const Field& f : kPlain)
        t.CreateField(f.name, f.type, f.width, f.decimals);
    if (split)
        for (const Field& f : kSplit)
            t.CreateField(f.name, f.type, f.width, f.decimals);
    if (!t.CreateExec() || !t.OpenTable(dir.string(), name, "CDX"))
        throw std::runtime_error("cannot write " + name);
}

} // namespace

void WriteReportTable(const std::filesystem::path& dir, bool split, int firstPage, int pages) {
    TZelTable t;
    CreateTable(t, dir, split);
    for (int p = firstPage; p < firstPage + pages; ++p) {
        for (int r = 1; r <= 18; ++r) {
            t.Append();
            t.SetString("F_DES", Utf8ToCp949(" 항목 " + std::to_string(p) + "-" + std::to_string(r)));
            t.SetString("F_SIZE", Utf8ToCp949("규격 " + std::to_string(r)));
            t.SetDouble("F_QQTY", r);
            t.SetString("F_QUNIT", "M");
            t.SetDouble("F_PRIC", 1000.0 * r);
            t.SetDouble("F_COST", 1000.0 * r * r);
            t.SetString("F_BIGO", Utf8ToCp949("비고" + std::to_string(p)));
            t.SetDouble("F_PAGE", p);
            if (split) {
                const double values[] = {1.0 * r, 10.0 * r, 2.0 * r, 20.0 * r, 3.0 * r, 30.0 * r};
                for (int i = 0; i < 6; ++i)
                    t.SetDouble(kSplitNames[i], values[i]);
            }
            t.Post();
        }
    }
    t.Close();
}

void WriteReportLines(const std::filesystem::path& dir, bool split, const std::vector<ReportLine>& lines) {
    TZelTable t;
    CreateTable(t, dir, split);
    for (const ReportLine& line : lines) {
        t.Append();
        t.SetString("F_DES", Utf8ToCp949(line.des));
        t.SetString("F_SIZE", Utf8ToCp949(line.size));
        t.SetDouble("F_QQTY", line.qty);
        t.SetString("F_QUNIT", Utf8ToCp949(line.unit));
        t.SetDouble("F_PRIC", line.price);
        t.SetDouble("F_COST", line.cost);
        t.SetString("F_BIGO", Utf8ToCp949(line.bigo));
        t.SetDouble("F_PAGE", line.page);
        if (split)
            for (const char* name : kSplitNames)
                t.SetDouble(name, line.cost);
        t.Post();
    }
    t.Close();
}

void WriteCoverMem(const std::filesystem::path& dir, const std::string& amount) {
    MemValues v;
    auto set = [&v](const char* name, const std::string& utf8) { v[MemVarIndex(name)] = Utf8ToCp949(utf8); };
    for (const auto& def : kMemVars)
        if (def.type == 'N') set(def.name, "0");
    set("CMN_DESC", "  한강교 보수공사  ");
    set("CMN_MTNO", "2024-0117");
    set("CMN_CDNO", "A-55");
    set("CMN_COMP", "대한건설(주)");
    set("CMN_CONA", "홍길동");
    set("CMN_TYPE", "1");
    set("CMN_IPMT", amount);
    WriteMemFile((dir / "BID.MEM").string(), v);
}

} // namespace zel::test
