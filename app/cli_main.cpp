// zelbid-cli: batch front over the same core the window program uses. Errors that end a command
// (engine and conversion errors) are caught here, once, and reported on standard error.
#include "app/cli_commands.h"
#include "base/message.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

void PrintUsage() {
    std::fprintf(stderr, "usage: zelbid-cli COMMAND [ARGS]\n");
    for (const auto& c : zel::cli::Commands())
        std::fprintf(stderr, "  zelbid-cli %s %s\n", c.name, c.usage);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return 1;
    }
    for (const auto& c : zel::cli::Commands()) {
        if (std::strcmp(argv[1], c.name) != 0)
            continue;
        zel::cli::Args args(argv + 2, argv + argc);
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    PrintUsage();
    return 1;
}
