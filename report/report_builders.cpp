#include "report/report_builders.h"

#include "base/ascii_case.h"
#include "base/message.h"
#include "base/num_text.h"
#include "base/text_trim.h"
#include "base/unique_fd.h"
#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/code_page.h"
#include "data/file_lock.h"
#include "data/file_routines.h"
#include "report/report_state.h"
#include "report/report_table_image.h"

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace zel {

namespace {

using F = ReportField;

// The material, labour and expense prices and amounts, copied by the split report.
constexpr std::array<std::pair<const char*, ReportField>, 6> kSplitFields = {{
    {"F_MA0", F::Ma0},
    {"F_MA", F::Ma},
    {"F_LA0", F::La0},
    {"F_LA", F::La},
    {"F_EQ0", F::Eq0},
    {"F_EQ", F::Eq},
}};

// The bill fields a report reads, found once per build; a kind finds only those it reads.
struct BillFields {
    FieldId part, lvl, remk, des, size, qqty, tqty, qunit, pric, cost, bigo, sw3;
    std::array<FieldId, kSplitFields.size()> split;

    BillFields(TZelTable& bill, int kind) {
        part = bill.FieldHandle("F_PART");
        lvl = bill.FieldHandle("F_LVL");
        des = bill.FieldHandle("F_DES");
        size = bill.FieldHandle("F_SIZE");
        cost = bill.FieldHandle("F_COST");
        bigo = bill.FieldHandle("F_BIGO");
        if (kind == kReportLedger) return;
        qqty = bill.FieldHandle("F_QQTY");
        pric = bill.FieldHandle("F_PRIC");
        sw3 = bill.FieldHandle("F_3SW");
        if (kind == kReportStatement) {
            remk = bill.FieldHandle("F_REMK");
            tqty = bill.FieldHandle("F_TQTY");
            return;
        }
        qunit = bill.FieldHandle("F_QUNIT");
        if (kind == kReportItemisedSplit)
            for (std::size_t i = 0; i < split.size(); ++i)
                split[i] = bill.FieldHandle(kSplitFields[i].first);
    }
};

// Texts written into the tables, as CP949 bytes.
struct ReportTexts {
    std::string unitLump = Utf8ToCp949("식");
    std::string fixedPrice = Utf8ToCp949("단가고정");
    std::array<std::string, 4> totalLabel = {
        Utf8ToCp949("        입  찰   금  액   총  계"),
        Utf8ToCp949("       공  사  금  액  계"),
        Utf8ToCp949("                     계"),
        Utf8ToCp949("                 계"),
    };
};

const ReportTexts& Texts() {
    static const ReportTexts texts;
    return texts;
}

// The number a level text stands for; 0 when it holds none.
int LevelNumber(std::string_view lvl) {
    std::string t = VarToTrimStr(lvl);
    if (t.empty() || t.size() > 2) return 0;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Puts the bill back as the report command found it, whatever ends the build: no query, the order
// it had, the record it was on.
class BillRestorer {
public:
    explicit BillRestorer(TZelTable& bill) : bill_(bill), recNo_(bill.RecNo()), order_(bill.Order()) {}
    ~BillRestorer() {
        try {
            if (!bill_.QueryExpression().empty()) bill_.Query("");
            if (bill_.Order() != order_) bill_.SetOrder(order_);
            bill_.Go(recNo_);
        } catch (...) {
            // Clearing a query, choosing an order the table had and going to a record do not fail on
            // an open table; nothing else is left to report.
        }
    }
    BillRestorer(const BillRestorer&) = delete;
    BillRestorer& operator=(const BillRestorer&) = delete;

private:
    TZelTable& bill_;
    long recNo_;
    int order_;
};

// The bill read from its first row in index order, without a query.
void ReadFromTop(TZelTable& bill) {
    if (!bill.QueryExpression().empty()) bill.Query("");
    if (bill.TagCount() > 0 && bill.Order() != 1) bill.SetOrder(1);
    bill.GoTop();
}

// Whether the bill is in the order of the part-and-sequence key, so that the rows of one part code
// form one run of it.
bool InPartOrder(TZelTable& bill) {
    if (bill.Order() < 1 || bill.FieldNum("F_PART") == 0 || bill.FieldWidth("F_PART") != 2) return false;
    std::string e;
    for (char c : bill.TagExpression(bill.Order()))
        if (c != ' ') e += AsciiUpper(c);
    return e == "F_PART+STR(F_SEQ,6)";
}

bool Printable(unsigned char c) {
    return c > ' ';
}

// Visits, in the bill's order, every row that may be a line of the report: in the part-and-sequence
// order only the runs of the index that can hold one, otherwise every row. A part code matches its
// key after trimming blanks and control bytes (all bytes up to the blank), and such bytes sort
// before every letter: a part code that begins with one lies before all others, one that ends with
// one at the start of its letter's run.
template <class Visit>
void ForEachCandidate(TZelTable& bill, FieldId partField, int kind, const std::string& key, Visit visit) {
    ReadFromTop(bill);
    const bool keyPlain = !key.empty() && key.size() <= 2 && Printable(key[0]) &&
                          (key.size() == 1 || Printable(static_cast<unsigned char>(key[1])));
    if (!InPartOrder(bill) || (kind != kReportLedger && !keyPlain)) {
        for (; !bill.Eof(); bill.Skip())
            visit();
        return;
    }
    if (kind == kReportLedger) {
        // The summary rows: part codes beginning with "T".
        bill.Seek("T");
        for (; !bill.Eof() && bill.GetString(partField)[0] == 'T'; bill.Skip())
            visit();
        return;
    }
    if (key.size() == 1) {
        for (; !bill.Eof() && !Printable(static_cast<unsigned char>(bill.GetString(partField)[0]));
             bill.Skip())
            visit();
        bill.Seek(key);
        for (; !bill.Eof(); bill.Skip()) {
            const std::string part = bill.GetString(partField);
            if (part[0] != key[0] || Printable(static_cast<unsigned char>(part[1]))) break;
            visit();
        }
        return;
    }
    bill.Seek(key);
    for (; !bill.Eof() && bill.GetString(partField) == key; bill.Skip())
        visit();
}

// Whether the current bill row (of part code part and level lvl) is a line of the report.
bool Selected(int kind, TZelTable& bill, const BillFields& f, const std::string& part, std::string_view lvl,
              const std::string& partKey) {
    switch (kind) {
    case kReportLedger:
        return !part.empty() && part[0] == 'T' && lvl != "0";
    case kReportStatement:
        return VarToTrimStr(part) == partKey && bill.GetString(f.remk).find('*') != std::string::npos;
    default:
        return lvl != "0" && VarToTrimStr(part) == partKey;
    }
}

// Whether the table at path is open elsewhere (a preview of the same report, another program): it
// is not replaced under its reader.
bool InUse(const std::string& path) {
    const std::string found = ResolvePathNoCase(path);
    if (found.empty()) return false;
    const UniqueFd fd(::open(found.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) return false; // not ours to lock; replacing it will tell what is wrong
    bool free = false;
    try {
        free = TryLockFile(fd.Get(), LockKind::Exclusive);
    } catch (...) {
        free = true; // a file system without locks: nobody can hold one either
    }
    return !free;
}

struct Totals {
    double cost = 0, ma = 0, la = 0, eq = 0;
};

// Writes one line of the report from the current bill row (of level lvl) and adds it to the totals.
void WriteLine(int kind, TZelTable& bill, const BillFields& f, std::string_view lvl, ReportTableImage& rpt,
               Totals& totals) {
    const double cost = bill.GetDouble(f.cost);
    std::array<double, kSplitFields.size()> split{};
    if (kind == kReportItemisedSplit)
        for (std::size_t i = 0; i < split.size(); ++i)
            split[i] = bill.GetDouble(f.split[i]);
    if (lvl == "1" || (kind == kReportStatement && lvl == "0")) {
        totals.cost += cost;
        totals.ma += split[1];
        totals.la += split[3];
        totals.eq += split[5];
    }

    rpt.AppendLine();
    // The name indented as IndentText does it, written straight into the line; its trailing blanks
    // go first, as the field pads the indented name again.
    const std::string des = bill.GetString(f.des);
    const int level = LevelNumber(lvl);
    rpt.SetText(F::Des, TrimRight(des, TrimRule::Blanks), level > 0 ? level : 1);
    rpt.SetText(F::Size, bill.GetString(f.size));
    rpt.SetNumber(F::Cost, cost);
    if (kind == kReportLedger) {
        rpt.SetText(F::Bigo, bill.GetString(f.bigo));
        return;
    }
    if (kind == kReportStatement) {
        rpt.SetText(F::Qunit, Texts().unitLump);
        const double tqty = bill.GetDouble(f.tqty);
        if (bill.GetDouble(f.qqty) == 0 && tqty != 0 && tqty != 1) {
            rpt.SetNumber(F::Qqty, tqty);
            rpt.SetNumber(F::Pric, bill.GetDouble(f.pric));
        } else {
            rpt.SetNumber(F::Qqty, 1);
        }
    } else {
        rpt.SetNumber(F::Qqty, bill.GetDouble(f.qqty));
        rpt.SetText(F::Qunit, bill.GetString(f.qunit));
        rpt.SetNumber(F::Pric, bill.GetDouble(f.pric));
        if (kind == kReportItemisedSplit)
            for (std::size_t i = 0; i < split.size(); ++i)
                rpt.SetNumber(kSplitFields[i].second, split[i]);
    }
    if (TrimRight(bill.GetString(f.sw3), TrimRule::Blanks) == "*")
        rpt.SetText(F::Bigo, Texts().fixedPrice);
    else
        rpt.SetText(F::Bigo, bill.GetString(f.bigo));
}

} // namespace

std::string IndentText(std::string_view text, int level) {
    std::string out(static_cast<std::size_t>(level > 0 ? level : 1), ' ');
    out += text;
    return out;
}

long ReportLastPage(int firstPage, long selectedRows) {
    const long first = firstPage == 0 ? 1 : firstPage;
    // Every page holds 18 lines and the total line always ends the last one; a full last page of
    // rows pushes the total onto a page of its own.
    return first + selectedRows / kReportLinesPerPage;
}

std::string ReportPartKey(TZelTable& bill, WorkType workType, int currentPartNo) {
    if (workType == WorkType::Single) return "U";
    BillRestorer restore(bill);
    ReadFromTop(bill);
    int summaryRow = 0;
    for (; !bill.Eof(); bill.Skip()) {
        const std::string part = bill.GetString("F_PART");
        if (part.empty() || part[0] != 'T') {
            if (summaryRow > 0) break; // the summary rows lie together in index order
            continue;
        }
        if (++summaryRow == currentPartNo && part.size() >= 2 && part[1] != ' ')
            return std::string("U") + part[1];
    }
    return "U" + std::to_string(currentPartNo);
}

bool CreateBidRptDb(int kind, TZelTable& bill, const std::string& partKey, const std::string& name,
                    const std::string& dataDir, int firstPage) {
    if (kind < kReportLedger || kind > kReportItemisedSplit)
        throw std::invalid_argument("report kind " + std::to_string(kind) + " has no report table");
    if (firstPage < 0) {
        ShowMessage(MsgKind::Warning, "첫장의 페이지 번호는 0 이상이어야 합니다.");
        return false;
    }
    BillRestorer restore(bill);
    const std::string key = VarToTrimStr(partKey);
    const std::string base = dataDir + "/" + name;
    const std::string path = base + ".DBF";

    // Count the lines first: a report that cannot be numbered is refused before anything is built
    // or written. The rows taken are remembered with their levels, so building them visits only
    // them (rows past page 999 are only counted).
    struct Taken {
        long recNo;
        std::string lvl; // trimmed at the right
    };
    std::vector<Taken> taken;
    const long first = firstPage == 0 ? 1 : firstPage;
    const long maxLines = (kReportLastPageMax - first + 1) * kReportLinesPerPage;
    long selected = 0;
    const BillFields fields(bill, kind);
    ForEachCandidate(bill, fields.part, kind, key, [&] {
        std::string lvl = bill.GetString(fields.lvl);
        lvl.resize(TrimRight(lvl, TrimRule::Blanks).size());
        if (!Selected(kind, bill, fields, bill.GetString(fields.part), lvl, key)) return;
        if (++selected <= maxLines) taken.push_back({bill.RecNo(), std::move(lvl)});
    });
    const long lastPage = ReportLastPage(firstPage, selected);
    if (lastPage > kReportLastPageMax) {
        std::string text =
            "보고서가 999쪽을 넘어 만들 수 없습니다 (마지막 쪽 " + std::to_string(lastPage) + ").";
        // Advise a lower first page only where one would help.
        if (ReportLastPage(1, selected) <= kReportLastPageMax) text += "\r첫장의 페이지 번호를 줄이십시오.";
        ShowMessage(MsgKind::Warning, text);
        return false;
    }

    // The lines are built in memory and the table written whole at the end.
    ReportTableImage rpt(kind == kReportItemisedSplit, path);
    rpt.Reserve((lastPage - first + 1) * kReportLinesPerPage);
    long line = 0;
    Totals totals;
    for (const Taken& row : taken) {
        bill.Go(row.recNo);
        WriteLine(kind, bill, fields, row.lvl, rpt, totals);
        rpt.SetNumber(F::Page, static_cast<double>(first + line++ / kReportLinesPerPage));
    }

    // Blank lines fill the last page up to its 18th line, the total line; a full last page of rows
    // puts the total on a page of its own. Either way every blank line is on the last page.
    while (rpt.Lines() < (lastPage - first + 1) * kReportLinesPerPage - 1) {
        rpt.AppendLine();
        rpt.SetNumber(F::Page, static_cast<double>(lastPage));
    }
    rpt.AppendLine();
    rpt.SetText(F::Des, Texts().totalLabel[static_cast<std::size_t>(kind)]);
    rpt.SetNumber(F::Cost, totals.cost);
    if (kind == kReportItemisedSplit) {
        rpt.SetNumber(F::Ma, totals.ma);
        rpt.SetNumber(F::La, totals.la);
        rpt.SetNumber(F::Eq, totals.eq);
    }
    rpt.SetNumber(F::Page, static_cast<double>(lastPage));

    Report().ReportPageNo = firstPage;
    if (!dataDir.empty()) std::filesystem::create_directories(dataDir);
    if (InUse(path)) {
        ShowMessage(MsgKind::Error, path + "\r다른 사용자가 사용하고 있습니다.");
        return false;
    }
    // Only the files of the table itself go: the table (under any case of its name) and an index
    // left beside it. A PDF of the report printed earlier, or any other file of the user named
    // like the table, stays.
    DeleteFilesByMask(base + ".DBF");
    DeleteFilesByMask(base + ".CDX");
    try {
        WriteFileAtomically(path, rpt.Finish());
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, "보고서 파일을 만들 수 없습니다.\r" + path + "\r" + e.what());
        return false;
    }
    return true;
}

namespace {

bool BuildForSession(int kind, BidSession& session, const std::string& name, const std::string& dataDir,
                     int firstPage) {
    if (!session.table) throw std::logic_error("the bill table is not open");
    const std::string key = kind == kReportLedger
                                ? std::string()
                                : ReportPartKey(*session.table, session.workType, session.currentPartNo);
    return CreateBidRptDb(kind, *session.table, key, name, dataDir, firstPage);
}

} // namespace

bool CreateBidRpt1Db(BidSession& session, const std::string& name, const std::string& dataDir,
                     int firstPage) {
    return BuildForSession(kReportLedger, session, name, dataDir, firstPage);
}

bool CreateBidRpt2Db(BidSession& session, const std::string& name, const std::string& dataDir,
                     int firstPage) {
    return BuildForSession(kReportStatement, session, name, dataDir, firstPage);
}

bool CreateBidRpt3Db(BidSession& session, const std::string& name, const std::string& dataDir,
                     int firstPage) {
    return BuildForSession(kReportItemised, session, name, dataDir, firstPage);
}

bool CreateBidRpt4Db(BidSession& session, const std::string& name, const std::string& dataDir,
                     int firstPage) {
    return BuildForSession(kReportItemisedSplit, session, name, dataDir, firstPage);
}

bool CreateReportTable(int kind, BidSession& session, int firstPage) {
    if (kind < kReportLedger || kind > kReportItemisedSplit)
        return false;
    return BuildForSession(kind, session, ReportTableName(kind), session.dataDir, firstPage);
}

} // namespace zel
