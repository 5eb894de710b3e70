// The bill as the spreadsheet export lays it out: every bill row of every part in index order, and
// the parts with their totals. Texts are UTF-8 here (the sheet's), read once from the CP949 fields.
#pragma once

#include "data/work_type.h"

#include <string>
#include <vector>

namespace zel {

class TZelTable;

struct BillSheetRow {
    long recNo = 0;
    std::string partCode; // F_PART without blanks ("U1", "U")
    long seq = 0;         // F_SEQ
    std::string level;    // F_LVL without blanks
    std::string partName; // the name of the part (its summary row's F_DES); "" in single works
    std::string name;     // F_DES without the blanks around it
    std::string size;     // F_SIZE, likewise
    std::string unit;     // F_QUNIT, likewise
    std::string remark;   // F_BIGO, likewise
    double qty = 0;
    double materialPrice = 0, labourPrice = 0, expensePrice = 0, unitPrice = 0; // F_MA0 F_LA0 F_EQ0 F_PRIC
    double materialAmount = 0, labourAmount = 0, expenseAmount = 0, amount = 0; // F_MA F_LA F_EQ F_COST
    bool fixedPrice = false;                                                    // F_3SW "*"
    bool group = false;                                                         // F_LVL lower than F_NLVL
    int kind = 0;                                                               // RowKind
};

struct BillSheetPart {
    std::string partCode; // "T1" (composite works); "U" in single works
    std::string name;     // UTF-8
    double material = 0, labour = 0, expense = 0, amount = 0;
};

struct BillSheet {
    WorkType workType = WorkType::Composite;
    std::vector<BillSheetRow> rows;   // the bill rows (F_PART "U..."), in index order
    std::vector<BillSheetPart> parts; // composite works: the summary rows; single works: the one part
    long double total = 0;            // the sum of the parts' amounts
};

// Reads the whole bill in index order (F_PART + F_SEQ), whatever filter the table has; the table
// gets back its filter, order and row afterwards. In single works the one part's totals are the
// sums over the rows at the level of its first row, as the calculation forms them.
BillSheet ReadBillSheet(TZelTable& table, WorkType workType);

} // namespace zel
