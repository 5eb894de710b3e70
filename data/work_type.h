// The work type of a bid, CMN_TYPE of its BID.MEM: single works (one part, the rows "U", no overall
// summary) or composite works (parts "U1", "U2", ... each with its summary row "T1", "T2", ...).
// Start-up reads it once from the file; everything after it decides on this value, so every rule
// that depends on the work type (which rows form a part, which views and reports exist, how the
// bill is totalled) agrees on one reading. The digit is only written back to BID.MEM and the
// Korean names only shown.
#pragma once

#include <optional>
#include <string_view>

namespace zel {

enum class WorkType {
    Single,    // "1" 단일공사
    Composite, // "2" 복합공사
};

// The work type of a CMN_TYPE text: "1" or "2", blanks around the digit ignored. Any other text
// (empty, "3", "12", ...) is none: a bid of unknown type is not opened (the rows of its parts
// cannot be told apart), never guessed as one or the other.
std::optional<WorkType> ParseWorkType(std::string_view cmnType);

// The CMN_TYPE text of a work type: "1" or "2".
const char* WorkTypeCode(WorkType type);

// The Korean name (UTF-8): "단일공사" or "복합공사".
const char* WorkTypeName(WorkType type);

} // namespace zel
