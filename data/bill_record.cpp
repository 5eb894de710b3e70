#include "data/bill_record.h"

#include "data/ZelTable.h"

namespace zel {

namespace {

void SetText(TZelTable& bill, const char* field, const std::string& value) {
    if (!value.empty()) bill.SetString(field, value);
}

void SetNumber(TZelTable& bill, const char* field, const std::optional<double>& value) {
    if (value) bill.SetDouble(field, *value);
}

} // namespace

void AppendBillRecord(TZelTable& bill, const BillRecord& r) {
    bill.Append();
    SetNumber(bill, "F_SEQ", r.seq);
    SetText(bill, "F_LVL", r.lvl);
    SetText(bill, "F_NLVL", r.nlvl);
    SetText(bill, "F_DES", r.des);
    SetText(bill, "F_SIZE", r.size);
    SetNumber(bill, "F_QQTY", r.qqty);
    SetNumber(bill, "F_TQTY", r.tqty);
    SetText(bill, "F_QUNIT", r.unit);
    SetNumber(bill, "F_PRIC", r.pric);
    SetNumber(bill, "F_COST", r.cost);
    SetText(bill, "F_BIGO", r.bigo);
    SetText(bill, "F_REMK", r.remk);
    SetText(bill, "F_CODE", r.code);
    SetText(bill, "F_3SW", r.sw3);
    SetNumber(bill, "F_MA0", r.ma0);
    SetNumber(bill, "F_LA0", r.la0);
    SetNumber(bill, "F_EQ0", r.eq0);
    SetNumber(bill, "F_MA", r.ma);
    SetNumber(bill, "F_LA", r.la);
    SetNumber(bill, "F_EQ", r.eq);
    SetText(bill, "F_PART", r.part);
    bill.Post();
}

} // namespace zel
