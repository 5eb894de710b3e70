// Opening and walking a table: the header checks, the record check, every field read in both
// orders, the bill's key built and a filter set, as the program and zelbid-cli dump do.
#include "data/dbf_error.h"
#include "data/dbf_table.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <cstddef>
#include <cstdint>

using namespace zel;

namespace {

void Walk(DbfTable& t) {
    for (t.GoTop(); !t.Eof(); t.Skip(1))
        for (const DbfField& f : t.Fields()) {
            t.GetString(f.name);
            if (f.type == 'N' || f.type == 'F') t.GetDouble(f.name);
        }
    for (t.GoBottom(); !t.Bof(); t.Skip(-1))
        t.OrderRecNo();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratch(data, size, ".DBF");
    try {
        DbfTable t(path, DbfOpenMode::ReadOnly, 2, false);
        Walk(t);
        if (t.FieldIndex("F_PART") >= 0 && t.FieldIndex("F_SEQ") >= 0) {
            try {
                t.IndexTag("F_PS", "F_PART + str(F_Seq,6)");
                t.SetOrder(1);
                t.Query("SubStr(F_PART,1,1)=\"T\"");
                Walk(t);
                t.Seek("U1");
            } catch (const ExpressionError&) {
            }
        }
    } catch (const TableError&) {
    }
    return 0;
}
