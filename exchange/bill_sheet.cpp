/*
 * Reads the whole bill into a BillSheet for export. TablePlace saves the table's filter, order and
 * record, and restores them when the reader returns or throws. The walk runs over order 1 with no
 * filter. In composite works, summary rows "T…" become parts and lend their names to bill rows
 * "U…" with the same suffix. In single works the one part is summed from the rows at the first
 * row's level. Rows of any other F_PART are skipped.
 */
#include "exchange/bill_sheet.h"

#include "base/text_trim.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "data/code_page.h"

#include <map>

namespace zel {

namespace {

// The raw string is kept in a local so the trimmed view stays valid while CP949 is converted to
// UTF-8.
std::string Text(const TZelTable& t, FieldId f) {
    const std::string raw = t.GetString(f);
    return Cp949ToUtf8(Trim(raw, TrimRule::Blanks));
}

// Trimmed but not converted: part, level and switch codes are compared with ASCII literals.
std::string Code(const TZelTable& t, FieldId f) {
    return std::string(Trim(t.GetString(f), TrimRule::Blanks));
}

// Puts the table back as the reader found it, also when reading fails.
class TablePlace {
public:
    explicit TablePlace(TZelTable& t)
        : t_(t), filter_(t.QueryExpression()), order_(t.Order()), rec_(t.RecNo()) {}
    // The order is restored before the filter and the record, so Go lands within the caller's own
    // view. Errors are swallowed because this destructor also runs during unwinding, where a
    // second exception would terminate.
    ~TablePlace() {
        try {
            t_.SetOrder(order_);
            t_.Query(filter_);
            t_.Go(rec_);
        } catch (...) {
        }
    }
    TablePlace(const TablePlace&) = delete;
    TablePlace& operator=(const TablePlace&) = delete;

private:
    TZelTable& t_;
    std::string filter_;
    int order_;
    long rec_;
};

} // namespace

BillSheet ReadBillSheet(TZelTable& table, WorkType workType) {
    TablePlace place(table);
    // Clearing the filter makes every row visible, whatever the caller was looking at.
    table.Query("");
    table.SetOrder(1);

    const FieldId fPart = table.FieldHandle("F_PART"), fSeq = table.FieldHandle("F_SEQ"),
                  fLvl = table.FieldHandle("F_LVL"), fNlvl = table.FieldHandle("F_NLVL"),
                  fDes = table.FieldHandle("F_DES"), fSize = table.FieldHandle("F_SIZE"),
                  fQty = table.FieldHandle("F_QQTY"), fUnit = table.FieldHandle("F_QUNIT"),
                  fPric = table.FieldHandle("F_PRIC"), fCost = table.FieldHandle("F_COST"),
                  fBigo = table.FieldHandle("F_BIGO"), f3sw = table.FieldHandle("F_3SW"),
                  fMa0 = table.FieldHandle("F_MA0"), fLa0 = table.FieldHandle("F_LA0"),
                  fEq0 = table.FieldHandle("F_EQ0"), fMa = table.FieldHandle("F_MA"),
                  fLa = table.FieldHandle("F_LA"), fEq = table.FieldHandle("F_EQ");

    BillSheet sheet;
    sheet.workType = workType;
    std::map<std::string, std::string> partNames; // part character -> name
    std::string topLevel;
    bool firstBillRow = true;
    BillSheetPart single{"U", "", 0, 0, 0, 0};
    sheet.rows.reserve(static_cast<std::size_t>(table.Count()));

    // In F_PART order "T" sorts before "U", so each summary row is read before the bill rows of
    // its part and its name is already in partNames.
    for (table.GoTop(); !table.Eof(); table.Skip()) {
        const std::string part = Code(table, fPart);
        if (part.empty()) continue;
        if (part[0] == 'T') {
            if (workType == WorkType::Single) continue;
            BillSheetPart p;
            p.partCode = part;
            p.name = Text(table, fDes);
            p.material = table.GetDouble(fMa);
            p.labour = table.GetDouble(fLa);
            p.expense = table.GetDouble(fEq);
            p.amount = table.GetDouble(fCost);
            // Keyed by the code without its letter: "T1" stores "1", which "U1".substr(1) later
            // finds.
            partNames[part.substr(1)] = p.name;
            sheet.total += p.amount;
            sheet.parts.push_back(std::move(p));
            continue;
        }
        if (part[0] != 'U') continue;
        BillSheetRow r;
        r.recNo = table.RecNo();
        r.partCode = part;
        // F_SEQ is read as a double and truncated to long.
        r.seq = static_cast<long>(table.GetDouble(fSeq));
        r.level = Code(table, fLvl);
        const std::string nlvl = Code(table, fNlvl);
        if (workType == WorkType::Composite) {
            auto it = partNames.find(part.substr(1));
            if (it != partNames.end()) r.partName = it->second;
        }
        r.name = Text(table, fDes);
        r.size = Text(table, fSize);
        r.unit = Text(table, fUnit);
        r.remark = Text(table, fBigo);
        r.qty = table.GetDouble(fQty);
        r.materialPrice = table.GetDouble(fMa0);
        r.labourPrice = table.GetDouble(fLa0);
        r.expensePrice = table.GetDouble(fEq0);
        r.unitPrice = table.GetDouble(fPric);
        r.materialAmount = table.GetDouble(fMa);
        r.labourAmount = table.GetDouble(fLa);
        r.expenseAmount = table.GetDouble(fEq);
        r.amount = table.GetDouble(fCost);
        const std::string sw3 = Code(table, f3sw);
        r.fixedPrice = sw3 == "*";
        // The kind comes from level, next level, switch and quantity; group is true only for the
        // two group kinds.
        r.kind = RowKindOf(r.level, nlvl, sw3, r.qty);
        r.group = r.kind == kKindGroup || r.kind == kKindFixedGroup;
        if (workType == WorkType::Single) {
            // Only rows at the first bill row's level are summed. With levels "1", "2", "1", the
            // first and third rows make the part's totals, and the nested row is not counted
            // twice.
            if (firstBillRow) topLevel = r.level;
            if (r.level == topLevel) {
                single.material += r.materialAmount;
                single.labour += r.labourAmount;
                single.expense += r.expenseAmount;
                single.amount += r.amount;
            }
        }
        firstBillRow = false;
        sheet.rows.push_back(std::move(r));
    }
    // Single works get one part, code "U" with an empty name, and its amount is the sheet total.
    if (workType == WorkType::Single) {
        sheet.total = single.amount;
        sheet.parts.push_back(std::move(single));
    }
    return sheet;
}

} // namespace zel
