// The project information the bidder edits (work name, numbers, company, representative) and the
// procuring body's data shown beside it, read from and saved to BID.MEM.
#pragma once

#include "data/mem_file.h"
#include "data/work_type.h"

#include <string>

namespace zel {

// Texts are CP949 bytes.
struct ProjectInfo {
    std::string desc; // CMN_DESC, name of the works
    std::string mtno; // CMN_MTNO, management number
    std::string cdno; // CMN_CDNO, code number
    std::string comp; // CMN_COMP, bidder's company name
    std::string cona; // CMN_CONA, bidder's representative
    std::string auth; // CMN_AUTH, procuring body
    std::string name; // CMN_NAME, person in charge
    std::string tel;  // CMN_TEL, contact telephone
    double total = 0; // CMN_IPMT, total bid amount
};

// The project information of the file memPath, every text trimmed. A total that is missing, empty
// or not a number (a text variable holding letters, say) reads as 0, so the dialog opens on any
// file and saving writes a valid number. A missing file gives empty texts and 0.
ProjectInfo ReadProjectInfo(const std::string& memPath);

// The 15 values of BID.MEM in file order: the texts as given (not trimmed), the total as the
// shortest general number text, CMN_MAXD, CMN_MRG, CMN_PRT and CMN_TOP "0", CMN_TYPE the digit of
// workType and CMN_WRIT empty.
MemValues BuildProjectInfoValues(const ProjectInfo& info, WorkType workType);

// True when dataDir's BID.MEM can be read whole (ReadBidMem); otherwise shows why, naming the file,
// and gives false: the project information is then not offered for editing.
bool ProjectInfoFileUsable(const std::string& dataDir);

// Writes dataDir's BID.MEM anew from info, keeping its present CMN_TYPE (read from the file again
// just before, whole). A file that is missing, unreadable or damaged is not written: the message
// names it and the damage, and the result is false. When the file cannot be replaced, shows
// "정보 화일(<dataDir>/BID.MEM를 저장할 수 없습니다." and returns false with the old file untouched.
// A text too long for the file throws std::invalid_argument with nothing written.
bool SaveProjectInfo(const std::string& dataDir, const ProjectInfo& info);

} // namespace zel
