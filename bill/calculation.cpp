#include "bill/calculation.h"

#include "base/general_float.h"
#include "base/message.h"
#include "base/num_text.h"
#include "base/progress.h"
#include "base/text_trim.h"
#include "bill/view_filter.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/code_page.h"
#include "data/dbf_error.h"
#include "data/file_routines.h"
#include "data/interrupted_calculation.h"
#include "data/mem_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace zel {

namespace {

// The four amounts carried for a row, a level or a part: total, material, labour, expense.
enum Amount { kCost, kMaterial, kLabour, kExpense, kAmounts };
const char* const kAmountFields[kAmounts] = {"F_COST", "F_MA", "F_LA", "F_EQ"};
const char* const kUnitPriceFields[kAmounts] = {"F_PRIC", "F_MA0", "F_LA0", "F_EQ0"};

constexpr int kTopLevel = 9; // levels 1 to 9 form the work-item tree

// The level of the current row as a number. A level that is not a digit cannot be placed in the
// tree: the run ends with an error naming the record and the field.
int LevelNumber(const TZelTable& table, const std::string& level) {
    const std::string_view text = Trim(level, TrimRule::Controls);
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        return text[0] - '0';
    throw TableError(table.Path() + ": 레코드 " + std::to_string(table.RecNo()) + ", 필드 F_LVL: 단계 \"" +
                     Cp949ToUtf8(level) + "\"이(가) 0에서 9까지의 숫자가 아닙니다.");
}

// The fields the calculation reads and writes on every row, found once per run.
struct BillFields {
    explicit BillFields(const TZelTable& table)
        : level(table.FieldHandle("F_LVL")), nextLevel(table.FieldHandle("F_NLVL")),
          part(table.FieldHandle("F_PART")), quantity(table.FieldHandle("F_QQTY")),
          multiplier(table.FieldHandle("F_TQTY")), unit(table.FieldHandle("F_QUNIT")) {
        for (int i = 0; i < kAmounts; ++i) {
            amount[i] = table.FieldHandle(kAmountFields[i]);
            unitPrice[i] = table.FieldHandle(kUnitPriceFields[i]);
        }
    }
    FieldId level, nextLevel, part, quantity, multiplier, unit;
    FieldId amount[kAmounts];
    FieldId unitPrice[kAmounts];
};

// Steps the progress display of a calculation of every part: once per batch of rows, as a redraw
// per row would cost more than the row.
class RowSteps {
public:
    explicit RowSteps(long rows) : batch_(std::max(1L, rows / 200)) {}
    void Row() {
        if (++pending_ == batch_) {
            StepProgress(static_cast<int>(pending_));
            pending_ = 0;
        }
    }

private:
    long batch_;
    long pending_ = 0;
};

// The summary rows of a composite bid in index order (record number, trimmed part code), found
// once for a run over every part, so each part's totals reach its summary row and the grand total
// is summed without searching the bill again.
struct SummaryRow {
    long recNo;
    std::string code;
};

std::vector<SummaryRow> FindSummaryRows(TZelTable& table, WorkType workType) {
    table.Query(SetViewFilterExpression(BillView::Summary, workType, ""));
    std::vector<SummaryRow> rows;
    const FieldId partField = table.FieldHandle("F_PART");
    for (table.GoTop(); !table.Eof(); table.Skip(1))
        rows.push_back({table.RecNo(), VarToTrimStr(table.GetString(partField))});
    return rows;
}

// The parts of the summary rows, each once, in part order.
std::vector<std::string> PartsOf(const std::vector<SummaryRow>& rows) {
    std::vector<std::string> parts;
    for (const SummaryRow& row : rows) {
        if (row.code.size() < 2)
            continue;
        std::string part = row.code.substr(1, 1);
        if (std::find(parts.begin(), parts.end(), part) == parts.end())
            parts.push_back(std::move(part));
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

class PartCalculation {
public:
    // summaryRows: the bid's summary rows when the caller found them (a run over every part);
    // otherwise the grand total searches them under the summary filter.
    PartCalculation(TZelTable& table, WorkType workType, const std::string& currentPart,
                    RowSteps* steps = nullptr, const std::vector<SummaryRow>* summaryRows = nullptr)
        : table_(table), fields_(table), workType_(workType), currentPart_(currentPart),
          lastPart_(BillPartCode(workType, currentPart)), steps_(steps), summaryRows_(summaryRows) {}

    long double Run() {
        table_.GoTop();
        const std::string topLevel = table_.GetString(fields_.level);
        // Under the part's own filter every row carries the part's code and no summary row is
        // among them, so the roll-up walks every row the clearing of the group rows does: each
        // group row is then cleared as the roll-up reaches it, in the one walk over the bill.
        // Clearing a row only reads and writes that row, and the roll-up of a row reads nothing
        // of the rows above it, so every row ends as clearing them all first leaves it.
        const bool onePart = table_.QueryExpression() ==
                             SetViewFilterExpression(BillView::Construction, workType_, currentPart_);
        if (!onePart)
            ClearGroupRows();
        PriceAndRollUp(topLevel, onePart);
        return GrandTotal();
    }

private:
    // Group rows take no unit price of their own and keep no multiplier: their amounts come from
    // their children. The unit text stays when the multiplier was a real quantity.
    void ClearGroupRows() {
        for (table_.GoTop(); !table_.Eof(); table_.Skip(1))
            ClearGroupRow(table_.GetString(fields_.level));
    }

    // A group row: inside the tree (level not "0"), followed by a deeper row (trimmed F_NLVL
    // above F_LVL) and not a summary row. The part code is looked at last: most rows fail the
    // level test already.
    bool IsGroupRow(const std::string& level) const {
        return level != "0" && Trim(table_.GetString(fields_.nextLevel), TrimRule::Controls) > level &&
               !Trim(table_.GetString(fields_.part), TrimRule::Controls).starts_with('T');
    }

    // Clears the current row, whose level is given, when it is a group row, and posts it.
    // Returns whether it is one.
    bool ClearGroupRow(const std::string& level) {
        if (!IsGroupRow(level))
            return false;
        // The Set* begin the edit when a value changes; a row already cleared stays untouched.
        for (FieldId f : fields_.unitPrice)
            table_.SetDouble(f, 0);
        // The multiplier rounded to a whole number (halves to even) is 0 exactly when it
        // lies within half a unit of 0.
        if (std::fabs(table_.GetDouble(fields_.multiplier)) <= 0.5)
            table_.SetString(fields_.unit, "");
        table_.SetDouble(fields_.multiplier, 0);
        table_.Post();
        return true;
    }

    // When the roll-up that clears on its way ends with an error on the current row, the rows it
    // has not reached are cleared still, so the bill is left as with the clearing done first.
    // An error of this clearing gives way to the first one.
    void ClearRowsNotReached() noexcept {
        try {
            table_.Cancel();
            ClearGroupRow(table_.GetString(fields_.level));
            for (table_.Skip(-1); !table_.Bof(); table_.Skip(-1))
                ClearGroupRow(table_.GetString(fields_.level));
        } catch (...) {
            table_.Cancel();
        }
    }

    void ClearAccumulators() {
        for (auto& level : acc_)
            for (long double& a : level)
                a = 0;
    }

    void PriceAndRollUp(const std::string& topLevel, bool onePart) {
        try {
            RollUp(topLevel, onePart);
        } catch (...) {
            if (onePart)
                ClearRowsNotReached();
            throw;
        }
    }

    // Walking backward, a group row's children come before it, so when it is reached the
    // accumulators of its own level hold exactly the sum of its subtree. An item row feeds every
    // level above its own and clears its own level and those below, which drops the sums of
    // subtrees that belonged to rows already passed.
    //
    // A group row is always summed from its children, whatever its F_QQTY shows: start-up puts
    // the quantity it holds (F_TQTY) into F_QQTY for display, and pricing it as an item (at the
    // unit prices just cleared) would throw its subtree away on the first calculation of a run
    // and not on the next, so the same prices would give different totals.
    // onePart: the view holds the rows of the part only; its code is read once, and each group
    // row is cleared (and posted) before its amounts are formed.
    void RollUp(const std::string& topLevel, bool onePart) {
        ClearAccumulators();
        bool first = true;
        table_.GoBottom();
        while (!table_.Eof() && !table_.Bof()) {
            const std::string level = table_.GetString(fields_.level);
            const bool group = onePart ? ClearGroupRow(level) : IsGroupRow(level);
            if (!onePart || first) {
                const std::string part = table_.GetString(fields_.part);
                if (VarToTrimStr(part).starts_with('T'))
                    break;
                if (part != lastPart_) {
                    ClearAccumulators();
                    lastPart_ = part;
                }
                first = false;
            }
            // No explicit edit: the Set* begin it when an amount changes, so a row whose amounts
            // stand is neither copied nor compared again when it is posted.
            long double v[kAmounts] = {};
            bool inPartTotals = false;
            long double qty = 0;
            if (!group && (qty = table_.GetDouble(fields_.quantity)) != 0) {
                PriceItem(qty, v);
                if (level == "0") {
                    // Outside the tree: straight into the part totals, and only here, also when
                    // the part begins with a level-0 row (the top-level rule below skips it).
                    AddTo(partTotal_, v);
                    inPartTotals = true;
                } else {
                    const int l = LevelNumber(table_, level);
                    for (int k = 1; k <= kTopLevel; ++k) {
                        if (l > k)
                            AddTo(acc_[k], v);
                        else
                            ClearLevel(k);
                    }
                }
            } else {
                SumFromChildren(LevelNumber(table_, level), v);
            }
            if (level == topLevel && !inPartTotals)
                AddTo(partTotal_, v);
            table_.Post();
            table_.Skip(-1);
            if (steps_)
                steps_->Row();
        }
    }

    void PriceItem(long double qty, long double (&v)[kAmounts]) {
        for (int i = 0; i < kAmounts; ++i)
            v[i] = TruncWon(qty * table_.GetDouble(fields_.unitPrice[i]));
        // F_COST is the cut product of the total unit price, not the sum of the three parts.
        WriteAmounts(v);
    }

    void SumFromChildren(int l, long double (&v)[kAmounts]) {
        if (l < 1 || l > kTopLevel) {
            // A row with no quantity outside the levels of the tree has no subtree whose sum it
            // could take: it gets no amount and leaves every level's sum alone.
            Beep();
            WriteAmounts(v);
            return;
        }
        const long double multiplier = table_.GetDouble(fields_.multiplier);
        if (multiplier != 0) {
            // The subtree is one unit; the row stands for `multiplier` of them, and its ancestors
            // receive the multiplied amount instead of the children's sum.
            for (int i = 0; i < kAmounts; ++i)
                v[i] = TruncWon(multiplier * acc_[l][i]);
            table_.SetDouble(fields_.amount[kCost], static_cast<double>(v[kCost]));
            table_.SetDouble(fields_.unitPrice[kCost],
                             static_cast<double>(v[kMaterial] + v[kLabour] + v[kExpense]));
            for (int i = kMaterial; i < kAmounts; ++i)
                table_.SetDouble(fields_.amount[i], static_cast<double>(v[i]));
            for (int j = 1; j < l; ++j)
                for (int i = 0; i < kAmounts; ++i)
                    acc_[j][i] = acc_[j][i] - acc_[l][i] + v[i];
        } else {
            for (int i = 0; i < kAmounts; ++i)
                v[i] = acc_[l][i];
            WriteAmounts(v);
        }
        for (int k = l; k <= kTopLevel; ++k)
            ClearLevel(k);
    }

    // Single works: the part is the bid. Composite works: the part's summary row takes the new
    // totals, and the other parts count with the amounts of their last calculation.
    long double GrandTotal() {
        long double grand = partTotal_[kCost];
        if (workType_ == WorkType::Single)
            return grand;
        const std::string summaryPart = "T" + (lastPart_.size() >= 2 ? lastPart_.substr(1, 1) : std::string());
        auto visit = [&](const std::string& code) {
            if (code == summaryPart) {
                table_.Edit();
                table_.SetDouble(fields_.unitPrice[kCost], 0);
                WriteAmounts(partTotal_);
                table_.Post();
            } else {
                grand += table_.GetDouble(fields_.amount[kCost]);
            }
        };
        if (summaryRows_) {
            // The same rows in the same order as under the summary filter, the filter of the part
            // left in force.
            for (const SummaryRow& row : *summaryRows_) {
                table_.Go(row.recNo);
                visit(row.code);
            }
            return grand;
        }
        table_.Query(SetViewFilterExpression(BillView::Summary, workType_, currentPart_));
        for (table_.GoTop(); !table_.Eof(); table_.Skip(1))
            visit(VarToTrimStr(table_.GetString(fields_.part)));
        return grand;
    }

    static void AddTo(long double (&total)[kAmounts], const long double (&v)[kAmounts]) {
        for (int i = 0; i < kAmounts; ++i)
            total[i] += v[i];
    }
    void ClearLevel(int level) {
        for (long double& a : acc_[level])
            a = 0;
    }
    void WriteAmounts(const long double (&v)[kAmounts]) {
        for (int i = 0; i < kAmounts; ++i)
            table_.SetDouble(fields_.amount[i], static_cast<double>(v[i]));
    }

    TZelTable& table_;
    const BillFields fields_;
    WorkType workType_;
    const std::string& currentPart_;
    // Part code of the row last visited; before the first row, the code of the part calculated, so
    // a part without rows still writes its (empty) totals onto its own summary row.
    std::string lastPart_;
    RowSteps* steps_;                 // the progress display of a calculation of every part, or none
    const std::vector<SummaryRow>* summaryRows_;
    long double acc_[kTopLevel + 1][kAmounts] = {}; // per level 1..9 (index 0 unused)
    long double partTotal_[kAmounts] = {};
};

// Back to every row of the part, on its first row. The filter is only computed again when it was
// switched (composite works).
void RestorePartFilter(TZelTable& table, WorkType workType, const std::string& currentPart) {
    const std::string expression = SetViewFilterExpression(BillView::Construction, workType, currentPart);
    if (table.QueryExpression() != expression)
        table.Query(expression);
    table.GoTop();
}

// BID.MEM with the new total bid amount; the project information is kept (from the file as read,
// checked whole, before the calculation), the printing values are reset.
MemValues NewMemValues(const std::vector<MemVar>& vars, long double grandTotal) {
    auto kept = [&vars](const std::string& name) { return MemVarValue(vars, name); };
    MemValues values;
    for (std::size_t i = 0; i < kMemVarCount; ++i) {
        const std::string name = kMemVars[i].name;
        if (name == "CMN_IPMT")
            values[i] = GeneralFloatText(static_cast<double>(grandTotal));
        else if (name == "CMN_MAXD" || name == "CMN_MRG" || name == "CMN_PRT" || name == "CMN_TOP")
            values[i] = "0";
        else if (name == "CMN_WRIT")
            values[i].clear();
        else
            values[i] = kept(name);
    }
    return values;
}

// The values BID.MEM keeps, read before the bill is touched: a file that cannot be read whole stops
// the command, and is never written back with what could not be read.
std::vector<MemVar> ReadKeptMemValues(const std::string& dataDir) {
    try {
        return ReadBidMem(dataDir);
    } catch (const MemFileError& e) {
        throw MemFileError(e.Path(),
                           "정보 화일(BID.MEM)을 읽을 수 없어 계산하지 않았습니다: " + e.Reason() + ".");
    }
}

} // namespace

CalculationResult CalculateBill(TZelTable& table, const std::string& dataDir, WorkType workType,
                                const std::string& currentPart) {
    const std::vector<MemVar> kept = ReadKeptMemValues(dataDir);
    CalculationResult result;
    // The part is named in the bill's note until BID.MEM holds its total, so a run that dies in
    // between is reported at the next start (data/interrupted_calculation.h).
    const std::string part = CalculatedPart(workType, currentPart);
    {
        TableCommand command(table);
        NoteCalculationBegun(table, part);
        try {
            result.grandTotal = PartCalculation(table, workType, currentPart).Run();
            RestorePartFilter(table, workType, currentPart);
        } catch (...) {
            // The row under work stays as it was; the rows posted before are kept (and flushed
            // by the command). The part's filter is put back for the window's redisplay.
            try {
                table.Cancel();
                NoteCalculationStopped(table, part);
                RestorePartFilter(table, workType, currentPart);
            } catch (...) {
            }
            throw;
        }
    }
    // The bill is on disk before BID.MEM names its total.
    result.ok = SaveMemFile(dataDir, NewMemValues(kept, result.grandTotal));
    if (result.ok)
        NoteCalculationDone(table, part);
    return result;
}

std::vector<std::string> BillParts(TZelTable& table, WorkType workType) {
    if (workType == WorkType::Single)
        return {""};
    return PartsOf(FindSummaryRows(table, workType));
}

namespace {

// Every part in part order, each under its own filter, with one search for the summary rows.
// A run on the bill itself (noteParts) names each part in the bill's note before its first post,
// as a single part's calculation does; a run on a copy in memory leaves the note alone.
// only: the parts to calculate (in part order; every part when null); the others count in the
// total with the amounts of their last calculation.
PartsRun RunEveryPart(TZelTable& table, WorkType workType, RowSteps* steps, bool goOnAfterErrors,
                      bool noteParts, const std::vector<std::string>* only = nullptr) {
    PartsRun run;
    std::vector<SummaryRow> summaryRows;
    if (workType == WorkType::Single) {
        run.parts = {""};
    } else {
        summaryRows = FindSummaryRows(table, workType);
        run.parts = PartsOf(summaryRows);
    }
    if (only)
        std::erase_if(run.parts, [only](const std::string& part) {
            return std::find(only->begin(), only->end(), part) == only->end();
        });
    for (const std::string& part : run.parts) {
        table.Query(SetViewFilterExpression(BillView::Construction, workType, part));
        if (noteParts)
            NoteCalculationBegun(table, CalculatedPart(workType, part));
        try {
            // The summary rows of the parts before hold their new totals: after the last part
            // the total counts every part as calculated now.
            run.grandTotal = PartCalculation(table, workType, part, steps, &summaryRows).Run();
        } catch (const TableError&) {
            table.Cancel();
            if (noteParts)
                NoteCalculationStopped(table, CalculatedPart(workType, part));
            if (!goOnAfterErrors)
                throw;
            run.failedParts.push_back(part);
        }
    }
    return run;
}

} // namespace

PartsRun CalculateEveryPartAmounts(TZelTable& table, WorkType workType) {
    return RunEveryPart(table, workType, nullptr, true, false);
}

PartsRun CalculatePartsAmounts(TZelTable& table, WorkType workType, const std::vector<std::string>& parts) {
    return RunEveryPart(table, workType, nullptr, false, false, &parts);
}

CalculationResult CalculateAllParts(BidSession& session) {
    return CalculateParts(session, nullptr);
}

CalculationResult CalculateParts(BidSession& session, const std::vector<std::string>* only) {
    if (!session.table)
        throw std::logic_error("no bill is open");
    TZelTable& table = *session.table;
    const std::vector<MemVar> kept = ReadKeptMemValues(session.dataDir);
    const std::string filter = table.QueryExpression();
    CalculationResult result;
    std::vector<std::string> notedParts;
    {
        TableCommand command(table);
        // One display over the whole bill: the rows of every part, and the few summary rows.
        ShowProgress(static_cast<int>(std::min<long>(table.RecCount(), INT_MAX - 1)), kCalculateAllHeadline);
        RowSteps steps(table.RecCount());
        try {
            const PartsRun run = RunEveryPart(table, session.workType, &steps, false, true, only);
            result.grandTotal = run.grandTotal;
            for (const std::string& part : run.parts)
                notedParts.push_back(CalculatedPart(session.workType, part));
            table.Query(filter);
            table.GoTop();
        } catch (...) {
            // The parts calculated before keep their amounts (flushed by the command); the row
            // under work stays as it was, and the table gets back the filter it had.
            try {
                table.Cancel();
                table.Query(filter);
                table.GoTop();
            } catch (...) {
            }
            CloseProgress();
            throw;
        }
        CloseProgress();
    }
    result.ok = SaveMemFile(session.dataDir, NewMemValues(kept, result.grandTotal));
    if (result.ok)
        NoteCalculationsDone(table, notedParts);
    return result;
}

CalculationResult CalculateBill(BidSession& session) {
    if (!session.table)
        throw std::logic_error("no bill is open");
    return CalculateBill(*session.table, session.dataDir, session.workType, session.currentPart);
}

CalculationResult CalculateCurrentPart(BidSession& session) {
    if (!session.table)
        throw std::logic_error("no bill is open");
    session.table->Query(
        SetViewFilterExpression(BillView::Construction, session.workType, session.currentPart));
    return CalculateBill(session);
}

std::string CalculationDoneMessage(long double grandTotal) {
    return "전체금액계산 완료 ( 총입찰금액: " + FormatThousands(grandTotal) + " )";
}

} // namespace zel
