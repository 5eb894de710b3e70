// Which field layout a bill table has: the current one, the earlier one (which start-up converts),
// or something that is not a bill at all (refused before anything is written).
#pragma once

#include "data/dbf_header.h"

#include <string>
#include <vector>

namespace zel {

class TZelTable;

enum class BidLayout {
    Current, // every field of kBidFields, of its type, width and decimals (further fields are tolerated)
    Old,     // every field of kBidFields except F_NLVL, F_MA, F_LA, F_EQ, lacking at least one of those;
             // none wider or with more decimals than the layout's (the conversion copies them into it)
    Unknown, // anything else
};

// Classifies a table by its fields. For Unknown, *problem (when given) says what is missing or of
// the wrong type or size, in UTF-8 (field names in upper case).
BidLayout ClassifyBidLayout(const std::vector<DbfField>& fields, std::string* problem = nullptr);
// The same for an open table.
BidLayout ClassifyBidLayout(const TZelTable& table, std::string* problem = nullptr);

// The layout of the table file at path, from its header alone (the records are not read, nothing is
// locked or written). Throws TableError naming the file when it cannot be read or its header is
// damaged.
BidLayout ReadBidLayout(const std::string& path, std::string* problem = nullptr);

} // namespace zel
