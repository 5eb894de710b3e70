// The commands of zelbid-cli. Each is a thin front over the core, in a file of its own
// (cli_<name>.cpp); the table (cli_commands.cpp) holds what the usage text says of each: its
// operands and options, the options' help and one line on what it does. main reads the command
// line against the command's options (base/command_line.h) and hands the result to its run
// function, which returns the exit status: 0 done, 1 failed. A value the command cannot take is a
// UsageError (exit 2).
#pragma once

#include "base/command_line.h"

#include <span>
#include <string>

namespace zel::cli {

struct Command {
    const char* name;
    const char* synopsis; // what follows the name in the usage line: "DIR (--part P | --all)"
    const char* summary;  // what it does, one line
    std::span<const OptionSpec> options;
    int (*run)(const ParsedArgs& args);
};

// The table of commands, in the order the usage text lists them.
std::span<const Command> Commands();

// "usage: zelbid-cli <name> <synopsis>\n"
std::string UsageLine(const Command& command);
// The usage line, what the command does and its options: what `zelbid-cli <name> --help` prints.
std::string CommandHelp(const Command& command);
// Every command with its options, the exit statuses: what `zelbid-cli --help` prints.
std::string ProgramHelp();

} // namespace zel::cli
