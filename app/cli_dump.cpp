// zelbid-cli dump FILE.DBF [--order EXPR] [--filter EXPR]: the visible rows of a DBF table (rows
// marked as deleted hidden) as UTF-8 tab-separated text: a header line RECNO and the field names,
// then one line per row with its record number and each field as stored, trailing blanks removed.
// --order walks the rows in the order of a key expression, built in memory (equal keys by record
// number); --filter applies a query expression under the exact-comparison rule. The table is
// opened read-only under a shared lock and its index is neither read nor written.
#include "app/cli_commands.h"
#include "base/text_trim.h"
#include "data/code_page.h"
#include "data/dbf_environment.h"
#include "data/dbf_table.h"
#include "data/file_routines.h"

#include <cstdio>
#include <exception>
#include <string>

namespace zel::cli {

namespace {

// Errors of the engine may hold line breaks (an invalid expression); the CLI prints one line.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "zelbid-cli dump: %s\n", OneLine(what).c_str());
    return 1;
}

} // namespace

int RunDump(const Args& args) {
    std::string file, order, filter;
    bool hasOrder = false, hasFilter = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--order" || args[i] == "--filter") && i + 1 < args.size()) {
            (args[i] == "--order" ? order : filter) = args[i + 1];
            (args[i] == "--order" ? hasOrder : hasFilter) = true;
            ++i;
        } else if (file.empty() && args[i].rfind("--", 0) != 0) {
            file = args[i];
        } else {
            return Fail("usage: zelbid-cli dump FILE.DBF [--order EXPR] [--filter EXPR]");
        }
    }
    if (file.empty()) return Fail("usage: zelbid-cli dump FILE.DBF [--order EXPR] [--filter EXPR]");
    std::string path = ResolvePathNoCase(file);
    if (path.empty()) return Fail(file + ": 화일이 없습니다");
    try {
        SetDeleted(true);
        SetExact(true);
        DbfTable table(path, DbfOpenMode::ReadOnly, 2, false);
        if (hasOrder) {
            // Expressions come as UTF-8 from the command line; the table's texts are CP949.
            table.IndexTag("DUMP", Utf8ToCp949(order));
            table.SetOrder(1);
        }
        if (hasFilter) table.Query(Utf8ToCp949(filter));
        std::string out = "RECNO";
        for (const DbfField& f : table.Fields())
            out += "\t" + f.name;
        out += "\n";
        for (table.GoTop(); !table.Eof(); table.Skip(1)) {
            out += std::to_string(table.RecNo());
            for (const DbfField& f : table.Fields()) {
                std::string v = table.GetString(f.name);
                v.resize(TrimRight(v, TrimRule::Blanks).size());
                out += "\t" + Cp949ToUtf8(v);
            }
            out += "\n";
            if (out.size() > (1 << 16)) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        return Fail(e.what());
    }
    return 0;
}

} // namespace zel::cli
