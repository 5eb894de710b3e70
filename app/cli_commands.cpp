#include "app/cli_commands.h"

namespace zel::cli {

// Each command's entry point lives in its own cli_<name>.cpp.
int RunMem(const Args& args);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"mem", "FILE", RunMem},
    };
    return commands;
}

} // namespace zel::cli
