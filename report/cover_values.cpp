#include "report/cover_values.h"

#include "base/num_text.h"
#include "data/code_page.h"
#include "data/mem_file.h"
#include "report/korean_amount.h"

#include <stdexcept>

namespace zel {

namespace {

std::string MemText(const std::string& file, const char* name) {
    return Cp949ToUtf8(VarToTrimStr(ReadMemVar(file, name)));
}

} // namespace

CoverValues ReadCoverValues(const std::string& dataDir) {
    const std::string file = dataDir + "/BID.MEM";
    CoverValues v;
    v.title = MemText(file, "CMN_DESC");
    const std::string amountText = VarToTrimStr(ReadMemVar(file, "CMN_IPMT"));
    long double amount = 0;
    try {
        amount = TextToNum(amountText);
    } catch (const std::invalid_argument&) {
        amount = 0; // a sign or point without a digit: no amount
    }
    v.labels = {"관  리    번  호 :", "시설공사코드번호 :", "입  찰    금  액 :", "",
                "회     사     명 :", "대     표     자 :"};
    // The amount's won sign: the byte 0x5C of the Korean code page, which Korean fonts show as ₩.
    v.values = {MemText(file, "CMN_MTNO"),
                MemText(file, "CMN_CDNO"),
                AmountToKoreanWords(amount) + " 원정",
                "(" + FormatThousands(amount) + " ₩)",
                MemText(file, "CMN_COMP"),
                MemText(file, "CMN_CONA")};
    return v;
}

} // namespace zel
