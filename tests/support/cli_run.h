// zelbid-cli run as the separate program it is, for the tests of its commands.
#pragma once

#include <string>
#include <vector>

namespace zel::test {

struct CliRun {
    int status = -1; // exit status; -1 when the program could not run or ended by a signal
    std::string out; // standard output
    std::string err; // standard error
};

// Runs zelbid-cli with these arguments, each passed as it is (no shell in between), and waits for
// it to end. With outputFile, its standard output goes to that existing file (as "> /dev/full")
// and `out` stays empty.
CliRun RunCli(const std::vector<std::string>& args, const std::string& outputFile = {});

// The same for another program (a path, or a name looked up in PATH).
CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& outputFile = {});

// The last line of a program's output, without its line end.
std::string LastLine(const std::string& out);

// The arguments joined by blanks, for the trace of a failing case.
std::string ArgsText(const std::vector<std::string>& args);

} // namespace zel::test
