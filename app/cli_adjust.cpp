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

int RunAdjust(const ParsedArgs& args) {
    ExpectOperands(args, 1, 1, "DIR");
    AdjustRequest request;
    const std::optional<std::string> rate = args.Value("--rate"), target = args.Value("--target");
    if (rate.has_value() == target.has_value())
        throw UsageError("--rate와 --target 가운데 하나를 지정하십시오");
    if (rate) {
        const auto percent = ParseRatePercent(*rate);
        if (!percent)
            throw UsageError("--rate에는 소수점 이하 넉 자리까지의 백분율을 지정하십시오 (예: 87.5): " + *rate);
        request.mode = AdjustMode::Rate;
        request.rate = *percent;
    } else {
        const auto won = ParseWon(*target);
        if (!won) throw UsageError("--target에는 원 단위의 정수를 지정하십시오 (예: 1522718000): " + *target);
        request.mode = AdjustMode::Target;
        request.target = *won;
    }
    request.exact = args.Has("--exact");
    if (request.exact && !target) throw UsageError("--exact는 --target과 함께 지정하십시오");
    if (const auto parts = args.Value("--parts")) {
        request.parts = SplitParts(*parts);
        for (const std::string& p : request.parts)
            if (p.size() != 1)
                throw UsageError("--parts에는 공사 문자를 쉼표로 나누어 지정하십시오 (예: 1,3): " + *parts);
    }
    if (const auto components = args.Value("--components")) {
        const auto chosen = ParseComponents(*components);
        if (!chosen)
            throw UsageError("--components에는 m(재료비), l(노무비), e(경비) 가운데 글자를 지정하십시오: " +
                             *components);
        request.components = *chosen;
    }
    if (const auto unit = args.Value("--unit")) {
        if (*unit != "1" && *unit != "10" && *unit != "100")
            throw UsageError("--unit에는 1, 10, 100 가운데 하나를 지정하십시오: " + *unit);
        request.unit = std::stoi(*unit);
    }
    const bool dryRun = args.Has("--dry-run");

    const std::string dir = std::filesystem::absolute(args.operands[0]).lexically_normal().string();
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
