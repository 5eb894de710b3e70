/*
 * Runs the check before submission on an open bill and collects all findings in one list. Findings
 * come from three sources: the comparison with the original, CheckRows' checks of the bill's own
 * rows, and CheckAmountsCalculated. The list is then stably sorted so bid-wide findings come first
 * and the rest follow by part and F_SEQ. BillFields looks up the bill's fields once for each check
 * that reads rows. RecordOfFinding maps a finding back to a record of an open table, falling back
 * to the nearest row of the same part.
 */
#include "check/submission_check.h"

#include "base/general_float.h"
#include "base/text_trim.h"
#include "bill/amount_check.h"
#include "bill/row_kind.h"
#include "check/check_text.h"
#include "check/original_comparison.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/dbf_number.h"
#include "data/dbf_table.h"
#include "data/mem_file.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zel {

namespace {

// The first four entries of kMoneyFields; CheckRows relies on this prefix when it looks at
// values[0..3].
constexpr const char* kPriceFields[] = {"F_PRIC", "F_MA0", "F_LA0", "F_EQ0"};
constexpr const char* kMoneyFields[] = {"F_PRIC", "F_MA0", "F_LA0", "F_EQ0",
                                        "F_COST", "F_MA",  "F_LA",  "F_EQ"};

std::string_view Slice(std::string_view record, const DbfField& f) {
    return record.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

double NumberOf(std::string_view bytes) {
    double v = 0;
    return ParseFieldNumber(bytes, v) ? v : 0;
}

// The fields of the bill the checks of its own rows read.
struct BillFields {
    // Holds references into t's field list, so a BillFields must not outlive the table.
    explicit BillFields(const DbfTable& t)
        : part(t.FieldAt("F_PART")), seq(t.FieldAt("F_SEQ")), lvl(t.FieldAt("F_LVL")),
          nlvl(t.FieldAt("F_NLVL")), sw3(t.FieldAt("F_3SW")), qqty(t.FieldAt("F_QQTY")),
          des(t.FieldAt("F_DES")) {
        for (const char* name : kMoneyFields)
            money.push_back(&t.FieldAt(name));
    }
    std::string PartOf(std::string_view r) const {
        return std::string(TrimRight(Slice(r, part), TrimRule::BlanksAndNuls));
    }
    // F_SEQ rounded to the nearest whole number, the same way the row comparison forms its keys.
    long SeqOf(std::string_view r) const { return static_cast<long>(std::llround(NumberOf(Slice(r, seq)))); }

    const DbfField &part, &seq, &lvl, &nlvl, &sw3, &qqty, &des;
    std::vector<const DbfField*> money; // in the order of kMoneyFields; the first four are the unit prices
};

// Item rows without a price, and negative unit prices or amounts.
void CheckRows(const DbfTable& bill, std::vector<Finding>& findings) {
    const BillFields f(bill);
    for (long rec = 1; rec <= bill.RecCount(); ++rec) {
        const std::string_view r = bill.RecordBytes(rec);
        // Deleted records are skipped.
        if (r[0] == '*') continue;
        const std::string part = f.PartOf(r);
        const long seq = f.SeqOf(r);
        // Unreadable numbers count as 0.
        double values[std::size(kMoneyFields)];
        for (std::size_t i = 0; i < std::size(kMoneyFields); ++i)
            values[i] = NumberOf(Slice(r, *f.money[i]));
        // A missing price needs every condition at once: part code starting with 'U', a priced row
        // kind, F_3SW not "*", and all four unit prices 0; a "*" in F_3SW exempts the row.
        if (!part.empty() && part[0] == 'U' &&
            RowKindOf(Slice(r, f.lvl), Slice(r, f.nlvl), Slice(r, f.sw3), NumberOf(Slice(r, f.qqty))) ==
                kKindPriced &&
            Trim(Slice(r, f.sw3), TrimRule::Blanks) != "*" &&
            std::all_of(values, values + std::size(kPriceFields), [](double v) { return v == 0; }))
            findings.push_back(
                {FindingLevel::Error, part, seq, rec, "F_PRIC",
                 "단가가 입력되지 않았습니다: \"" + ShownValue(Slice(r, f.des), false) + "\""});
        // first is the earliest negative field in kMoneyFields order and becomes the finding's
        // field.
        std::string negative, first;
        for (std::size_t i = 0; i < std::size(kMoneyFields); ++i) {
            // Written as !(v < 0), so a NaN is not taken as negative.
            if (!(values[i] < 0)) continue;
            if (first.empty()) first = kMoneyFields[i];
            negative +=
                (negative.empty() ? "" : ", ") + FieldCaption(kMoneyFields[i]) + " " + AmountText(values[i]);
        }
        if (!negative.empty())
            findings.push_back(
                {FindingLevel::Warning, part, seq, rec, first, "음수인 단가나 금액이 있습니다: " + negative});
    }
}

// Unit prices and amounts that are not what a calculation gives now, and the total of BID.MEM.
void CheckAmountsCalculated(const BidSession& session, std::vector<Finding>& findings) {
    const AmountCheck check = CheckAmounts(session);
    const DbfTable& bill = *session.table->Engine();
    const BillFields f(bill);
    // A part whose calculation failed gives a finding with seq 0 and record 0, about the whole
    // part; the part code gets a 'U' prefix.
    for (const std::string& part : check.failedParts)
        findings.push_back(
            {FindingLevel::Error, "U" + part, 0, 0, "",
             "이 공사의 금액을 계산할 수 없습니다(계산 중 오류가 납니다). 내역서계산으로 확인하십시오."});
    // The stale amounts are taken in runs of equal recNo: the inner loop advances i over one run
    // and merges its fields into one finding, so only adjacent entries of one record share a
    // finding.
    for (std::size_t i = 0; i < check.staleAmounts.size();) {
        const long rec = check.staleAmounts[i].recNo;
        std::string fields;
        const char* first = check.staleAmounts[i].field;
        for (; i < check.staleAmounts.size() && check.staleAmounts[i].recNo == rec; ++i) {
            const StaleAmount& s = check.staleAmounts[i];
            fields += (fields.empty() ? "" : ", ") + FieldCaption(s.field) + " " + AmountText(s.stored) +
                      "(계산 " + AmountText(s.calculated) + ")";
        }
        const std::string_view r = bill.RecordBytes(rec);
        findings.push_back(
            {FindingLevel::Error, f.PartOf(r), f.SeqOf(r), rec, first, "계산한 금액과 다릅니다: " + fields});
    }
    // The stored total is reported only when every part calculated.
    if (check.totalDiffers && check.failedParts.empty()) {
        const std::string stored = ReadMemVar(session.PathOf("BID.MEM"), "CMN_IPMT");
        std::string shown = stored;
        // If CMN_IPMT does not parse as a number, the stored text is shown as it is.
        try {
            shown = AmountText(ParseGeneralFloat(stored));
        } catch (const std::invalid_argument&) {
        }
        findings.push_back({FindingLevel::Error, "", 0, 0, "CMN_IPMT",
                            "BID.MEM의 " + FieldCaption("CMN_IPMT") + " \"" + shown +
                                "\"이(가) 내역서의 총액 " +
                                AmountText(static_cast<double>(check.calculatedTotal)) + "과(와) 다릅니다."});
    }
}

} // namespace

const char* FindingLevelText(FindingLevel level) {
    return level == FindingLevel::Error ? "오류" : "경고";
}

std::vector<Finding> CheckBeforeSubmission(const BidSession& session) {
    // Throws std::logic_error when no bill is open, so callers must open the bill first.
    if (!session.table || !session.table->Active()) throw std::logic_error("no bill is open");
    const DbfTable& bill = *session.table->Engine();
    std::vector<Finding> findings;
    CompareWithOriginal(session.dataDir, bill, findings);
    CheckRows(bill, findings);
    CheckAmountsCalculated(session, findings);
    // The bid's own first, then by row; the checks of one row stay in the order they were made.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        if (a.part.empty() != b.part.empty()) return a.part.empty();
        if (a.part != b.part) return a.part < b.part;
        return a.seq < b.seq;
    });
    return findings;
}

