#include "app/cli_commands.h"

namespace zel::cli {

// Each command's entry point lives in its own cli_<name>.cpp.
int RunMem(const Args& args);
int RunSample(const Args& args);
int RunOpen(const Args& args);
int RunDump(const Args& args);
int RunCalc(const Args& args);
int RunCheckAmounts(const Args& args);
int RunReport(const Args& args);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"sample", "DIR [--type 1|2] [--parts K] [--rows N] [--seed S] [--shuffled]", RunSample},
        {"open", "DIR", RunOpen},
        {"mem", "FILE", RunMem},
        {"dump", "FILE.DBF [--order EXPR] [--filter EXPR]", RunDump},
        {"calc", "DIR (--part P | --all)", RunCalc},
        {"check-amounts", "DIR", RunCheckAmounts},
        {"report", "DIR --kind 0-3 [--first-page 0-900] [--part P]", RunReport},
    };
    return commands;
}

} // namespace zel::cli
