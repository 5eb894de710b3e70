#include "report/report_builders.h"

#include "data/bid_session.h"
#include "data/code_page.h"
#include "data/file_routines.h"
#include "report/report_state.h"
#include "ui/message.h"
#include "ui/num_text.h"

#include <array>
#include <filesystem>
#include <stdexcept>

namespace zel {

namespace {

struct FieldDef {
    const char* name;
    const char* type;
    int width;
    int decimals;
};

// Field order of the files: BidRpt1-3 leave out the six material/labour/expense fields.
constexpr std::array<FieldDef, 14> kReportFields = {{
    {"F_DES", "C", 40, 0},
    {"F_SIZE", "C", 40, 0},
    {"F_QQTY", "N", 19, 7},
    {"F_QUNIT", "C", 6, 0},
    {"F_MA0", "N", 19, 6},
    {"F_MA", "N", 19, 6},
    {"F_LA0", "N", 19, 6},
    {"F_LA", "N", 19, 6},
    {"F_EQ0", "N", 19, 6},
    {"F_EQ", "N", 19, 6},
    {"F_PRIC", "N", 19, 6},
    {"F_COST", "N", 19, 6},
    {"F_BIGO", "C", 12, 0},
    {"F_PAGE", "N", 3, 0},
}};

bool IsSplitField(const FieldDef& f) {
    const std::string_view n = f.name;
    return n == "F_MA0" || n == "F_MA" || n == "F_LA0" || n == "F_LA" || n == "F_EQ0" || n == "F_EQ";
}

// The material, labour and expense prices and amounts, copied by the split report.
constexpr std::array<const char*, 6> kSplitFields = {"F_MA0", "F_MA", "F_LA0", "F_LA", "F_EQ0", "F_EQ"};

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

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The number a level text stands for; 0 when it holds none.
int LevelNumber(std::string_view lvl) {
    std::string t = VarToTrimStr(lvl);
    if (t.empty() || t.size() > 2)
        return 0;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return 0;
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
            bill_.Query("");
            if (bill_.Order() != order_)
                bill_.SetOrder(order_);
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
    if (!bill.QueryExpression().empty())
        bill.Query("");
    if (bill.TagCount() > 0 && bill.Order() != 1)
        bill.SetOrder(1);
    bill.GoTop();
}

// Whether the current bill row is a line of the report.
bool Selected(int kind, TZelTable& bill, const std::string& partKey) {
    const std::string part = bill.GetString("F_PART");
    const std::string lvl = bill.GetString("F_LVL");
    switch (kind) {
    case kReportLedger:
        return !part.empty() && part[0] == 'T' && TrimRight(lvl) != "0";
    case kReportStatement:
        return VarToTrimStr(part) == partKey && bill.GetString("F_REMK").find('*') != std::string::npos;
    default:
        return TrimRight(lvl) != "0" && VarToTrimStr(part) == partKey;
    }
}

struct Totals {
    double cost = 0, ma = 0, la = 0, eq = 0;
};

// Writes one line of the report from the current bill row and adds it to the totals.
void WriteLine(int kind, TZelTable& bill, TZelTable& rpt, Totals& totals) {
    const std::string lvlText = bill.GetString("F_LVL");
    const std::string_view lvl = TrimRight(lvlText);
    const double cost = bill.GetDouble("F_COST");
    if (lvl == "1" || (kind == kReportStatement && lvl == "0")) {
        totals.cost += cost;
        if (kind == kReportItemisedSplit) {
            totals.ma += bill.GetDouble("F_MA");
            totals.la += bill.GetDouble("F_LA");
            totals.eq += bill.GetDouble("F_EQ");
        }
    }

    rpt.Append();
    rpt.SetString("F_DES", IndentText(bill.GetString("F_DES"), LevelNumber(lvl)));
    rpt.SetString("F_SIZE", bill.GetString("F_SIZE"));
    rpt.SetDouble("F_COST", cost);
    if (kind == kReportLedger) {
        rpt.SetString("F_BIGO", bill.GetString("F_BIGO"));
        return;
    }
    if (kind == kReportStatement) {
        rpt.SetString("F_QUNIT", Texts().unitLump);
        const double tqty = bill.GetDouble("F_TQTY");
        if (bill.GetDouble("F_QQTY") == 0 && tqty != 0 && tqty != 1) {
            rpt.SetDouble("F_QQTY", tqty);
            rpt.SetDouble("F_PRIC", bill.GetDouble("F_PRIC"));
        } else {
            rpt.SetDouble("F_QQTY", 1);
        }
    } else {
        rpt.SetDouble("F_QQTY", bill.GetDouble("F_QQTY"));
        rpt.SetString("F_QUNIT", bill.GetString("F_QUNIT"));
        rpt.SetDouble("F_PRIC", bill.GetDouble("F_PRIC"));
        if (kind == kReportItemisedSplit)
            for (const char* f : kSplitFields)
                rpt.SetDouble(f, bill.GetDouble(f));
    }
    rpt.SetString("F_BIGO", TrimRight(bill.GetString("F_3SW")) == "*" ? Texts().fixedPrice : bill.GetString("F_BIGO"));
}

bool CreateReportTable(int kind, const std::string& path) {
    TZelTable creator;
    const bool split = kind == kReportItemisedSplit;
    creator.CreateNew(path, ttSXFOX, split ? 14 : 8);
    for (const FieldDef& f : kReportFields)
        if (split || !IsSplitField(f))
            creator.CreateField(f.name, f.type, f.width, f.decimals);
    if (creator.CreateExec())
        return true;
    ShowMessage(MsgKind::Error, "보고서 파일을 만들 수 없습니다.\r" + path + "\r" + creator.LastError());
    return false;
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

std::string ReportPartKey(TZelTable& bill, const std::string& workType, int currentPartNo) {
    if (workType != "2")
        return "U";
    BillRestorer restore(bill);
    ReadFromTop(bill);
    int summaryRow = 0;
    for (; !bill.Eof(); bill.Skip()) {
        const std::string part = bill.GetString("F_PART");
        if (part.empty() || part[0] != 'T') {
            if (summaryRow > 0)
                break; // the summary rows lie together in index order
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
    BillRestorer restore(bill);
    const std::string key = VarToTrimStr(partKey);

    // Count the lines first: a report that cannot be numbered is refused before anything is written.
    long selected = 0;
    for (ReadFromTop(bill); !bill.Eof(); bill.Skip())
        if (Selected(kind, bill, key))
            ++selected;
    const long lastPage = ReportLastPage(firstPage, selected);
    if (firstPage < 0) {
        ShowMessage(MsgKind::Warning, "첫장의 페이지 번호는 0 이상이어야 합니다.");
        return false;
    }
    if (lastPage > kReportLastPageMax) {
        std::string text = "보고서가 999쪽을 넘어 만들 수 없습니다 (마지막 쪽 " + std::to_string(lastPage) + ").";
        // Advise a lower first page only where one would help.
        if (ReportLastPage(1, selected) <= kReportLastPageMax)
            text += "\r첫장의 페이지 번호를 줄이십시오.";
        ShowMessage(MsgKind::Warning, text);
        return false;
    }

    Report().ReportPageNo = firstPage;
    if (!dataDir.empty())
        std::filesystem::create_directories(dataDir);
    const std::string base = dataDir + "/" + name;
    DeleteFilesByMask(base + ".*");
    const std::string path = base + ".DBF";
    if (!CreateReportTable(kind, path))
        return false;

    TZelTable rpt;
    if (!rpt.OpenTable(dataDir.empty() ? "/" : dataDir, name + ".DBF", "CDX")) {
        ShowMessage(MsgKind::Error, "보고서 파일을 열 수 없습니다.\r" + rpt.LastError());
        return false;
    }
    try {
        {
            TableCommand command(rpt);
            long page = firstPage == 0 ? 1 : firstPage;
            int line = 0;
            Totals totals;
            for (ReadFromTop(bill); !bill.Eof(); bill.Skip()) {
                if (!Selected(kind, bill, key))
                    continue;
                if (++line > kReportLinesPerPage) {
                    line = 1;
                    ++page;
                }
                WriteLine(kind, bill, rpt, totals);
                rpt.SetDouble("F_PAGE", static_cast<double>(page));
            }
            if (line == kReportLinesPerPage) {
                ++page;
                line = 0;
            }
            for (; line < kReportLinesPerPage - 1; ++line) {
                rpt.Append();
                rpt.SetDouble("F_PAGE", static_cast<double>(page));
            }
            rpt.Append();
            rpt.SetString("F_DES", Texts().totalLabel[static_cast<std::size_t>(kind)]);
            rpt.SetDouble("F_COST", totals.cost);
            if (kind == kReportItemisedSplit) {
                rpt.SetDouble("F_MA", totals.ma);
                rpt.SetDouble("F_LA", totals.la);
                rpt.SetDouble("F_EQ", totals.eq);
            }
            rpt.SetDouble("F_PAGE", static_cast<double>(page));
            rpt.Post();
        }
        rpt.Close();
    } catch (...) {
        // A half-built report table would look like a whole one to whoever opens it next.
        try {
            rpt.Close();
        } catch (...) {
        }
        DeleteFilesByMask(base + ".*");
        throw;
    }
    return true;
}

namespace {

bool BuildForSession(int kind, BidSession& session, const std::string& name, const std::string& dataDir,
                     int firstPage) {
    if (!session.table)
        throw std::logic_error("the bill table is not open");
    const std::string key =
        kind == kReportLedger ? std::string() : ReportPartKey(*session.table, session.workType, session.currentPartNo);
    return CreateBidRptDb(kind, *session.table, key, name, dataDir, firstPage);
}

} // namespace

bool CreateBidRpt1Db(BidSession& session, const std::string& name, const std::string& dataDir, int firstPage) {
    return BuildForSession(kReportLedger, session, name, dataDir, firstPage);
}

bool CreateBidRpt2Db(BidSession& session, const std::string& name, const std::string& dataDir, int firstPage) {
    return BuildForSession(kReportStatement, session, name, dataDir, firstPage);
}

bool CreateBidRpt3Db(BidSession& session, const std::string& name, const std::string& dataDir, int firstPage) {
    return BuildForSession(kReportItemised, session, name, dataDir, firstPage);
}

bool CreateBidRpt4Db(BidSession& session, const std::string& name, const std::string& dataDir, int firstPage) {
    return BuildForSession(kReportItemisedSplit, session, name, dataDir, firstPage);
}

} // namespace zel
