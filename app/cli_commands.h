// The commands of zelbid-cli. Each is a thin front over the core, in a file of its own
// (cli_<name>.cpp); it gets the arguments after the command name and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace zel::cli {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
};

// The table of commands, in the order the usage text lists them.
const std::vector<Command>& Commands();

} // namespace zel::cli
