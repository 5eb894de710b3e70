/*
 * Works out an adjustment plan without touching the open bill: it checks the request, chooses the
 * parts and builds a BillModel over a copy of the bill in memory. It uses the request's rate, or
 * searches for the rate whose total meets a target, and it can add the won still short of the
 * target to one row whose quantity is 1. Each step refuses with a Korean message, which leaves the
 * plan empty. A disagreement between the model and the real calculation raises std::logic_error
 * instead. Confirm books the changes on a second copy and recalculates, so the plan's totals are
 * the calculation's own.
 */
#include "adjust/adjust_plan.h"

#include "adjust/bill_model.h"
#include "adjust/target_search.h"
#include "base/num_text.h"
#include "bill/calculation.h"
#include "bill/price_booking.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/code_page.h"
#include "data/dbf_error.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zel {

namespace {

// A fault of this program, never of the bid: the replay of the calculation's rules gave another
// total than the calculation itself. Nothing has been written when it is raised.
const char* const kModelDisagrees =
    "금액 조정의 합계가 내역서 계산과 달라 조정하지 않았습니다 (프로그램 오류).";

// Amount text with the won sign, used only in refusal and note messages.
std::string Won(long double amount) {
    return WonText(amount) + "원";
}

// The parts of a copy of the bill with the names on their summary rows.
std::vector<BidPart> ReadParts(TZelTable& copy, WorkType workType) {
    // One entry per part in the order BillParts gives; names are filled only in composite works.
    std::vector<BidPart> parts;
    for (const std::string& part : BillParts(copy, workType))
        parts.push_back({part, {}});
    if (workType == WorkType::Single) return parts;
    // BillParts leaves the copy on the summary rows.
    for (copy.GoTop(); !copy.Eof(); copy.Skip(1)) {
        const std::string code = VarToTrimStr(copy.GetString("F_PART"));
        // The first summary row coded "T" plus the part names it; a part without such a row keeps
        // an empty name, and PartLabel then falls back to "공종 <part>".
        for (BidPart& p : parts)
            if (code == "T" + p.part && p.name.empty())
                p.name = Cp949ToUtf8(VarToTrimStr(copy.GetString("F_DES")));
    }
    return parts;
}

// Why the new prices of a row may not be booked: the amount limits of a price entry, and the
// 12 digits of the unit price fields. Nothing when they may.
std::optional<std::string> LimitProblem(const AdjustableRow& row, const RowPriceSet& p) {
    // Checks run in order and the first problem found is the one reported: the component split (or
    // the single unit price), then the whole unit price as a price entry would book it, then the
    // 12-digit field width.
    std::optional<std::string> problem = row.onePrice
                                             ? CheckUnitPriceLimit(row.qty, p.part[0])
                                             : CheckCostSplitLimit(row.qty, p.part[0], p.part[1], p.part[2]);
    if (!problem) problem = CheckUnitPriceLimit(row.qty, p.Total());
    if (!problem && std::fabs(static_cast<long double>(p.Total())) > kAmountLimit)
        problem = "단가가 12자리를 넘습니다.";
    return problem;
}

// The first row (in bill order) whose new prices at a rate break a limit, or -1.
long FirstRowOverLimit(const BillModel& model, long long rate, int unit, std::string* problem = nullptr) {
    const auto& rows = model.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowPriceSet p = model.PricesAt(rows[i], rate, unit);
        // A row the rate leaves unchanged is never checked, so a price that already breaks a limit
        // does not block a rate at which it stays the same.
        if (!model.Changes(rows[i], p)) continue;
        if (auto why = LimitProblem(rows[i], p)) {
            if (problem) *problem = *why;
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::string OverLimitRefusal(const BillModel& model, long row, long long rate, const std::string& problem) {
    const AdjustableRow& r = model.Rows()[static_cast<std::size_t>(row)];
    return "조정률 " + RatePercentText(rate) + "%로는 " + RowLabel(r.part, r.seq, r.name) +
           "의 새 단가가 한도를 넘습니다: " + problem;
}

// The largest rate up to kMaxAdjustRate at which no new price breaks a limit (prices only grow in
// magnitude with the rate); 0 when even the smallest does.
long long LargestRateWithinLimits(const BillModel& model, int unit) {
    // Binary search over the rate, keeping lo at a rate within the limits and hi at one beyond
    // them; it relies on prices growing in magnitude with the rate, as the function comment
    // states.
    if (FirstRowOverLimit(model, 1, unit) >= 0) return 0;
    long long lo = 1, hi = kMaxAdjustRate;
    if (FirstRowOverLimit(model, hi, unit) < 0) return hi;
    while (hi - lo > 1) {
        // For example, with lo 1 and hi 3 the loop tests 2 and then stops with hi - lo equal to 1,
        // returning lo.
        const long long mid = lo + (hi - lo) / 2;
        (FirstRowOverLimit(model, mid, unit) < 0 ? lo : hi) = mid;
    }
    return lo;
}

// The component of a row that takes the remainder: material when chosen (a row priced as one
// unit price has only that), else the first chosen one.
int RemainderComponent(const AdjustableRow& row, const CostComponents& components) {
    if (row.onePrice) return 0;
    // For split rows with material not chosen, labour is used if chosen, else expense; the
    // fallback 0 is unreachable because CheckRequest refuses a request with no component chosen.
    for (int c = 0; c < 3; ++c)
        if (components.chosen[c]) return c;
    return 0;
}

// Integer prices become the long double fields that PostRowPrices books; recNo tells it which row
// to write.
RowPrices Booking(const AdjustableRow& row, const RowPriceSet& p) {
    return {row.recNo, row.onePrice, static_cast<long double>(p.part[0]), static_cast<long double>(p.part[1]),
            static_cast<long double>(p.part[2])};
}

// One planning run: Run fills plan_ step by step and hands it out through Confirm. model_ points
// at a BillModel that is local to Run, so the helpers that use it are valid only during Run.
class Planner {
public:
    Planner(const BidSession& session, const AdjustRequest& request) : session_(session), request_(request) {}

    PlanOutcome Run() {
        if (std::string why = CheckRequest(); !why.empty()) return Refuse(why);
        const TZelTable& bill = *session_.table;
        // All reads go to this copy because ReadParts and the BillModel constructor move its
        // position and filter, and the bill the user sees must keep them.
        work_ = bill.MemoryCopy();

        partNames_ = ReadParts(*work_, session_.workType);
        std::vector<std::string> all;
        for (const BidPart& p : partNames_)
            all.push_back(p.part);
        // ChooseParts can leave the list empty only when the bill has no parts at all; a named
        // part missing from the bill is refused inside it.
        if (std::string why = ChooseParts(all); !why.empty()) return Refuse(why);
        if (plan_.parts.empty()) return Refuse("입찰내역에 공종이 없습니다.");

        // The bill as a calculation of the chosen parts leaves it now: it must calculate at all,
        // and its total is the total before.
        long double realBefore = 0;
        try {
            // The real calculation of the chosen parts, run before the model exists, so a bill
            // that cannot be calculated at its present prices is refused with the table's own
            // error text.
            realBefore = CalculatePartsAmounts(*work_, session_.workType, plan_.parts).grandTotal;
        } catch (const TableError& e) {
            return Refuse(std::string("지금의 단가로 내역서를 계산할 수 없어 조정하지 않았습니다: ") +
                          e.what());
        }
        BillModel model(*work_, session_.workType, plan_.parts, request_.components);
        model_ = &model;
        const BillTotals before = model.Evaluate(model.CurrentUnitPrices());
        // Exact long double equality: the model replays the calculation's truncations step by
        // step, so any difference, even one won, means the replay is wrong.
        if (before.grand != realBefore) throw std::logic_error(kModelDisagrees);
        plan_.totalBefore = before.grand;

        if (std::string why = CheckRows(); !why.empty()) return Refuse(why);

        const int unit = request_.unit;
        long double total = 0;
        if (request_.mode == AdjustMode::Rate) {
            std::string problem;
            // In rate mode the given rate must fit every changed row; the first row in bill order
            // that breaks a limit names the refusal.
            const long row = FirstRowOverLimit(model, request_.rate, unit, &problem);
            if (row >= 0) return Refuse(OverLimitRefusal(model, row, request_.rate, problem));
            plan_.rate = request_.rate;
        } else {
            // SearchTarget sets plan_.rate and the total at that rate; in rate mode total stays 0,
            // and it is read only by PlaceRemainder.
            if (std::string why = SearchTarget(total); !why.empty()) return Refuse(why);
        }

        // unitPrices is indexed like model.Rows(), the same index that Evaluate uses for each
        // adjustable row.
        std::vector<long double> unitPrices = model.UnitPricesAt(plan_.rate, unit);
        std::vector<RowPriceSet> prices;
        for (const AdjustableRow& row : model.Rows())
            prices.push_back(model.PricesAt(row, plan_.rate, unit));
        // Only here can one row's prices and unit price receive the remainder, before the changes
        // and the after totals are taken.
        if (request_.mode == AdjustMode::Target) PlaceRemainder(prices, unitPrices, total);

        for (std::size_t i = 0; i < model.Rows().size(); ++i) {
            const AdjustableRow& row = model.Rows()[i];
            // The remainder row is booked even when its final prices equal its current ones, so
            // the plan always carries it.
            const bool remainderRow = plan_.remainder && plan_.remainder->recNo == row.recNo;
            if (model.Changes(row, prices[i]) || remainderRow)
                plan_.changes.push_back(Booking(row, prices[i]));
        }
        const BillTotals after = model.Evaluate(unitPrices);
        // before.parts and after.parts follow plan_.parts in order, because the model built its
        // parts from that list.
        for (std::size_t i = 0; i < plan_.parts.size(); ++i) {
            std::string name;
            for (const BidPart& p : partNames_)
                if (p.part == plan_.parts[i]) name = p.name;
            plan_.partTotals.push_back({plan_.parts[i], name, before.parts[i], after.parts[i]});
        }
        plan_.totalAfter = after.grand;
        // The totals after come from the model; Confirm checks them against a real calculation
        // before the plan is returned.
        return Confirm();
    }

private:
    PlanOutcome Refuse(const std::string& why) { return {std::nullopt, why}; }

    std::string CheckRequest() const {
        // A missing bill is a fault of the caller, not of the request, so it throws instead of
        // refusing.
        if (!session_.table) throw std::logic_error("no bill is open");
        if (request_.unit != 1 && request_.unit != 10 && request_.unit != 100)
            return "단가를 자를 단위는 1원, 10원, 100원 가운데 하나입니다.";
        if (!request_.components.Any()) return "조정할 단가(재료비, 노무비, 경비)를 하나 이상 고르십시오.";
        // The rate limits apply only in rate mode; in target mode the rate comes from the search.
        if (request_.mode == AdjustMode::Rate && request_.rate <= 0) return "조정률은 0%보다 커야 합니다.";
        if (request_.mode == AdjustMode::Rate && request_.rate > kMaxAdjustRate)
            return "조정률은 " + RatePercentText(kMaxAdjustRate) + "%를 넘을 수 없습니다.";
        if (request_.mode == AdjustMode::Target && request_.target <= 0)
            return "목표 금액은 0원보다 커야 합니다.";
        return {};
    }

    std::string ChooseParts(const std::vector<std::string>& all) {
        if (request_.parts.empty()) {
            plan_.parts = all;
            return {};
        }
        if (session_.SingleWorks()) return "단일공사에는 고를 공종이 없습니다.";
        for (const std::string& part : request_.parts)
            if (std::find(all.begin(), all.end(), part) == all.end())
                return "공종 " + Cp949ToUtf8(part) + "이(가) 입찰내역에 없습니다.";
        // The plan keeps the bill's part order whatever order the request names them in, and a
        // part named twice appears once.
        for (const std::string& part : all)
            if (std::find(request_.parts.begin(), request_.parts.end(), part) != request_.parts.end())
                plan_.parts.push_back(part);
        return {};
    }

    // Every part named must have a price to adjust; the bill must have one at all.
    std::string CheckRows() const {
        auto hasPrice = [&](const AdjustableRow& row) {
            // At rate 0 every chosen component scales to 0, so a row counts as having a price
            // exactly when one of its chosen components is not 0; with material unchosen a
            // one-price row never counts.
            const RowPriceSet p = model_->PricesAt(row, 0, 1); // the chosen components at 0
            return model_->Changes(row, p);
        };
        const auto& rows = model_->Rows();
        // Each named part must have such a row of its own; when every part is taken by default,
        // one row anywhere is enough.
        if (!request_.parts.empty()) {
            for (const std::string& part : plan_.parts)
                if (std::none_of(rows.begin(), rows.end(),
                                 [&](const AdjustableRow& r) { return r.part == part && hasPrice(r); }))
                    return "공종 " + Cp949ToUtf8(part) +
                           "에 조정할 단가가 없습니다 (단가고정이 아닌 항목에 고른 단가가 입력되어 있지 "
                           "않습니다).";
        }
        if (std::none_of(rows.begin(), rows.end(), hasPrice))
            return "조정할 단가가 없습니다: 고른 공종에 단가고정이 아닌 항목으로 고른 단가가 입력된 것이 "
                   "없습니다.";
        return {};
    }

    long double TotalAt(long long rate) {
        return model_->Evaluate(model_->UnitPricesAt(rate, request_.unit)).grand;
    }

    std::string SearchTarget(long double& total) {
        const int unit = request_.unit;
        const long double target = static_cast<long double>(request_.target);
        // The total with every chosen component at 0: it is what the fixed-price rows and the
        // unchosen components give, and no positive rate gives less.
        const long double unadjusted = TotalAt(0);
        if (target < unadjusted)
            return "목표 금액 " + Won(target) +
                   "이 조정하지 않는 금액(단가고정 항목과 고르지 않은 단가)만의 합계 " + Won(unadjusted) +
                   "보다 작습니다.";
        // A slope of 0 or less means raising the rate cannot raise the total, so no rate can meet
        // a target.
        if (model_->Bounds(unit).slope <= 0)
            return "고른 단가의 합계가 0원 이하여서 조정률로 목표 금액에 맞출 수 없습니다.";
        const long long maxRate = LargestRateWithinLimits(*model_, unit);
        // Even rate 1 breaks a limit, and that row is named in the refusal.
        if (maxRate == 0) {
            std::string problem;
            return OverLimitRefusal(*model_, FirstRowOverLimit(*model_, 1, unit, &problem), 1, problem);
        }
        // Rate 1 (one millionth) is the smallest rate tried, so its total is the lowest the search
        // can reach.
        const long double smallest = TotalAt(1);
        if (smallest > target)
            return "목표 금액 " + Won(target) + "이 가장 작은 조정률(" + RatePercentText(1) + "%)의 금액 " +
                   Won(smallest) + "보다 작습니다.";
        const long double largest = TotalAt(maxRate);
        // A target at or above the total at the largest allowed rate is met only when it is
        // exactly that total.
        if (largest <= target) {
            if (largest == target) {
                plan_.rate = maxRate;
                total = largest;
                return {};
            }
            return "목표 금액 " + Won(target) + "이 단가의 한도 안에서 이를 수 있는 가장 큰 금액 " +
                   Won(largest) + "(조정률 " + RatePercentText(maxRate) + "%)보다 큽니다.";
        }
        // The target now lies between the totals at rate 1 and at maxRate (at or above the first,
        // below the second); FindTargetRate picks the rate and reports how many totals it worked
        // out and whether its search was exhaustive.
        const TargetSearchResult found = FindTargetRate(*model_, unit, target, maxRate);
        plan_.rate = found.rate;
        plan_.evaluations = found.evaluations;
        plan_.searchExhaustive = found.exhaustive;
        total = found.total;
        return {};
    }

    void PlaceRemainder(std::vector<RowPriceSet>& prices, std::vector<long double>& unitPrices,
                        long double total) {
        const auto& rows = model_->Rows();
        std::vector<std::size_t> candidates;
        // Only a quantity of exactly 1 lets a won added to the unit price add exactly one won to
        // the row's amount.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].qty == 1.0) candidates.push_back(i);
        // Largest new unit price first; the stable sort keeps bill order among equal prices.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](std::size_t a, std::size_t b) { return prices[a].Total() > prices[b].Total(); });
        for (std::size_t i : candidates)
            plan_.remainderCandidates.push_back(
                {rows[i].recNo, rows[i].part, rows[i].seq, rows[i].name, prices[i].Total()});

        const long double remainder = static_cast<long double>(request_.target) - total;
        if (!request_.exact || remainder <= 0) return;
        // The cast cuts toward zero; for example, a target of 1,000,000 and a total of 998,941
        // leave 1,059.
        plan_.remainderLeft = static_cast<long long>(remainder);
        // A chosen row narrows the list to itself, and it must still be a candidate.
        if (request_.remainderRecNo != 0) {
            std::erase_if(candidates,
                          [&](std::size_t i) { return rows[i].recNo != request_.remainderRecNo; });
            if (candidates.empty()) {
                plan_.remainderNote =
                    "고른 항목은 나머지를 넣을 수 있는 항목(수량이 1이고 단가고정이 아닌 항목)이 "
                    "아닙니다.";
                return;
            }
        }
        if (candidates.empty()) {
            plan_.remainderNote =
                "고른 공종에 나머지를 넣을 항목(수량이 1이고 단가고정이 아닌 항목)이 없습니다.";
            return;
        }
        std::string lastProblem;
        for (std::size_t i : candidates) {
            RowPriceSet p = prices[i];
            // The whole remainder goes to one component, so the new unit price is the price at the
            // rate plus the remainder.
            p.part[RemainderComponent(rows[i], request_.components)] += plan_.remainderLeft;
            if (auto why = LimitProblem(rows[i], p)) {
                lastProblem = RowLabel(rows[i].part, rows[i].seq, rows[i].name) + ": " + *why;
                continue;
            }
            std::vector<long double> trial = unitPrices;
            trial[i] = static_cast<long double>(p.Total());
            // The trial total must land exactly on the target; a row under a sum row with a
            // multiplier, or an amount truncated there, makes it miss.
            if (model_->Evaluate(trial).grand != static_cast<long double>(request_.target)) {
                // Its amount does not reach the total won for won (a multiplier above it).
                lastProblem = RowLabel(rows[i].part, rows[i].seq, rows[i].name) +
                              ": 이 항목의 금액은 총액에 그대로 더해지지 않습니다.";
                continue;
            }
            // amount, priceAtRate and price let RemainderText show the price before and after the
            // remainder is added.
            plan_.remainder = RemainderRow{rows[i].recNo,       rows[i].part,      rows[i].seq, rows[i].name,
                                           plan_.remainderLeft, prices[i].Total(), p.Total()};
            prices[i] = p;
            unitPrices = std::move(trial);
            plan_.remainderLeft = 0;
            return;
        }
        // lastProblem holds the reason the last candidate tried was passed over; the loop sets it
        // on every iteration it does not return from.
        plan_.remainderNote =
            "나머지 " + Won(remainder) + "을 넣을 수 있는 항목이 없습니다 (" + lastProblem + ").";
    }

    // The real calculation of the chosen parts with the new prices, on a fresh copy of the bill:
    // it must give the totals the plan shows, and nothing in it may break the table's limits.
    PlanOutcome Confirm() {
        // A fresh copy, not work_, whose filter and position the model has moved, so the check
        // starts from the bill as the user has it.
        std::unique_ptr<TZelTable> copy = session_.table->MemoryCopy();
        try {
            PostRowPrices(*copy, plan_.changes);
            const PartsRun run = CalculatePartsAmounts(*copy, session_.workType, plan_.parts);
            // Only TableError is caught, so a disagreement leaves as std::logic_error and is never
            // shown as a refusal.
            if (run.grandTotal != plan_.totalAfter) throw std::logic_error(kModelDisagrees);
        } catch (const TableError& e) {
            return Refuse("조정률 " + RatePercentText(plan_.rate) +
                          "%의 단가로는 내역서를 계산할 수 없습니다: " + e.what());
        }
        // The request is stored with the plan so that applying the plan later knows what was
        // asked.
        plan_.request = request_;
        return {std::move(plan_), {}};
    }

    // Both references point at the arguments of MakeAdjustPlan, which outlive the temporary
    // Planner.
    const BidSession& session_;
    const AdjustRequest& request_;
    std::unique_ptr<TZelTable> work_;
    std::vector<BidPart> partNames_;
    // Set in Run once the model is built; nullptr before that.
    const BillModel* model_ = nullptr;
    AdjustPlan plan_;
};

} // namespace

std::string WonText(long double won) {
    // An empty result from FormatThousands becomes "0".
    const std::string text = FormatThousands(won);
    return text.empty() ? "0" : text;
}

std::string RowLabel(const std::string& part, long seq, const std::string& name) {
    // Single works have an empty part, so their labels start with "순번".
    std::string label = part.empty() ? std::string() : Cp949ToUtf8(part) + "공종 ";
    label += "순번 " + std::to_string(seq);
    if (!name.empty()) label += " (" + name + ")";
    return label;
}

std::string PartLabel(const std::string& part, const std::string& name) {
    return name.empty() ? "공종 " + Cp949ToUtf8(part) : Cp949ToUtf8(part) + " " + name;
}

std::vector<BidPart> PartsOfBid(const BidSession& session) {
    if (!session.table) throw std::logic_error("no bill is open");
    // Reads a memory copy, so the session's table keeps its filter and position.
    return ReadParts(*session.table->MemoryCopy(), session.workType);
}

std::string RemainderText(const RemainderRow& row) {
    return RowLabel(row.part, row.seq, row.name) + ": 단가 " + WonText(row.priceAtRate) + " -> " +
           WonText(row.price) + " (+" + WonText(row.amount) + ")";
}

PlanOutcome MakeAdjustPlan(const BidSession& session, const AdjustRequest& request) {
    // A new Planner for each call, because plan_ is moved out when the run ends.
    return Planner(session, request).Run();
}

} // namespace zel
