/*
 * Matches price offers to bill rows and turns them into a plan, then books a plan onto the open
 * bill. PlanImport runs a Planner that indexes the bill's rows by key and by normalized texts and
 * walks the offers in source order. For each matched row it resolves one booking, then checks
 * fixed-price rows, earlier claims and entry limits before recording a change, an unchanged row, a
 * conflict or an error; the changes are then sorted by part code and sequence. ApplyImport relies
 * on that sorted plan: it books every change, puts saved prices back if any step throws, then
 * calculates each changed part once.
 */
#include "exchange/price_import.h"

#include "base/num_text.h"
#include "bill/price_booking.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "exchange/bill_sheet.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace zel {

namespace {

// Blanks trimmed, every run of blanks (ASCII white space, U+3000) taken as one space.
std::string MatchText(std::string_view s) {
    // Leading blanks never emit a space because out is still empty, and trailing blanks set blank
    // with nothing after them, so "  a \t b  " becomes "a b".
    std::string out;
    bool blank = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        bool isBlank = c == ' ' || (c >= '\t' && c <= '\r');
        // The three-byte blank is tested only where the byte is not an ASCII blank; skipping two
        // extra bytes lets the loop's increment land just after it.
        if (!isBlank && s.substr(i, 3) == "\xE3\x80\x80") {
            isBlank = true;
            i += 2;
        }
        if (isBlank) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += static_cast<char>(c);
    }
    return out;
}

std::string TextKey(std::string_view name, std::string_view size, std::string_view unit) {
    // The 0x1F separator keeps fields from running together: name "a b" with size "c" gives a
    // different key from name "a" with size "b c".
    return MatchText(name) + '\x1F' + MatchText(size) + '\x1F' + MatchText(unit);
}

std::string KeyOf(const std::string& part, long seq) {
    // Uses the same separator as the text keys, so a part code and a sequence number cannot run
    // into one another.
    return part + '\x1F' + std::to_string(seq);
}

std::string RowLabel(const BillSheetRow& r) {
    return r.partCode + " " + std::to_string(r.seq) + " " + r.name + " | " + r.size + " | " + r.unit;
}

// What an offer sets on a row.
struct Booking {
    // For a one-price booking, parts holds the price in its first slot and zeros elsewhere, so two
    // one-price bookings compare equal exactly when their prices do.
    bool split = false;
    long double price = 0;
    std::array<long double, 3> parts{};
    // Decides whether a second offer for an already claimed row is a silent repeat or a conflict.
    bool operator==(const Booking& o) const {
        return split == o.split && price == o.price && parts == o.parts;
    }
};

std::string SplitText(const std::array<long double, 3>& p) {
    return "재 " + PriceText(p[0]) + " / 노 " + PriceText(p[1]) + " / 경 " + PriceText(p[2]);
}

// The booking an offer makes on a row, or the conflict between its total and its split.
std::optional<Booking> Resolve(const PriceOffer& o, const BillSheetRow& row, std::string& conflict) {
    // Requires the offer to carry a split, a unit price or both; the sheet and bill sources only
    // build offers that do.
    Booking b;
    const std::array<long double, 3> current = {row.materialPrice, row.labourPrice, row.expensePrice};
    bool takeSplit = o.split.has_value();
    // Example: split {1000, 200, 30} with total 1230 sums equal, so the split is taken at price
    // 1230; with total 1500 and that split equal to the row's own, takeSplit turns off and the row
    // gets one price, booked as {1500, 0, 0}.
    if (o.split && o.unitPrice) {
        const long double sum = (*o.split)[0] + (*o.split)[1] + (*o.split)[2];
        if (sum != *o.unitPrice) {
            // The total was changed beside a split the row holds (or a split of zeros, none): the
            // total is one price. A split changed too is a conflict the user must settle.
            const bool noSplit = sum == 0 && (*o.split)[0] == 0 && (*o.split)[1] == 0;
            if (*o.split != current && !noSplit) {
                conflict = "합계 단가 " + PriceText(*o.unitPrice) + "가 재료비·노무비·경비 단가의 합 " +
                           PriceText(sum) + "과 다릅니다.";
                return std::nullopt;
            }
            takeSplit = false;
        }
    }
    if (takeSplit) {
        b.split = true;
        b.parts = *o.split;
        // The price is rebuilt from the parts; when a total was also given it passed the check
        // above, so the two agree.
        b.price = b.parts[0] + b.parts[1] + b.parts[2];
    } else {
        b.price = *o.unitPrice;
        b.parts = {b.price, 0, 0};
    }
    return b;
}

