// zelbid-cli: batch front over the same core the window program uses. The command line is read
// here, once, against the command's options: --help prints the usage on standard output, and a
// command line that cannot be read ends with its reason and the usage on standard error and
// status 2. Errors that end a command (engine and conversion errors) are caught here too and
// reported on standard error with status 1, as is output that could not be written.
#include "app/cli_commands.h"
#include "app/cli_output.h"
#include "base/command_line.h"

#include "zelbid_version.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using zel::UsageError;
using zel::cli::Command;

constexpr int kUsageStatus = 2;

int UsageFailure(const Command* command, const std::string& why) {
    const std::string who = command ? std::string("zelbid-cli ") + command->name : std::string("zelbid-cli");
    std::string text = who + ": " + why + "\n";
    text += command ? zel::cli::UsageLine(*command)
                    : std::string("usage: zelbid-cli COMMAND [ARGUMENTS]\n");
    text += "'" + who + " --help' shows the usage.\n";
    std::fputs(text.c_str(), stderr);
    return kUsageStatus;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs(zel::cli::ProgramHelp().c_str(), stderr);
        return kUsageStatus;
    }
    const std::string& first = args[0];
    if (first == "--help" || first == "-h") {
        std::fputs(zel::cli::ProgramHelp().c_str(), stdout);
        return 0;
    }
    if (first == "--version") {
        std::fputs("zelbid-cli " ZELBID_VERSION "\n", stdout);
        return 0;
    }
    if (first.size() > 1 && first[0] == '-')
        return UsageFailure(nullptr, "알 수 없는 옵션: " + first.substr(0, first.find('=')));
    const Command* command = nullptr;
    for (const Command& c : zel::cli::Commands())
        if (first == c.name)
            command = &c;
    if (!command)
        return UsageFailure(nullptr, "알 수 없는 명령: " + first);

    try {
        const zel::ParsedArgs parsed =
            zel::ParseArgs(std::vector<std::string>(args.begin() + 1, args.end()), command->options);
        if (parsed.help) {
            std::fputs(zel::cli::CommandHelp(*command).c_str(), stdout);
            return 0;
        }
        return command->run(parsed);
    } catch (const UsageError& e) {
        return UsageFailure(command, e.what());
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "zelbid-cli %s: %s\n", command->name, e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
    // A full disk or a closed pipe behind standard output is a failure, never a silent success.
    return zel::cli::FinishStandardOutput() ? status : 1;
}
