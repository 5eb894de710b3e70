// The command lines of zelbid and zelbid-cli, read as GNU programs read theirs: an option starts
// with "--" ("-h" is the one short option, for --help), "--opt=value" means "--opt value", "--"
// ends the options, and every other argument is an operand. What cannot be read is a UsageError
// whose text names the argument in Korean ("알 수 없는 옵션: --al"); the programs show it with
// their usage and end with status 2.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zel {

// An option a command takes.
struct OptionSpec {
    std::string_view name;  // "--kind"
    std::string_view value; // the value's name in the usage text ("K"); empty for a flag
    std::string_view help;  // what it does, one line of the usage text
};

// An argument that the program cannot take; what() says which and why, in Korean.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ParsedArgs {
    std::vector<std::string> operands;
    // The options given, in order, with their values ("" for a flag).
    std::vector<std::pair<std::string, std::string>> options;
    // --help or -h was given: the rest was not read.
    bool help = false;

    bool Has(std::string_view name) const;
    // The value of the last occurrence of the option (the last one given wins); nullopt without one.
    std::optional<std::string> Value(std::string_view name) const;
};

// Reads args against the options. Throws UsageError for an unknown option, an option without its
// value, and a value given to a flag.
ParsedArgs ParseArgs(const std::vector<std::string>& args, std::span<const OptionSpec> options);

// Throws UsageError unless the number of operands lies between least and most; names are the
// operands' names for the message ("DIR").
void ExpectOperands(const ParsedArgs& args, std::size_t least, std::size_t most, std::string_view names);

// The value of an option as a whole number from lo to hi; fallback when the option is absent.
// Throws UsageError naming the option and the value otherwise.
long long IntegerOption(const ParsedArgs& args, std::string_view name, long long lo, long long hi,
                        long long fallback);

// The options' lines of a usage text: "  --kind K     help", names aligned.
std::string OptionsHelp(std::span<const OptionSpec> options);

} // namespace zel
