// Parsing an expression over the bill's fields and evaluating it on a few records.
#include "data/bid_table.h"
#include "data/dbf_error.h"
#include "data/dbf_header.h"
#include "data/expression.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace zel;

namespace {

// Builds the field list from kBidFields, laying the fields end to end from offset 1 so the first
// byte of each record comes before any field; for example, widths 6 and 1 give offsets 1 and 7.
std::vector<DbfField> BillFields() {
    std::vector<DbfField> fields;
    int offset = 1;
    for (const BidFieldDef& def : kBidFields) {
        DbfField f;
        f.name = def.name;
        f.type = def.type;
        f.width = def.width;
        f.decimals = def.decimals;
        f.offset = offset;
        offset += def.width;
        fields.push_back(f);
    }
    return fields;
}

// A blank record, one of a bill row, and one of bytes that are not numbers.
std::vector<std::string> Records(const std::vector<DbfField>& fields) {
    // The last field's offset plus its width is the record length, because offsets only grow; with
    // the widths above that is 1 + 6 + 1 = 8.
    const std::size_t length = static_cast<std::size_t>(fields.back().offset + fields.back().width);
    std::string blank(length, ' ');
    std::string row = blank;
    // Replaces exactly text.size() bytes, so the record keep its length; the number texts are
    // padded on the left to sit right-aligned in their fields.
    auto put = [&](const char* name, const std::string& text) {
        for (const DbfField& f : fields)
            if (f.name == name) row.replace(static_cast<std::size_t>(f.offset), text.size(), text);
    };
    put("F_SEQ", "    12");
    put("F_LVL", "3");
    put("F_DES", "\xB0\xF8\xBB\xE7 \xC7\xD7\xB8\xF1");
    put("F_QQTY", "     1234.500");
    put("F_PRIC", "     -987654");
    put("F_REMK", "           *");
    put("F_PART", "U1");
    // Blank bytes, the bill row, and 0xFF bytes that no number or text field reads as digits.
    return {blank, row, std::string(length, '\xFF')};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the fields and records are built once per process rather than once per input.
    static const std::vector<DbfField> fields = BillFields();
    static const std::vector<std::string> records = Records(fields);
    // Only ExpressionError is caught; any other exception leaves the function and is reported by
    // the fuzzer.
    try {
        const Expression e =
            Expression::Parse(std::string_view(reinterpret_cast<const char*>(data), size), fields);
        for (const std::string& r : records) {
            // The evaluator is picked by the parsed result type, so each record goes through the
            // one call that matches the expression.
            switch (e.ResultType()) {
            case Expression::Type::Text:
                e.EvalText(r.data());
                break;
            case Expression::Type::Number:
                e.EvalNumber(r.data());
                break;
            case Expression::Type::Logical:
                e.EvalLogical(r.data());
                break;
            }
        }
    } catch (const ExpressionError&) {
    }
    return 0;
}
