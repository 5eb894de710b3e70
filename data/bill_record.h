// One record of the bill as it is written into BID.DBF, for the code that makes bills (the sample
// bids and the tests): the value of every field, and the routine that appends it.
#pragma once

#include <optional>
#include <string>

namespace zel {

class TZelTable;

// Texts are CP949 bytes, numbers as they go into their fields. A field without a value (an empty
// text, a number not given) stays blank, as in a newly appended record.
struct BillRecord {
    std::string part;                                   // F_PART
    std::optional<double> seq = {};                     // F_SEQ
    std::string lvl = {};                               // F_LVL
    std::string nlvl = {};                              // F_NLVL
    std::string des = {};                               // F_DES
    std::string size = {};                              // F_SIZE
    std::optional<double> qqty = {};                    // F_QQTY
    std::optional<double> tqty = {};                    // F_TQTY
    std::string unit = {};                              // F_QUNIT
    std::optional<double> pric = {};                    // F_PRIC
    std::optional<double> cost = {};                    // F_COST
    std::string bigo = {};                              // F_BIGO
    std::string remk = {};                              // F_REMK
    std::string code = {};                              // F_CODE
    std::string sw3 = {};                               // F_3SW
    std::optional<double> ma0 = {}, la0 = {}, eq0 = {}; // F_MA0, F_LA0, F_EQ0
    std::optional<double> ma = {}, la = {}, eq = {};    // F_MA, F_LA, F_EQ
};

// Appends the record to the open bill and posts it; the new record is the current one. A bill of
// the earlier layout takes only records that leave its missing fields without a value. Raises as
// the table's Set* do (a number too wide for its field).
void AppendBillRecord(TZelTable& bill, const BillRecord& record);

} // namespace zel
