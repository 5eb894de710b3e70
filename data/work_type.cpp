/*
 * Maps CMN_TYPE text to WorkType and back. Parsing accepts only a trimmed "1" or "2". Code and
 * name treat every non-Single value as Composite.
 */
#include "data/work_type.h"

#include "base/text_trim.h"

namespace zel {

std::optional<WorkType> ParseWorkType(std::string_view cmnType) {
    const std::string_view bare = Trim(cmnType, TrimRule::Blanks);
    if (bare == "1") return WorkType::Single;
    if (bare == "2") return WorkType::Composite;
    return std::nullopt;
}

const char* WorkTypeCode(WorkType type) {
    return type == WorkType::Single ? "1" : "2";
}

const char* WorkTypeName(WorkType type) {
    return type == WorkType::Single ? "단일공사" : "복합공사";
}

} // namespace zel
