#include "project/project_info.h"

#include "base/general_float.h"
#include "base/message.h"
#include "base/num_text.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace zel {

namespace {

double TotalOf(const std::string& text) {
    try {
        const double value = ParseGeneralFloat(text);
        return std::isfinite(value) ? value : 0;
    } catch (const std::invalid_argument&) {
        return 0;
    }
}

// dataDir's BID.MEM read whole, or nothing after a message saying what was not done and why.
std::optional<std::vector<MemVar>> ReadWholeOrSay(const std::string& dataDir, const char* notDone) {
    try {
        return ReadBidMem(dataDir);
    } catch (const MemFileError& e) {
        ShowMessage(MsgKind::Error, e.Path() + "\n" + "정보 화일(BID.MEM)을 읽을 수 없어 " + notDone + ": " +
                                        e.Reason() + ".");
        return std::nullopt;
    }
}

} // namespace

bool ProjectInfoFileUsable(const std::string& dataDir) {
    return ReadWholeOrSay(dataDir, "공사정보를 열지 않습니다").has_value();
}

ProjectInfo ReadProjectInfo(const std::string& memPath) {
    auto read = [&](const char* var) { return VarToTrimStr(ReadMemVar(memPath, var)); };
    ProjectInfo info;
    info.desc = read("CMN_DESC");
    info.mtno = read("CMN_MTNO");
    info.cdno = read("CMN_CDNO");
    info.comp = read("CMN_COMP");
    info.cona = read("CMN_CONA");
    info.auth = read("CMN_AUTH");
    info.name = read("CMN_NAME");
    info.tel = read("CMN_TEL");
    info.total = TotalOf(read("CMN_IPMT"));
    return info;
}

MemValues BuildProjectInfoValues(const ProjectInfo& info, WorkType workType) {
    return MemValues{
        info.auth,                     // CMN_AUTH
        info.cdno,                     // CMN_CDNO
        info.comp,                     // CMN_COMP
        info.cona,                     // CMN_CONA
        info.desc,                     // CMN_DESC
        GeneralFloatText(info.total),  // CMN_IPMT
        "0",                           // CMN_MAXD
        "0",                           // CMN_MRG
        info.mtno,                     // CMN_MTNO
        info.name,                     // CMN_NAME
        "0",                           // CMN_PRT
        info.tel,                      // CMN_TEL
        "0",                           // CMN_TOP
        WorkTypeCode(workType),        // CMN_TYPE
        std::string(),                 // CMN_WRIT
    };
}

bool SaveProjectInfo(const std::string& dataDir, const ProjectInfo& info) {
    // The work type is kept from the file; a file that cannot be read whole is not replaced.
    const auto vars = ReadWholeOrSay(dataDir, "저장하지 않았습니다");
    if (!vars) return false;
    return SaveMemFile(dataDir, BuildProjectInfoValues(info, BidWorkType(*vars)));
}

} // namespace zel
