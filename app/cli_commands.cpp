#include "app/cli_commands.h"

namespace zel::cli {

// Each command's entry point lives in its own cli_<name>.cpp.

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
    };
    return commands;
}

} // namespace zel::cli
