/*
 * Reads a command line in one pass and answers questions about the result. ParseArgs sorts each
 * argument into an operand or a known option, looking names up in the caller's OptionSpec table.
 * Has and Value then search the recorded options, and Value searches from the end so the last
 * occurrence wins. ExpectOperands and IntegerOption check counts and ranges after parsing, and
 * OptionsHelp builds aligned usage lines from the same table.
 */
#include "base/command_line.h"

#include <algorithm>
#include <charconv>

namespace zel {

namespace {

// Linear search by exact name; if the table repeats a name, the first entry is found.
const OptionSpec* FindOption(std::span<const OptionSpec> options, std::string_view name) {
    for (const OptionSpec& o : options)
        if (o.name == name) return &o;
    return nullptr;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

bool ParsedArgs::Has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

std::optional<std::string> ParsedArgs::Value(std::string_view name) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == name) return it->second;
    return std::nullopt;
}

ParsedArgs ParseArgs(const std::vector<std::string>& args, std::span<const OptionSpec> options) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            parsed.operands.push_back(a); // "-" alone is an operand too
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        // Help stops parsing at once, so an unknown option after --help is never reported.
        if (a == "--help" || a == "-h") {
            parsed.help = true;
            return parsed;
        }
        const std::size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        // Only arguments starting with "--" are looked up, so any other short form such as "-x" is
        // unknown. The name ends at the first '=', so "--kind=a=b" gives the name "--kind" and the
        // value "a=b".
        const OptionSpec* known = a.rfind("--", 0) == 0 ? FindOption(options, name) : nullptr;
        if (!known) throw UsageError("알 수 없는 옵션: " + name);
        if (known->value.empty()) {
            if (eq != std::string::npos) throw UsageError(name + " 옵션은 값을 받지 않습니다");
            parsed.options.emplace_back(name, std::string());
        } else if (eq != std::string::npos) {
            parsed.options.emplace_back(name, a.substr(eq + 1));
        } else {
            // The next argument is the value even when it starts with "-" (a negative number).
            if (i + 1 >= args.size())
                throw UsageError(name + " 옵션에 값(" + std::string(known->value) + ")이 없습니다");
            // The ++i consumes the value, so the loop does not read it again as an option or an
            // operand.
            parsed.options.emplace_back(name, args[++i]);
        }
    }
    return parsed;
}

void ExpectOperands(const ParsedArgs& args, std::size_t least, std::size_t most, std::string_view names) {
    if (args.operands.size() < least) throw UsageError("인수가 모자랍니다: " + std::string(names));
    // The message names the first surplus operand: with most 1 and the operands "a" and "b", it
    // shows "b".
    if (args.operands.size() > most) throw UsageError("인수가 너무 많습니다: " + args.operands[most]);
}

long long IntegerOption(const ParsedArgs& args, std::string_view name, long long lo, long long hi,
                        long long fallback) {
    const std::optional<std::string> text = args.Value(name);
    if (!text) return fallback;
    long long value = 0;
    const char* end = text->data() + text->size();
    const auto r = std::from_chars(text->data(), end, value);
    // The whole text must be consumed, so "12x" is refused. A leading '+' and values beyond long
    // long are refused as well.
    if (r.ec != std::errc() || r.ptr != end || value < lo || value > hi)
        throw UsageError(std::string(name) + " 옵션의 값은 " + std::to_string(lo) + "에서 " +
                         std::to_string(hi) + "까지의 정수입니다: " + Quoted(*text));
    return value;
}

std::string OptionsHelp(std::span<const OptionSpec> options) {
    // The first pass finds the widest head and the second pads each head to it. For example,
    // "--kind K" (8) and "--all" (5) leave "--all" padded with three blanks.
    std::size_t width = 0;
    auto head = [](const OptionSpec& o) {
        return std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value));
    };
    for (const OptionSpec& o : options)
        width = std::max(width, head(o).size());
    std::string text;
    for (const OptionSpec& o : options) {
        std::string h = head(o);
        h.resize(width, ' ');
        text += "  " + h + "  " + std::string(o.help) + "\n";
    }
    return text;
}

} // namespace zel
