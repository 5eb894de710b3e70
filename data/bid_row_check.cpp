#include "data/bid_row_check.h"

#include "data/ZelTable.h"
#include "data/bid_levels.h"
#include "data/code_page.h"
#include "data/dbf_table.h"

namespace zel {

std::string FindRowOfNoPart(TZelTable& table) {
    const FieldId part = table.FieldHandle("F_PART");
    const std::size_t offset = static_cast<std::size_t>(table.Engine()->FieldAt(part).offset);
    // Mostly every row has its part: found reading the rows as stored; a row without one is then
    // looked for in the order of the walk, so the message names the first one there.
    if (EveryStoredRowPasses(table, [&](long, std::string_view record) {
            return record[offset] == 'T' || record[offset] == 'U';
        }))
        return {};
    for (table.GoTop(); !table.Eof(); table.Skip(1)) {
        const std::string v = table.GetString(part);
        if (!v.empty() && (v[0] == 'T' || v[0] == 'U')) continue;
        const std::string shown =
            v.find_first_not_of(' ') == std::string::npos ? "(공백)" : "\"" + Cp949ToUtf8(v) + "\"";
        return table.Path() + "\n" + std::to_string(table.RecNo()) + "번째 레코드(F_SEQ " +
               std::to_string(table.GetInteger("F_SEQ")) + ")의 F_PART 값 " + shown +
               "이(가) T(총괄집계)나 U(내역)로 시작하지 않습니다. 이 행은 어느 화면에도 보이지 않고 "
               "총액에서도 "
               "빠지므로 시작하지 않습니다.";
    }
    return {};
}

} // namespace zel
