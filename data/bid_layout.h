// Which field layout a bill table has: the current one, the earlier one (which start-up converts),
// or something that is not a bill at all (refused before anything is written).
#pragma once

#include <string>

namespace zel {

class TZelTable;

enum class BidLayout {
    Current, // every field of kBidFields, of its type (further fields are tolerated)
    Old,     // every field of kBidFields except F_NLVL, F_MA, F_LA, F_EQ, lacking at least one of those
    Unknown, // anything else
};

// Classifies the open table. For Unknown, *problem (when given) says what is missing or of the
// wrong type, in UTF-8 (field names in upper case).
BidLayout ClassifyBidLayout(const TZelTable& table, std::string* problem = nullptr);

} // namespace zel
