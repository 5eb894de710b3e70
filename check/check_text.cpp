#include "check/check_text.h"

#include "base/num_text.h"
#include "base/text_trim.h"
#include "data/code_page.h"

#include <array>
#include <utility>

namespace zel {

namespace {

constexpr std::array<std::pair<std::string_view, const char*>, 29> kCaptions = {{
    {"F_SEQ", "순번"},        {"F_LVL", "레벨"},        {"F_NLVL", "다음레벨"},   {"F_DES", "공종명"},
    {"F_SIZE", "규격"},       {"F_QQTY", "수량"},       {"F_TQTY", "그룹수량"},   {"F_QUNIT", "단위"},
    {"F_PRIC", "단가"},       {"F_COST", "금액"},       {"F_BIGO", "비고"},       {"F_REMK", "표시"},
    {"F_CODE", "코드"},       {"F_3SW", "단가고정"},    {"F_MA0", "재료비단가"},  {"F_LA0", "노무비단가"},
    {"F_EQ0", "경비단가"},    {"F_MA", "재료비"},       {"F_LA", "노무비"},       {"F_EQ", "경비"},
    {"F_PART", "공사구분"},   {"CMN_AUTH", "수요기관"}, {"CMN_CDNO", "코드번호"}, {"CMN_DESC", "공사명"},
    {"CMN_IPMT", "입찰총액"}, {"CMN_MTNO", "관리번호"}, {"CMN_NAME", "담당자"},   {"CMN_TEL", "연락처"},
    {"CMN_TYPE", "공사종류"},
}};

} // namespace

std::string FieldCaption(std::string_view name) {
    for (const auto& [field, caption] : kCaptions)
        if (field == name) return std::string(caption) + "(" + std::string(name) + ")";
    return std::string(name);
}

std::string ShownValue(std::string_view stored, bool number) {
    if (number) return std::string(Trim(stored, TrimRule::BlanksAndNuls));
    return Cp949ToUtf8(TrimRight(stored, TrimRule::BlanksAndNuls));
}

std::string AmountText(double value) {
    const std::string text = FormatThousands(value);
    return text.empty() ? "0" : text;
}

} // namespace zel
