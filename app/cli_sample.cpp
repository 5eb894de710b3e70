// zelbid-cli sample DIR [--type 1|2] [--parts K] [--rows N] [--seed S] [--shuffled]: writes a
// sample bid (BID.DBF and BID.MEM) into DIR, the same files for the same options; --shuffled stores
// its records out of key order. A directory that already holds a bid is left alone.
#include "app/cli_commands.h"
#include "data/sample_bid.h"
#include "data/work_type.h"

#include <climits>
#include <optional>

namespace zel::cli {

int RunSample(const ParsedArgs& args) {
    ExpectOperands(args, 1, 1, "DIR");
    SampleBidOptions options;
    if (const std::optional<std::string> code = args.Value("--type")) {
        const std::optional<WorkType> type = ParseWorkType(*code);
        if (!type)
            throw UsageError("--type 옵션의 값은 1(단일공사) 또는 2(복합공사)입니다: \"" + *code + "\"");
        options.workType = *type;
    }
    options.parts = static_cast<int>(IntegerOption(args, "--parts", 1, 35, options.parts));
    options.rows = static_cast<long>(IntegerOption(args, "--rows", 1, LONG_MAX, options.rows));
    options.seed = static_cast<std::uint64_t>(IntegerOption(args, "--seed", 0, LLONG_MAX, 1));
    options.shuffled = args.Has("--shuffled");
    const std::string bad = CheckSampleBidOptions(options);
    if (!bad.empty())
        throw UsageError(bad);
    WriteSampleBid(args.operands[0], options); // errors reach the command boundary in main
    return 0;
}

} // namespace zel::cli
