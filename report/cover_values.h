// The texts of the cover page, read from BID.MEM at the moment the page is drawn.
#pragma once

#include <array>
#include <string>

namespace zel {

struct CoverValues {
    std::string title; // CMN_DESC
    // The six lines under the title: label and value, UTF-8. The fourth line has no label.
    std::array<std::string, 6> labels;
    std::array<std::string, 6> values;
};

// From dataDir/BID.MEM (found regardless of case): the work name as title, then management number,
// facility code number, the bid amount in words + " 원정", the amount in figures
// "(" + #,### + " ₩)", company name and representative. Values are trimmed; a missing file or
// variable gives empty values.
CoverValues ReadCoverValues(const std::string& dataDir);

} // namespace zel
