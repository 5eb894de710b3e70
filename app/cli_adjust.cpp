// zelbid-cli adjust DIR (--rate PERCENT | --target WON [--exact]) [--parts 1,3] [--components mle]
//                       [--unit 1|10|100] [--dry-run]
// Starts the bid in DIR as the program does, works out the adjustment of the unit prices to a
// rate or to a target total bid amount (adjust/adjust_plan.h), prints the plan (rate, the totals
// of each part and of the bid before and after, the rows changed, the remainder row) and applies
// it unless --dry-run: the bid is saved for undo, the prices booked, the parts calculated. The
// last line of the output is the total bid amount after the adjustment, in plain digits. Exit 1
// with the message on standard error when the request is refused or applying fails.
#include "adjust/adjust_plan.h"
#include "adjust/apply_adjustment.h"
#include "app/cli_commands.h"
#include "app/cli_progress.h"
#include "base/general_float.h"
#include "base/message.h"
#include "base/num_text.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace zel::cli {

namespace {

const char* const kUsage =
    "usage: zelbid-cli adjust DIR (--rate PERCENT | --target WON [--exact]) [--parts 1,3] "
    "[--components mle] [--unit 1|10|100] [--dry-run]\n";

int Usage(const std::string& why = {}) {
    if (!why.empty()) std::fprintf(stderr, "zelbid-cli adjust: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    return 1;
}

std::vector<std::string> SplitParts(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        parts.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

void PrintPlan(const AdjustPlan& plan, bool singleWorks) {
    std::printf("조정률: %s%%\n", RatePercentText(plan.rate).c_str());
    for (const PartTotals& p : plan.partTotals) {
        const std::string name = singleWorks ? std::string("공사") : PartLabel(p.part, p.name);
        std::printf("%s: %s -> %s\n", name.c_str(), WonText(p.before).c_str(), WonText(p.after).c_str());
    }
    std::printf("총입찰금액: %s -> %s\n", WonText(plan.totalBefore).c_str(),
                WonText(plan.totalAfter).c_str());
    std::printf("바뀌는 항목: %zu\n", plan.changes.size());
    if (plan.remainder) std::printf("나머지 항목: %s\n", RemainderText(*plan.remainder).c_str());
    if (!plan.remainderNote.empty())
        std::printf("나머지 %s원은 남습니다: %s\n", WonText(plan.remainderLeft).c_str(),
                    plan.remainderNote.c_str());
}

} // namespace

int RunAdjust(const Args& args) {
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.empty() || args[0].starts_with("--")) return Usage();
    AdjustRequest request;
    bool rateGiven = false, targetGiven = false, dryRun = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        auto flag = [&]() {
            if (value) throw std::invalid_argument(name + " takes no value");
        };
        auto take = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
            return args[++i];
        };
        try {
            if (name == "--rate") {
                const auto rate = ParseRatePercent(take());
                if (!rate) return Usage("--rate takes a percent with at most four decimals, e.g. 87.5");
                request.mode = AdjustMode::Rate;
                request.rate = *rate;
                rateGiven = true;
            } else if (name == "--target") {
                const auto won = ParseWon(take());
                if (!won) return Usage("--target takes a whole number of won, e.g. 1522718000");
                request.mode = AdjustMode::Target;
                request.target = *won;
                targetGiven = true;
            } else if (name == "--exact") {
                flag();
                request.exact = true;
            } else if (name == "--parts") {
                request.parts = SplitParts(take());
                for (const std::string& p : request.parts)
                    if (p.size() != 1)
                        return Usage("--parts takes part characters separated by commas, e.g. 1,3");
            } else if (name == "--components") {
                const auto components = ParseComponents(take());
                if (!components)
                    return Usage(
                        "--components takes some of the letters m, l, e (material, labour, expense)");
                request.components = *components;
            } else if (name == "--unit") {
                const std::string unit = take();
                if (unit != "1" && unit != "10" && unit != "100") return Usage("--unit takes 1, 10 or 100");
                request.unit = std::stoi(unit);
            } else if (name == "--dry-run") {
                flag();
                dryRun = true;
            } else {
                return Usage("unknown option " + name);
            }
        } catch (const std::invalid_argument& e) {
            return Usage(e.what());
        }
    }
    if (rateGiven == targetGiven) return Usage("give either --rate or --target");
    if (request.exact && !targetGiven) return Usage("--exact goes with --target");

    const std::string dir = std::filesystem::absolute(args[0]).lexically_normal().string();
    BidSession session;
    {
        TerminalProgressScope progress;
        if (!RunStartup(session, dir)) return 1;
    }
    const PlanOutcome outcome = MakeAdjustPlan(session, request);
    if (!outcome.plan) {
        ShowMessage(MsgKind::Warning, outcome.refusal);
        return 1;
    }
    const AdjustPlan& plan = *outcome.plan;
    PrintPlan(plan, session.SingleWorks());
    long double total = plan.totalAfter;
    if (!dryRun) {
        ApplyOutcome applied;
        {
            TerminalProgressScope progress;
            applied = ApplyAdjustPlan(session, plan);
        }
        if (!applied.ok) return 1; // the message has been shown
        total = applied.grandTotal;
        std::printf("%s\n", AdjustDoneMessage(total).c_str());
        std::printf("되돌리기 기록: %s (zelbid-cli restore로 되돌립니다)\n", applied.undoEntry.c_str());
    }
    session.table->Close();
    std::printf("%s\n", GeneralFloatText(static_cast<double>(total)).c_str());
    std::fflush(stdout);
    return 0;
}

} // namespace zel::cli