// Whether the row holds the booking's prices already. One price equal to the row's total unit
// price leaves the row (and a split it holds) as it is.
bool Holds(const BillSheetRow& row, const Booking& b) {
    // A one-price booking compares only the total, so a row already at that total counts as held
    // even though its split differs from {price, 0, 0}.
    if (!b.split) return row.unitPrice == b.price;
    return row.unitPrice == b.price && row.materialPrice == b.parts[0] && row.labourPrice == b.parts[1] &&
           row.expensePrice == b.parts[2];
}

std::string OneLine(std::string s) {
    // Replaces each "\n\r" pair with one space so a refusal fits on one line of the error list.
    for (std::size_t p; (p = s.find("\n\r")) != std::string::npos;)
        s.replace(p, 2, " ");
    return s;
}

// Holds references to the bill and the source, so both must outlive Run; Run moves plan_ out, so
// each Planner yields one plan.
class Planner {
public:
    Planner(const BillSheet& bill, const PriceSource& source) : bill_(bill), source_(source) {
        plan_.sourceLabel = source.label;
        // The source's read errors go into the plan first, so any bad cell makes the plan
        // unappliable even when every offer matches.
        plan_.errors = source.errors;
        claimed_.assign(bill.rows.size(), -1);
        changeOf_.assign(bill.rows.size(), -1);
        for (std::size_t i = 0; i < bill.rows.size(); ++i) {
            const BillSheetRow& r = bill.rows[i];
            // emplace keeps the first row for a key that occurs twice, so a keyed offer prices
            // only that row; byText_ instead lists every row with the same texts.
            byKey_.emplace(KeyOf(r.partCode, r.seq), i);
            byText_[TextKey(r.name, r.size, r.unit)].push_back(i);
        }
    }