bool HasErrors(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.level == FindingLevel::Error; });
}

long RecordOfFinding(const TZelTable& table, const Finding& finding) {
    const DbfTable* bill = table.Engine();
    // Bid-wide findings and a closed table give 0.
    if (finding.part.empty() || !bill) return 0;
    const BillFields f(*bill);
    // A record holds the finding's part when it is not deleted and its trimmed part code matches.
    auto holds = [&](std::string_view r) { return r[0] != '*' && f.PartOf(r) == finding.part; };
    // The stored record is trusted only while it still holds the same part and F_SEQ.
    if (finding.recNo > 0 && finding.recNo <= bill->RecCount()) {
        const std::string_view r = bill->RecordBytes(finding.recNo);
        if (holds(r) && f.SeqOf(r) == finding.seq) return finding.recNo;
    }
    // The first row of the part at or after the finding's place, else the last one before it.
    long after = 0, before = 0, afterSeq = 0, beforeSeq = 0;
    for (long rec = 1; rec <= bill->RecCount(); ++rec) {
        const std::string_view r = bill->RecordBytes(rec);
        if (!holds(r)) continue;
        const long seq = f.SeqOf(r);
        // Keeps the lowest F_SEQ at or above the finding's and the highest below it; a whole-part
        // finding (seq 0) therefore lands on the part's lowest-numbered row.
        if (seq >= finding.seq) {
            if (!after || seq < afterSeq) after = rec, afterSeq = seq;
        } else if (!before || seq > beforeSeq) {
            before = rec, beforeSeq = seq;
        }
    }
    return after ? after : before;
}

} // namespace zel
