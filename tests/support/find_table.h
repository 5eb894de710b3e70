// A small table with the two texts the find command looks at, for the find tests (core and
// widgets): F_DES and F_SIZE, 40 bytes each, rows given in UTF-8.
#pragma once

#include "data/ZelTable.h"
#include "data/code_page.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zel::test {

// Creates dir/FIND.DBF with the rows (name, 규격) and returns it open, shared, in
// physical order.
inline std::unique_ptr<TZelTable> MakeFindTable(const std::filesystem::path& dir,
                                                const std::vector<std::pair<std::string, std::string>>& rows) {
    const std::string file = (dir / "FIND.DBF").string();
    auto t = std::make_unique<TZelTable>();
    t->CreateNew(file, ttSXFOX, 2);
    t->CreateField("F_DES", "C", 40, 0);
    t->CreateField("F_SIZE", "C", 40, 0);
    if (!t->CreateExec())
        throw std::runtime_error("cannot create " + file + ": " + t->LastError());
    if (!t->OpenTable(dir.string(), "FIND.DBF", "CDX"))
        throw std::runtime_error("cannot open " + file + ": " + t->LastError());
    {
        TableCommand command(*t);
        for (const auto& [des, size] : rows) {
            t->Append();
            t->SetString("F_DES", Utf8ToCp949(des));
            t->SetString("F_SIZE", Utf8ToCp949(size));
            t->Post();
        }
    }
    t->GoTop();
    return t;
}

} // namespace zel::test
