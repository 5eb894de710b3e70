/*
 * Builds small bill tables for tests through the table engine. BillFields holds the 21-field
 * layout, CreateBill creates an empty table from it, and WriteBill reopens that table exclusively
 * and appends each Row through AppendRows. Row::Record converts des, size, unit and bigo from
 * UTF-8 to CP949 and copies every other field unchanged.
 */
#include "tests/support/bill_rows.h"

#include "data/ZelTable.h"
#include "data/code_page.h"

#include <stdexcept>

namespace zel::test {

namespace {

// Empty text is returned as it is, without going through the conversion.
std::string Cp949(const std::string& utf8) {
    return utf8.empty() ? utf8 : Utf8ToCp949(utf8);
}

} // namespace

const std::vector<FieldDecl>& BillFields() {
    // Built once on the first call; callers keep a reference, so the vector must outlive them.
    static const std::vector<FieldDecl> fields = {
        {"F_SEQ", "N", 6, 0},   {"F_LVL", "C", 1, 0},   {"F_NLVL", "C", 1, 0},  {"F_DES", "C", 40, 0},
        {"F_SIZE", "C", 40, 0}, {"F_QQTY", "N", 14, 3}, {"F_TQTY", "N", 14, 3}, {"F_QUNIT", "C", 6, 0},
        {"F_PRIC", "N", 12, 0}, {"F_COST", "N", 12, 0}, {"F_BIGO", "C", 8, 0},  {"F_REMK", "C", 12, 0},
        {"F_CODE", "C", 12, 0}, {"F_3SW", "C", 1, 0},   {"F_MA0", "N", 12, 0},  {"F_LA0", "N", 12, 0},
        {"F_EQ0", "N", 12, 0},  {"F_MA", "N", 12, 0},   {"F_LA", "N", 12, 0},   {"F_EQ", "N", 12, 0},
        {"F_PART", "C", 2, 0},
    };
    return fields;
}

Row Row::MissingNumbersAsZero() const {
    Row r = *this;
    // Walks pointers to the eleven numeric fields and fills only the unset ones, so a row with
    // qqty 2 and no pric keeps 2 and gets pric 0.
    for (std::optional<double>* n :
         {&r.seq, &r.qqty, &r.tqty, &r.pric, &r.cost, &r.ma0, &r.la0, &r.eq0, &r.ma, &r.la, &r.eq})
        if (!*n) *n = 0;
    return r;
}

BillRecord Row::Record() const {
    BillRecord r;
    r.part = part;
    r.seq = seq;
    r.lvl = lvl;
    r.nlvl = nlvl;
    r.des = Cp949(des);
    r.size = Cp949(size);
    r.qqty = qqty;
    r.tqty = tqty;
    r.unit = Cp949(unit);
    r.pric = pric;
    r.cost = cost;
    r.bigo = Cp949(bigo);
    // remk, code and sw3 go in as given, without the CP949 conversion.
    r.remk = remk;
    r.code = code;
    r.sw3 = sw3;
    r.ma0 = ma0;
    r.la0 = la0;
    r.eq0 = eq0;
    r.ma = ma;
    r.la = la;
    r.eq = eq;
    return r;
}

void CreateBill(const std::filesystem::path& file) {
    TZelTable t;
    // The field count is given before the fields are declared and comes from the same list, so it
    // always matches the 21 CreateField calls.
    t.CreateNew(file.string(), ttSXFOX, static_cast<int>(BillFields().size()));
    for (const FieldDecl& f : BillFields())
        t.CreateField(f.name, f.type, f.width, f.decimals);
    // CreateExec runs only after every field is declared; on failure the engine's own error text
    // goes into the exception.
    if (!t.CreateExec()) throw std::runtime_error("cannot create " + file.string() + ": " + t.LastError());
}

void AppendRows(TZelTable& table, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        AppendBillRecord(table, r.Record());
        // Delete follows its Append directly, so it marks the record just appended.
        if (r.deleted) table.Delete();
    }
}

void WriteBill(const std::filesystem::path& file, const std::vector<Row>& rows) {
    CreateBill(file);
    TZelTable t;
    // Reopens the table that CreateBill just created, using its directory and file name.
    if (!t.OpenTableExclusive(file.parent_path().string(), file.filename().string(), "CDX"))
        throw std::runtime_error("cannot open " + file.string());
    AppendRows(t, rows);
    t.Close();
}

} // namespace zel::test