    ImportPlan Run() {
        // Only unkeyed offers are recorded here; a keyed offer and a text offer for the same row
        // meet instead in claimed_ inside Offer.
        std::unordered_map<std::string, std::size_t> seenText; // text key -> first offer
        for (std::size_t k = 0; k < source_.offers.size(); ++k) {
            const PriceOffer& o = source_.offers[k];
            if (o.keyed) {
                auto it = byKey_.find(KeyOf(o.partCode, o.seq));
                if (it == byKey_.end()) {
                    plan_.unmatched.push_back({o.where, o.name, o.size, o.unit});
                    continue;
                }
                const BillSheetRow& r = bill_.rows[it->second];
                // The key alone is not enough: the row's normalized texts must equal the offer's,
                // otherwise the offer becomes a conflict and prices nothing.
                if (TextKey(o.name, o.size, o.unit) != TextKey(r.name, r.size, r.unit)) {
                    plan_.conflicts.push_back({o.where, r.partCode + " " + std::to_string(r.seq) +
                                                            "의 공종명·규격·단위가 내역과 다릅니다 (내역: " +
                                                            r.name + " | " + r.size + " | " + r.unit + ")."});
                    continue;
                }
                Offer(k, it->second);
                continue;
            }
            const std::string key = TextKey(o.name, o.size, o.unit);
            auto rows = byText_.find(key);
            if (rows == byText_.end()) {
                plan_.unmatched.push_back({o.where, o.name, o.size, o.unit});
                continue;
            }
            // The same texts again: the same prices add nothing; other prices are a conflict.
            auto [seen, first] = seenText.emplace(key, k);
            // Example: two sheet rows with the same three texts and prices 500 and 600 make the
            // second a conflict while the first prices every matching row; had both said 500, the
            // second would be dropped silently.
            if (!first) {
                const PriceOffer& earlier = source_.offers[seen->second];
                if (earlier.unitPrice != o.unitPrice || earlier.split != o.split)
                    plan_.conflicts.push_back(
                        {o.where, "같은 공종명·규격·단위가 " + earlier.where +
                                      "에서 다른 단가로 주어졌습니다: 먼저 주어진 단가를 씁니다."});
                continue;
            }
            for (std::size_t i : rows->second)
                Offer(k, i);
        }
        // A row is counted unpriced when it takes a price, is not fixed and ends at 0: its new
        // price if a change was recorded, else its current price, which also covers rows whose
        // offer was a conflict or an error.
        for (std::size_t i = 0; i < bill_.rows.size(); ++i) {
            const BillSheetRow& r = bill_.rows[i];
            if (!TakesPrice(r.kind) || r.fixedPrice) continue;
            // changeOf_ indexes plan_.changes before PlanImport sorts them, so it is valid only
            // inside Run.
            const bool zero = changeOf_[i] >= 0
                                  ? plan_.changes[static_cast<std::size_t>(changeOf_[i])].newPrice == 0
                                  : r.unitPrice == 0;
            if (zero) plan_.unpriced.push_back({r.partCode, r.seq, r.name, r.size, r.unit});
        }
        return std::move(plan_);
    }

private:
    // The checks run in a fixed order: row kind, resolving the offer, fixed price, earlier claim,
    // entry limits. A fixed row is never claimed, so each later offer to it is checked against the
    // row itself again.
    void Offer(std::size_t k, std::size_t i) {
        const PriceOffer& o = source_.offers[k];
        const BillSheetRow& r = bill_.rows[i];
        if (!TakesPrice(r.kind)) return; // group rows and rows without a quantity take no price
        std::string why;
        const std::optional<Booking> b = Resolve(o, r, why);
        if (!b) {
            plan_.conflicts.push_back({o.where, r.partCode + " " + std::to_string(r.seq) + ": " + why});
            return;
        }
        if (r.fixedPrice) {
            if (!Holds(r, *b))
                plan_.conflicts.push_back({o.where, r.partCode + " " + std::to_string(r.seq) +
                                                        "은(는) 단가고정 행입니다: 단가를 바꾸지 않습니다."});
            return;
        }
        if (claimed_[i] >= 0) {
            // A row priced by an earlier offer (by key and by texts, or two keys): the first stands.
            if (!(booked_[i] == *b))
                plan_.conflicts.push_back(
                    {o.where, r.partCode + " " + std::to_string(r.seq) + "에 " +
                                  source_.offers[static_cast<std::size_t>(claimed_[i])].where +
                                  "의 단가가 먼저 주어졌습니다: 먼저 주어진 단가를 씁니다."});
            return;
        }
        // A refusal goes to errors, not conflicts, which blocks the whole plan; the limits take
        // the row's quantity, so the same price can pass on one row and be refused on another.
        const std::optional<std::string> refusal =
            b->split ? CheckCostSplitLimit(r.qty, b->parts[0], b->parts[1], b->parts[2])
                     : CheckUnitPriceLimit(r.qty, b->price);
        if (refusal) {
            plan_.errors.push_back(o.where + ": " + RowLabel(r) + ": " + OneLine(*refusal));
            return;
        }
        // The row is claimed even when it already holds these prices, so a later offer with other
        // prices still reports a conflict.
        claimed_[i] = static_cast<long>(k);
        booked_[i] = *b;
        if (Holds(r, *b)) {
            ++plan_.unchanged;
            return;
        }
        PriceChange c;
        c.recNo = r.recNo;
        c.partCode = r.partCode;
        c.seq = r.seq;
        c.name = r.name, c.size = r.size, c.unit = r.unit;
        c.where = o.where;
        c.split = b->split;
        c.oldPrice = r.unitPrice;
        c.newPrice = b->price;
        c.oldSplit = {r.materialPrice, r.labourPrice, r.expensePrice};
        c.newSplit = b->parts;
        // Records the change's position so the unpriced pass in Run can read its new price.
        changeOf_[i] = static_cast<long>(plan_.changes.size());
        plan_.changes.push_back(std::move(c));
    }

