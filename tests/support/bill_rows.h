// Small bills for the tests: one row type, written through the engine into a bill table whose 21
// fields are declared here, independently of the program's own declaration of the layout.
#pragma once

#include "data/bill_record.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zel {
class TZelTable;
}

namespace zel::test {

// The 21 fields of a bill, as (name, type, width, decimals).
struct FieldDecl {
    const char* name;
    const char* type;
    int width, decimals;
};
const std::vector<FieldDecl>& BillFields();

// One row of a test bill. Names, 규격, units and 비고 are UTF-8 (written as CP949); the other texts
// are written as given. A number left out stays blank, as in a newly appended record. Written as
// Row{"U1", 1, "3"}.Qty(2).Pric(10), or with designated initialisers.
struct Row {
    std::string part;
    std::optional<double> seq = {};
    std::string lvl = {};
    std::string nlvl = {};
    std::string des = {};
    std::string size = {};
    std::optional<double> qqty = {};
    std::optional<double> tqty = {};
    std::string unit = {};
    std::optional<double> pric = {};
    std::optional<double> cost = {};
    std::string bigo = {};
    std::string remk = {};
    std::string code = {};
    std::string sw3 = {};
    std::optional<double> ma0 = {}, la0 = {}, eq0 = {};
    std::optional<double> ma = {}, la = {}, eq = {};
    bool deleted = false; // marked as deleted once appended

    Row Nlvl(std::string v) const { return With(&Row::nlvl, std::move(v)); }
    Row Des(std::string v) const { return With(&Row::des, std::move(v)); }
    Row Size(std::string v) const { return With(&Row::size, std::move(v)); }
    Row Qty(double v) const { return With(&Row::qqty, v); }
    Row Tqty(double v) const { return With(&Row::tqty, v); }
    Row Unit(std::string v) const { return With(&Row::unit, std::move(v)); }
    Row Pric(double v) const { return With(&Row::pric, v); }
    Row Cost(double v) const { return With(&Row::cost, v); }
    Row Bigo(std::string v) const { return With(&Row::bigo, std::move(v)); }
    Row Remk(std::string v) const { return With(&Row::remk, std::move(v)); }
    Row Fixed() const { return With(&Row::sw3, std::string("*")); } // unit price fixed
    Row Ma0(double v) const { return With(&Row::ma0, v); }
    Row La0(double v) const { return With(&Row::la0, v); }
    Row Eq0(double v) const { return With(&Row::eq0, v); }
    Row Ma(double v) const { return With(&Row::ma, v); }
    Row La(double v) const { return With(&Row::la, v); }
    Row Eq(double v) const { return With(&Row::eq, v); }
    Row Deleted(bool v = true) const { return With(&Row::deleted, v); }
    // Every number not given as 0, as the bill of a procuring body holds them.
    Row MissingNumbersAsZero() const;

    // The record as it goes into the table.
    BillRecord Record() const;

private:
    template <class T, class V> Row With(T Row::*member, V&& v) const {
        Row r = *this;
        r.*member = std::forward<V>(v);
        return r;
    }
};

// Creates the empty bill table `file` (any name) through the engine. Throws when it cannot.
void CreateBill(const std::filesystem::path& file);

// Appends the rows to the open table in order (row i becomes the next record) and marks the
// deleted ones.
void AppendRows(TZelTable& table, const std::vector<Row>& rows);

// Creates the bill `file` with these rows and closes it: no index, records in the order given.
void WriteBill(const std::filesystem::path& file, const std::vector<Row>& rows);

} // namespace zel::test
