#include "project/project_info.h"

#include "ui/general_float.h"
#include "ui/num_text.h"

#include <cmath>
#include <stdexcept>

namespace zel {

namespace {

std::string MemPath(const std::string& dataDir) { return dataDir + "/BID.MEM"; }

double TotalOf(const std::string& text) {
    try {
        const double value = ParseGeneralFloat(text);
        return std::isfinite(value) ? value : 0;
    } catch (const std::invalid_argument&) {
        return 0;
    }
}

} // namespace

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

MemValues BuildProjectInfoValues(const ProjectInfo& info, const std::string& workType) {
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
        workType,                      // CMN_TYPE
        std::string(),                 // CMN_WRIT
    };
}

bool SaveProjectInfo(const std::string& dataDir, const ProjectInfo& info) {
    const std::string workType = ReadMemVar(MemPath(dataDir), "CMN_TYPE");
    return SaveMemFile(dataDir, BuildProjectInfoValues(info, workType));
}

} // namespace zel
