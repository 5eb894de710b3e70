#include "data/bid_table.h"

#include "data/ZelTable.h"
#include "data/file_routines.h"

namespace zel {

bool CreateBidTable(const std::string& dir, const std::string& name, int tableType) {
    const std::string path = dir + "/" + name + ".DBF";
    if (!ResolvePathNoCase(path).empty())
        return true;
    TZelTable table;
    table.CreateNew(path, tableType, static_cast<int>(kBidFields.size()));
    for (const BidFieldDef& f : kBidFields)
        table.CreateField(f.name, std::string(1, f.type), f.width, f.decimals);
    return table.CreateExec();
}

} // namespace zel
