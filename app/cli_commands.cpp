/*
 * Holds the table of zelbid-cli's commands and builds every help text from it. Each entry pairs a
 * name with its synopsis, one-line summary, option specs and run function. Commands() hands out
 * the table in its listed order. UsageLine, CommandHelp and ProgramHelp all read those same
 * entries, so a command added to kCommands shows up both in the program help and in its own
 * --help. ZELBID_CLI_PDF decides at compile time which report kinds and options the texts offer.
 */
#include "app/cli_commands.h"

#include "zelbid_version.h"

namespace zel::cli {

// Each command's entry point lives in its own cli_<name>.cpp.
int RunSample(const ParsedArgs& args);
int RunOpen(const ParsedArgs& args);
int RunMem(const ParsedArgs& args);
int RunDump(const ParsedArgs& args);
int RunCalc(const ParsedArgs& args);
int RunCheckAmounts(const ParsedArgs& args);
int RunReport(const ParsedArgs& args);
int RunExport(const ParsedArgs& args);
int RunImport(const ParsedArgs& args);
int RunCheck(const ParsedArgs& args);
int RunHistory(const ParsedArgs& args);
int RunRestore(const ParsedArgs& args);
int RunAdjust(const ParsedArgs& args);

namespace {

// Each entry holds the option, the placeholder for its value (empty when the option takes none)
// and its help text.
constexpr OptionSpec kSampleOptions[] = {
    {"--type", "1|2", "work type: 1 single works, 2 composite works (default 2)"},
    {"--parts", "K", "composite works: number of parts, 1 to 35 (default 3)"},
    {"--rows", "N", "records of BID.DBF, summary rows included (default 300)"},
    {"--seed", "S", "the same seed gives the same files (default 1)"},
    {"--shuffled", "", "store the records out of key order, as bills edited by other programs are"},
};

constexpr OptionSpec kDumpOptions[] = {
    {"--order", "EXPR", "walk the rows in the order of this key expression"},
    {"--filter", "EXPR", "only the rows for which this query expression holds"},
    {"--format", "tsv|csv|json",
     "tsv: tab-separated, \\t \\n \\r \\\\ escaped (default); csv: RFC 4180; json: one object per row"},
};

constexpr OptionSpec kCalcOptions[] = {
    {"--part", "P", "calculate part P (any part in single works)"},
    {"--all", "", "calculate every part at once"},
};

// The --kind help and its closing brace sit around the conditional part. With ZELBID_CLI_PDF the
// adjacent literals join into one string; without it the report command offers kinds 0 to 3 only
// and no PDF options.
constexpr OptionSpec kReportOptions[] = {
    {"--kind", "K",
     "0 overall summary ledger, 1 overall statement, 2 itemised statement, 3 itemised statement "
     "with material/labour/expense"
#ifdef ZELBID_CLI_PDF
     ", 4 cover page (with --pdf)"
#endif
    },
    {"--first-page", "N", "number of the first page, 0 to 900; 0 prints no page numbers (default 1)"},
    {"--part", "P", "the part of a composite works (default: the first)"},
#ifdef ZELBID_CLI_PDF
    {"--pdf", "FILE", "print the pages into this PDF file as the window program prints them"},
    {"--from", "A", "first page to print, 1 to 9999 (default: the first)"},
    {"--to", "B", "last page to print, 1 to 9999 (default: the last)"},
    {"--portrait", "", "print in portrait instead of landscape"},
#endif
};

constexpr OptionSpec kImportOptions[] = {
    {"--from-bid", "OTHERDIR", "take the unit prices of the earlier bid in OTHERDIR instead of a sheet"},
    {"--dry-run", "", "print the plan only; the bid is read, never written"},
};

constexpr OptionSpec kAdjustOptions[] = {
    {"--rate", "PERCENT", "multiply the chosen unit prices by this percent (at most four decimals)"},
    {"--target", "WON", "find the rate whose total comes closest to this amount without exceeding it"},
    {"--exact", "", "with --target: put the remaining won onto one row of quantity 1"},
    {"--parts", "1,3", "the parts to adjust, by their characters (default: every part)"},
    {"--components", "mle", "the components to scale: m material, l labour, e expense (default mle)"},
    {"--unit", "1|10|100", "cut the new prices toward zero to this many won (default 1)"},
    {"--dry-run", "", "print the plan only; nothing is written"},
};

// Commands without options pass {} as an empty span; their own help then has no options section,
// and the program help adds no option lines for them.
constexpr Command kCommands[] = {
    {"sample", "DIR [--type 1|2] [--parts K] [--rows N] [--seed S] [--shuffled]",
     "Writes a sample bid (BID.DBF and BID.MEM) into DIR; a bid already there is never overwritten.",
     kSampleOptions, RunSample},
    {"open", "DIR", "Starts the bid in DIR as the program does and prints a summary of it.", {}, RunOpen},
    {"mem", "FILE", "Prints the variables of a memory-variable file (BID.MEM), one NAME TYPE VALUE line each.", {},
     RunMem},
    {"dump", "FILE.DBF [--order EXPR] [--filter EXPR] [--format tsv|csv|json]",
     "Prints the visible rows of any DBF table as UTF-8 text; the table is only read.", kDumpOptions, RunDump},
    {"calc", "DIR (--part P | --all)",
     "Calculates a part, or every part, of the bid in DIR; the last line is the total bid amount.", kCalcOptions,
     RunCalc},
    {"check-amounts", "DIR",
     "Exit 0 when every amount of the bid in DIR is calculated, 1 with the parts that are not.", {},
     RunCheckAmounts},
    {"report", "DIR --kind K [--first-page N] [--part P]"
#ifdef ZELBID_CLI_PDF
               " [--pdf FILE [--from A] [--to B] [--portrait]]"
#endif
     ,
     "Builds a report table of the bid in DIR and prints its page numbers"
#ifdef ZELBID_CLI_PDF
     "; with --pdf, prints its pages into a PDF file"
#endif
     ".",
     kReportOptions, RunReport},
    {"export", "DIR FILE.xlsx|FILE.csv",
     "Writes the bill of the bid in DIR to a workbook or a CSV file; the bid is only read.", {}, RunExport},
    {"import", "DIR (FILE.xlsx|FILE.csv | --from-bid OTHERDIR) [--dry-run]",
     "Takes unit prices from a sheet or an earlier bid into the bid in DIR, all or none, and "
     "calculates the changed parts.",
     kImportOptions, RunImport},
    {"check", "DIR",
     "Checks the bid in DIR before submission, one finding a line; exit 0 clean, 1 errors, 2 cannot check.", {},
     RunCheck},
    {"history", "DIR", "Lists the states of the bid in DIR saved before bulk changes, newest first.", {},
     RunHistory},
    {"restore", "DIR ENTRY", "Puts a saved state back; the state it replaces is saved first.", {}, RunRestore},
    {"adjust", "DIR (--rate PERCENT | --target WON [--exact]) [--parts 1,3] [--components mle] [--unit 1|10|100] "
               "[--dry-run]",
     "Adjusts the unit prices of the bid in DIR to a rate or a target total; the last line is the total bid "
     "amount.",
     kAdjustOptions, RunAdjust},
};

} // namespace

// The constexpr array has static storage, so the span stays valid for the whole run.
std::span<const Command> Commands() { return kCommands; }

// For calc this gives "usage: zelbid-cli calc DIR (--part P | --all)\n".
std::string UsageLine(const Command& command) {
    return std::string("usage: zelbid-cli ") + command.name + " " + command.synopsis + "\n";
}

// For a command without options, such as open, this is just the usage line, a blank line and the
// summary.
std::string CommandHelp(const Command& command) {
    std::string text = UsageLine(command) + "\n" + command.summary + "\n";
    if (!command.options.empty())
        text += "\noptions:\n" + OptionsHelp(command.options);
    return text;
}

// ZELBID_VERSION is a string literal macro, joined to the text around it at compile time.
std::string ProgramHelp() {
    std::string text = "usage: zelbid-cli COMMAND [ARGUMENTS]\n"
                       "       zelbid-cli COMMAND --help\n"
                       "       zelbid-cli --help | --version\n"
                       "\n"
                       "zelbid-cli " ZELBID_VERSION
                       ": the batch front of zelbid, over the same code as the window program.\n"
                       "\ncommands:\n";
    // Each command gives two lines: two spaces with the name and synopsis, then the summary
    // indented by six spaces.
    for (const Command& c : kCommands) {
        text += std::string("  ") + c.name + " " + c.synopsis + "\n      " + c.summary + "\n";
        std::string options = OptionsHelp(c.options);
        // Walks the options' help one line at a time and puts four spaces before each line, so the
        // options sit under their command. An empty help text adds nothing.
        for (std::size_t at = 0; at < options.size();) {
            const std::size_t end = options.find('\n', at);
            text += "    " + options.substr(at, end - at + 1);
            at = end + 1;
        }
    }
    // The closing notes are the same for every command. Exit 2 is the status for a UsageError.
    text += "\n"
            "Messages the window would show in a box go to standard error as \"caption: text\".\n"
            "Exit status: 0 success, 1 failure, 2 a command line that cannot be read.\n";
    return text;
}

} // namespace zel::cli
