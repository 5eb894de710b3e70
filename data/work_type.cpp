#include "data/work_type.h"

namespace zel {

std::optional<WorkType> ParseWorkType(std::string_view cmnType) {
    const std::size_t b = cmnType.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::nullopt;
    const std::string_view bare = cmnType.substr(b, cmnType.find_last_not_of(' ') - b + 1);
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
