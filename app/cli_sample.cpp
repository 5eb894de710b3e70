// zelbid-cli sample DIR [--type 1|2] [--parts K] [--rows N] [--seed S] [--shuffled]: writes a
// sample bid (BID.DBF and BID.MEM) into DIR, the same files for the same options; --shuffled stores
// its records out of key order. A directory that already holds a bid is left alone.
#include "app/cli_commands.h"
#include "data/sample_bid.h"
#include "data/work_type.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace zel::cli {

namespace {

template <class T> bool ParseNumber(const std::string& text, T& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

int Usage(const char* why) {
    std::fprintf(stderr, "zelbid-cli sample: %s\nusage: zelbid-cli sample DIR [--type 1|2] [--parts K] [--rows N] "
                         "[--seed S] [--shuffled]\n",
                 why);
    return 1;
}

} // namespace

int RunSample(const Args& args) {
    SampleBidOptions options;
    std::string dir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            if (!dir.empty())
                return Usage("one directory only");
            dir = a;
            continue;
        }
        if (a == "--shuffled") {
            options.shuffled = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage(("a value is missing after " + a).c_str());
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--type") {
            const std::optional<WorkType> type = ParseWorkType(v);
            if (!type)
                return Usage("the work type must be 1 (single works) or 2 (composite works)");
            options.workType = *type;
        } else if (a == "--parts")
            ok = ParseNumber(v, options.parts);
        else if (a == "--rows")
            ok = ParseNumber(v, options.rows);
        else if (a == "--seed")
            ok = ParseNumber(v, options.seed);
        else
            return Usage(("unknown option " + a).c_str());
        if (!ok)
            return Usage((a + " takes a whole number, not \"" + v + "\"").c_str());
    }
    if (dir.empty())
        return Usage("the directory is missing");
    std::string bad = CheckSampleBidOptions(options);
    if (!bad.empty())
        return Usage(bad.c_str());
    WriteSampleBid(dir, options); // errors reach the command boundary in main
    return 0;
}

} // namespace zel::cli
