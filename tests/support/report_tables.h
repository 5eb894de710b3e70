// Small report tables and BID.MEM files for the tests of the report pages and printing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zel::test {

// Writes dir/BidRpt3.DBF (split = false) or dir/BidRpt4.DBF (split = true) holding `pages` pages
// of 18 rows numbered from firstPage. Row r (1..18) of page p: F_DES " 항목 p-r", F_SIZE "규격 r",
// F_QQTY r, F_QUNIT "M", F_PRIC 1000 x r, F_COST 1000 x r x r, F_BIGO "비고p"; with split also the
// material, labour and expense fields (F_MA0 = r, F_MA = 10 r, F_LA0 = 2 r, F_LA = 20 r, F_EQ0 =
// 3 r, F_EQ = 30 r).
void WriteReportTable(const std::filesystem::path& dir, bool split, int firstPage, int pages);

// One line of a report table: texts UTF-8 (written as CP949 and cut to the field on a whole
// character), numbers as given; the split fields each take cost.
struct ReportLine {
    std::string des, size, unit, bigo;
    double qty = 0, price = 0, cost = 0;
    int page = 1;
};
// Writes dir/BidRpt3.DBF (or dir/BidRpt4.DBF with split) holding the lines in order.
void WriteReportLines(const std::filesystem::path& dir, bool split, const std::vector<ReportLine>& lines);

// Writes dir/BID.MEM with a work name, management and code numbers, company, representative and
// the total bid amount.
void WriteCoverMem(const std::filesystem::path& dir, const std::string& amount);

} // namespace zel::test