    const BillSheet& bill_;
    const PriceSource& source_;
    ImportPlan plan_;
    std::unordered_map<std::string, std::size_t> byKey_;
    std::unordered_map<std::string, std::vector<std::size_t>> byText_;
    std::vector<long> claimed_;  // per bill row: the offer that priced it, or -1
    std::vector<long> changeOf_; // per bill row: its change, or -1
    // Holds an entry only for rows whose claimed_ is set, the only case in which Offer reads it.
    std::unordered_map<std::size_t, Booking> booked_;
};

// The price fields of one row as they were before the import.
struct SavedPrices {
    // recNo finds the row again for restoring; values follow kPriceFields index by index.
    long recNo;
    double values[8];
};
// The eight fields saved and restored around booking; a name's index here is its index in
// SavedPrices::values.
constexpr const char* kPriceFields[8] = {"F_MA0", "F_LA0", "F_EQ0", "F_PRIC",
                                         "F_MA",  "F_LA",  "F_EQ",  "F_COST"};

} // namespace

std::string PriceText(long double v) {
    return NumToText(0, 0, v);
}

ImportPlan PlanImport(const BillSheet& bill, const PriceSource& source) {
    // Stable, so changes with equal part code and sequence keep the order in which they were
    // planned.
    ImportPlan plan = Planner(bill, source).Run();
    // Changes in bill order (offers may come in any order).
    std::stable_sort(plan.changes.begin(), plan.changes.end(),
                     [](const PriceChange& a, const PriceChange& b) {
                         return a.partCode != b.partCode ? a.partCode < b.partCode : a.seq < b.seq;
                     });
    return plan;
}

