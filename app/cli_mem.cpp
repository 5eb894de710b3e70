// zelbid-cli mem FILE: the variables of a memory-variable file (BID.MEM), one
// NAME<TAB>TYPE<TAB>VALUE line each, in file order, texts as UTF-8 and numbers as general float text.
// A damaged file prints the variables read whole, then says what is wrong and exits with 1.
#include "app/cli_commands.h"
#include "data/code_page.h"
#include "data/file_routines.h"
#include "data/mem_file.h"

#include <cstdio>

namespace zel::cli {

int RunMem(const ParsedArgs& args) {
    ExpectOperands(args, 1, 1, "FILE");
    const std::string& file = args.operands[0];
    std::string path = ResolvePathNoCase(file);
    if (path.empty())
        path = file; // let the open name the missing file
    std::string problem;
    std::vector<MemVar> vars;
    try {
        vars = ReadMemFile(path, &problem);
    } catch (const MemFileError& e) {
        std::fprintf(stderr, "zelbid-cli mem: %s\n", e.what());
        return 1;
    }
    for (const MemVar& v : vars)
        std::printf("%s\t%c\t%s\n", Cp949ToUtf8(v.name).c_str(), v.type, Cp949ToUtf8(v.value).c_str());
    std::fflush(stdout);
    if (!problem.empty()) {
        std::fprintf(stderr, "zelbid-cli mem: %s: %s\n", path.c_str(), problem.c_str());
        return 1;
    }
    return 0;
}

} // namespace zel::cli
