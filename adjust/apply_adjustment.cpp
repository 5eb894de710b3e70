#include "adjust/apply_adjustment.h"

#include "adjust/adjust_plan.h"
#include "base/num_text.h"
#include "bill/calculation.h"
#include "bill/price_batch.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"

#include <stdexcept>

namespace zel {

ApplyOutcome ApplyAdjustPlan(BidSession& session, const AdjustPlan& plan) {
    if (!session.table) throw std::logic_error("no bill is open");
    TZelTable& table = *session.table;
    ApplyOutcome outcome;
    // The one place where the bid is kept for undo before the adjustment writes.
    outcome.undoEntry = SaveBeforeBulkChange(session, kAdjustChange);
    if (outcome.undoEntry.empty()) return outcome;

    const std::string filter = table.QueryExpression();
    TableCommand command(table);
    std::vector<SavedRowPrices> saved = PostRowPrices(table, plan.changes);
    CalculationResult result;
    try {
        result = CalculateParts(session, &plan.parts);
    } catch (...) {
        // The calculation posted part of its amounts: the adjusted rows get their prices and
        // amounts back; the flush at the end of the command writes them.
        try {
            PutBackRowPrices(table, saved);
            table.Query(filter);
            table.GoTop();
        } catch (...) {
        }
        throw;
    }
    outcome.ok = result.ok;
    outcome.grandTotal = result.grandTotal;
    return outcome;
}

std::string AdjustDoneMessage(long double grandTotal) {
    return "금액 조정 완료 ( 총입찰금액: " + FormatThousands(grandTotal) + " )";
}

} // namespace zel
