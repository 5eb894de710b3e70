// The part of the check before submission that compares the bid with the bill and BID.MEM as
// they were handed out (.zelbid/original): rows added, removed or moved, fields changed, and
// variables of BID.MEM changed. See check/submission_check.h for the rules.
#pragma once

#include "check/submission_check.h"

#include <string>
#include <vector>

namespace zel {

class DbfTable;

// The rows of `bill` (the bid's bill, start-up's passes done) compared with those of `original`
// (the handed-out bill); the findings are appended in no particular order.
void CompareRowsWithOriginal(const DbfTable& original, const DbfTable& bill, std::vector<Finding>& findings);

// The variables of BID.MEM (bytes of the file) compared with those of the handed-out file.
void CompareMemWithOriginal(const std::string& originalMem, const std::string& mem,
                            std::vector<Finding>& findings);

// Both, for the bid in dataDir with its bill open as `bill`: a missing or damaged original gives
// one warning and the comparison it prevents is left out.
void CompareWithOriginal(const std::string& dataDir, const DbfTable& bill, std::vector<Finding>& findings);

} // namespace zel