ImportResult ApplyImport(BidSession& session, const ImportPlan& plan) {
    // Only errors stop it here; a plan with no changes books nothing, flushes and calculates no
    // part.
    if (!session.table) throw std::logic_error("no bill is open");
    if (!plan.errors.empty()) throw std::invalid_argument("an import plan with errors cannot be applied");
    TZelTable& table = *session.table;
    // The filter is saved so every path that leaves after calculating can restore it with Query.
    const std::string filter = table.QueryExpression();
    const FieldId fPart = table.FieldHandle("F_PART"), fSeq = table.FieldHandle("F_SEQ");

    // The one place a bulk change of prices is made: saving the bill for undo belongs here,
    // before the first row is booked.
    std::vector<SavedPrices> saved;
    saved.reserve(plan.changes.size());
    try {
        for (const PriceChange& c : plan.changes) {
            // Each change is checked against the record it was planned from: a missing record, or
            // another part code or sequence there, means the bill changed since planning, and
            // nothing more is booked.
            table.Go(c.recNo);
            if (table.Eof() || VarToTrimStr(table.GetString(fPart)) != c.partCode ||
                static_cast<long>(table.GetDouble(fSeq)) != c.seq)
                throw std::runtime_error("내역이 단가를 맞춘 뒤에 바뀌었습니다 (" + c.partCode + " " +
                                         std::to_string(c.seq) + "): 다시 가져오십시오.");
            // Prices are saved before booking, so the restore covers exactly the rows whose
            // booking was started.
            SavedPrices s{c.recNo, {}};
            for (int f = 0; f < 8; ++f)
                s.values[f] = table.GetDouble(kPriceFields[f]);
            saved.push_back(s);
            if (c.split)
                BookCostSplit(table, c.newSplit[0], c.newSplit[1], c.newSplit[2]);
            else
                BookUnitPrice(table, c.newPrice);
        }
        table.Flush();
    } catch (...) {
        // Every row booked so far gets its prices back, in memory and in the file.
        try {
            // Cancel first drops a pending edit of the row that failed; then each saved row gets
            // its eight values back and is posted, and all is flushed. A failure while restoring
            // is swallowed so that the original exception is the one rethrown.
            table.Cancel();
            for (const SavedPrices& s : saved) {
                table.Go(s.recNo);
                for (int f = 0; f < 8; ++f)
                    table.SetDouble(kPriceFields[f], s.values[f]);
                table.Post();
            }
            table.Flush();
        } catch (...) {
        }
        throw;
    }

    ImportResult result;
    result.changedRows = static_cast<long>(plan.changes.size());
    const std::string currentPart = session.currentPart;
    for (const PriceChange& c : plan.changes) {
        // The sorted plan keeps each part's changes together, so each part is calculated once;
        // only the last calculation's result is kept.
        if (!result.calculatedParts.empty() && result.calculatedParts.back() == c.partCode) continue;
        result.calculatedParts.push_back(c.partCode);
        // With single works the current part is empty; otherwise it is the part code without its
        // first character.
        session.currentPart = session.SingleWorks() ? std::string() : c.partCode.substr(1);
        try {
            result.calculation = CalculateCurrentPart(session);
        } catch (...) {
            // A throwing calculation restores the current part and the filter before rethrowing;
            // the booked prices stay written.
            session.currentPart = currentPart;
            table.Query(filter);
            throw;
        }
        if (!result.calculation.ok) break; // BID.MEM could not be written: the message has been shown
    }
    // Also reached after an early stop: the current part and the filter are put back and the table
    // moves to its first record.
    session.currentPart = currentPart;
    table.Query(filter);
    table.GoTop();
    return result;
}

std::string ImportPlanText(const ImportPlan& plan) {
    // The error section appears only when there are errors; every other section prints its count
    // even at 0, and a change shows its old and new split or its old and new price, by its split
    // flag.
    std::string out = "가져올 곳: " + plan.sourceLabel + "\n";
    auto section = [&](const char* title, std::size_t n) {
        out += std::string(title) + ": " + std::to_string(n) + "\n";
    };
    if (!plan.errors.empty()) {
        section("오류 (아무것도 바꾸지 않습니다)", plan.errors.size());
        for (const std::string& e : plan.errors)
            out += "  " + e + "\n";
    }
    section("단가를 넣을 행", plan.changes.size());
    for (const PriceChange& c : plan.changes) {
        out += "  " + c.partCode + " " + std::to_string(c.seq) + " " + c.name + " | " + c.size + " | " +
               c.unit + ": ";
        out += c.split ? SplitText(c.oldSplit) + " → " + SplitText(c.newSplit)
                       : PriceText(c.oldPrice) + " → " + PriceText(c.newPrice);
        out += "  (" + c.where + ")\n";
    }
    section("단가가 그대로인 행", static_cast<std::size_t>(plan.unchanged));
    section("내역에 없는 행", plan.unmatched.size());
    for (const UnmatchedOffer& u : plan.unmatched)
        out += "  " + u.where + ": " + u.name + " | " + u.size + " | " + u.unit + "\n";
    section("충돌", plan.conflicts.size());
    for (const ImportConflict& c : plan.conflicts)
        out += "  " + c.where + ": " + c.text + "\n";
    section("단가 없이 남는 행", plan.unpriced.size());
    for (const UnpricedRow& u : plan.unpriced)
        out += "  " + u.partCode + " " + std::to_string(u.seq) + " " + u.name + " | " + u.size + " | " +
               u.unit + "\n";
    return out;
}

} // namespace zel
