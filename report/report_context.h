// What the report pages take from the open bid besides the report table and the module state: two
// texts of the main window, the first page number as entered in the report dialog, and the data
// directory (BID.MEM for the cover page, the report tables for printing).
#pragma once

#include "base/num_text.h"

#include <string>

namespace zel {

struct ReportTexts {
    std::string companyName;   // UTF-8: CMN_COMP as loaded at start-up (footer of the lists)
    std::string partLabel;     // UTF-8: caption of the part label, "[" + part name + "]" or ""
    std::string firstPageText; // the text of the first-page-number box ("0": no page numbers)
    std::string dataDir;       // the bid data directory (a file-system path)
    std::string workName;      // UTF-8: the work name (CMN_DESC), for the title of the documents

    // The itemised statements print "Page : n" unless the first page number was entered as 0.
    bool PageNumbersShown() const { return VarToTrimStr(firstPageText) != "0"; }
    bool HasPartLabel() const { return !VarToTrimStr(partLabel).empty(); }
    // The header's left text of the part reports, on screen and on paper alike: the part label as
    // the window shows it, brackets and all, between two blanks.
    std::string PartHeaderText() const { return " " + VarToTrimStr(partLabel) + " "; }
};

} // namespace zel
