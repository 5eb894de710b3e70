#include "data/sample_bid.h"

#include "data/ZelTable.h"
#include "data/bid_table.h"
#include "data/bill_record.h"
#include "data/code_page.h"
#include "data/file_routines.h"
#include "data/mem_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace zel {

namespace {

// splitmix64: a tiny generator whose output is fixed by its definition, so a seed gives the same
// bid with every compiler and library (the standard distributions do not promise that).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    long Below(long n) { return static_cast<long>(Next() % static_cast<std::uint64_t>(n)); }
    // lo .. hi
    long Between(long lo, long hi) { return lo + Below(hi - lo + 1); }
    // true with the chance percent / 100
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T, std::size_t N> const T& Pick(const std::array<T, N>& a) {
        return a[static_cast<std::size_t>(Below(static_cast<long>(N)))];
    }

private:
    std::uint64_t state_;
};

struct WorkItem {
    const char* name;
    const char* size;
    const char* unit;
    long price; // a usual unit price in won
};

// Work items of building and civil works, as they appear in bills.
constexpr std::array<WorkItem, 36> kItems = {{
    {"터파기", "보통토사", "m3", 8200},
    {"되메우기", "다짐포함", "m3", 5400},
    {"잔토처리", "운반거리 5km", "m3", 7300},
    {"레미콘 25-24-15", "펌프카 타설", "m3", 78500},
    {"레미콘 25-21-12", "버림콘크리트", "m3", 71200},
    {"이형철근", "SD400 HD13", "ton", 912000},
    {"이형철근", "SD400 HD16", "ton", 905000},
    {"철근가공조립", "복잡", "ton", 412000},
    {"합판거푸집", "3회", "M2", 31200},
    {"유로폼", "벽체", "M2", 24800},
    {"시멘트벽돌쌓기", "1.0B", "M2", 41500},
    {"액체방수", "2차", "M2", 12600},
    {"시트방수", "자착식 2mm", "M2", 28900},
    {"벽체미장", "THK 18mm", "M2", 18400},
    {"바닥미장", "THK 24mm", "M2", 15600},
    {"자기질타일", "300*300", "M2", 52700},
    {"석고보드붙임", "9.5mm 2겹", "M2", 19300},
    {"수성페인트", "2회", "M2", 6100},
    {"알루미늄창호", "W1200*H1500", "개소", 385000},
    {"강제방화문", "W900*H2100", "개소", 512000},
    {"아스콘포장", "t=50mm", "M2", 16200},
    {"보도블럭포설", "300*300*60", "M2", 27400},
    {"경계석설치", "화강석 180*200", "M", 38600},
    {"흄관", "D300", "본", 96400},
    {"PVC관", "D100", "M", 13600},
    {"배수관접합", "D200", "개소", 42300},
    {"맨홀설치", "1호", "개소", 807000},
    {"강관비계", "3개월", "M2", 15100},
    {"안전시설비", "", "식", 2500000},
    {"현장정리", "", "식", 1200000},
    {"잡철물제작설치", "스테인리스", "kg", 9800},
    {"잔디식재", "평떼", "M2", 7400},
    {"수목식재", "소나무 H3.0", "주", 420000},
    {"가설울타리", "EGI 휀스 H=3m", "M", 64000},
    {"동력케이블", "F-CV 4C 16SQ", "M", 11800},
    {"부자재운반", "", "ton", 23500},
}};

constexpr std::array<const char*, 14> kWorkGroups = {
    "토공사",     "철근콘크리트공사", "조적공사", "방수공사", "미장공사", "타일공사",   "창호공사",
    "도장공사",   "수장공사",         "포장공사", "배수공사", "조경공사", "가설공사", "부대공사",
};
constexpr std::array<const char*, 12> kSubGroups = {
    "지하층", "지상1층", "지상2층", "옥탑층", "외부", "내부", "1구간", "2구간", "구조물", "기초", "본관동", "별관동",
};
constexpr std::array<const char*, 9> kPartNames = {
    "토목공사", "건축공사", "기계설비공사", "전기공사", "통신공사", "조경공사", "소방공사", "부대토목공사", "포장공사",
};
constexpr std::array<const char*, 3> kOverheads = {"일반관리비", "이윤", "부가가치세"};
constexpr std::array<const char*, 5> kRemarks = {"1-1", "2-3", "A", "가", "B-2"};
constexpr std::array<const char*, 2> kBigo = {"관급", "사급"};

constexpr std::array<const char*, 4> kAuthorities = {"서울특별시 종합건설본부", "경기도교육청",
                                                     "조달청 대전지방청", "부산광역시 건설본부"};
constexpr std::array<const char*, 4> kWorks = {"한빛초등학교 증축공사", "푸른내 생태하천 정비공사",
                                               "시민체육관 신축공사", "달빛로 확장 및 포장공사"};
constexpr std::array<const char*, 4> kCompanies = {"(주)한빛건설", "대한종합건설(주)", "(주)새솔토건",
                                                   "미래건설산업(주)"};
constexpr std::array<const char*, 4> kPeople = {"김민수", "이정훈", "박서연", "최영호"};

std::string Cp(const char* utf8) { return Utf8ToCp949(utf8); }

// The most rows of a part priced at the usual unit prices of kItems.
constexpr long kFullPriceRows = 25000;

std::string LevelText(int level) {
    return std::string(1, static_cast<char>('0' + level));
}

// A record of the sample with every field given: what a procuring body's bill holds before any
// price is entered (F_NLVL is set when the bill is written).
BillRecord BlankRecord(const std::string& part, long seq, int level) {
    BillRecord r;
    r.part = part;
    r.seq = static_cast<double>(seq);
    r.lvl = LevelText(level);
    r.qqty = r.tqty = r.pric = r.cost = 0;
    r.ma0 = r.la0 = r.eq0 = r.ma = r.la = r.eq = 0;
    return r;
}

// The text of a remark with "*" as its 12th byte (shown on the construction summary); head is
// CP949, so a Korean remark counts two bytes a character as the field does.
std::string SummaryRemark(const std::string& head) {
    std::string r = head;
    r.resize(11, ' ');
    return r + "*";
}

// Levels of one part's work-item tree: starts at 1, goes at most one level deeper per row (a row
// followed by a deeper one is a group row), mostly within 1 to 5; one chain per part of some size
// reaches level 9.
std::vector<int> TreeLevels(Random& rnd, long count) {
    std::vector<int> levels;
    levels.reserve(static_cast<std::size_t>(count));
    const long deepAt = count >= 16 ? count / 2 : -1;
    int chain = 0; // levels still to descend in the forced deep chain
    for (long i = 0; i < count; ++i) {
        if (i == 0) {
            levels.push_back(1);
            continue;
        }
        const int prev = levels.back();
        if (i == deepAt)
            chain = 9 - prev;
        if (chain > 0 && i + chain <= count) {
            --chain;
            levels.push_back(prev + 1);
            continue;
        }
        static constexpr int kDeeper[10] = {0, 60, 45, 35, 25, 6, 45, 45, 45, 0}; // percent, by level
        if (prev < 9 && rnd.Chance(kDeeper[prev]))
            levels.push_back(prev + 1);
        else if (prev == 1 || rnd.Chance(65))
            levels.push_back(prev);
        else
            levels.push_back(static_cast<int>(rnd.Between(1, prev - 1)));
    }
    return levels;
}

std::string ItemCode(Random& rnd) {
    std::string code(1, static_cast<char>('A' + rnd.Below(5)));
    code += std::to_string(rnd.Between(1000000, 9999999));
    return code;
}

// The rows of one part: its work-item tree and the level-0 overhead rows after it.
void MakePart(Random& rnd, const std::string& part, long count, std::vector<BillRecord>& out) {
    const long overheads = count >= 12 ? rnd.Between(2, 3) : (count >= 4 ? 1 : 0);
    std::vector<int> levels = TreeLevels(rnd, count - overheads);
    for (long i = 0; i < overheads; ++i)
        levels.push_back(0);

    // A part's total goes into its summary row's F_COST of twelve digits: in a part of many rows
    // the unit prices are smaller, so the total stays about what 25,000 rows at usual prices make.
    const long priceDivisor = std::max(1L, (count + kFullPriceRows - 1) / kFullPriceRows);
    long seq = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Numbering with gaps, as rows were taken out of the bill, while the six digits of F_SEQ
        // leave room for a gap before every row still to come.
        const long rowsAfter = static_cast<long>(levels.size() - i - 1);
        seq += seq + 2 + rowsAfter <= kSampleMaxPartRows ? rnd.Between(1, 2) : 1;
        const int level = levels[i];
        BillRecord r = BlankRecord(part, seq, level);
        r.code = ItemCode(rnd);
        const bool group = i + 1 < levels.size() && levels[i + 1] > levels[i];
        if (level == 0) {
            r.des = Cp(kOverheads[(i + static_cast<std::size_t>(overheads) - levels.size()) % kOverheads.size()]);
            r.unit = Cp("식");
            r.qqty = 1;
            r.remk = SummaryRemark("");
        } else if (group) {
            r.des = Cp(level == 1 ? rnd.Pick(kWorkGroups) : rnd.Pick(kSubGroups));
            r.unit = Cp("식");
            // Most groups count once; some are built several times (floors, sections).
            r.tqty = rnd.Chance(85) ? 1 : static_cast<double>(rnd.Pick(std::array<int, 4>{2, 3, 4, 12}));
            r.qqty = r.tqty;
            if (level == 1 || (level == 2 && rnd.Chance(50)))
                r.remk = SummaryRemark(rnd.Chance(30) ? Cp(rnd.Pick(kRemarks)) : std::string());
        } else {
            const WorkItem& w = rnd.Pick(kItems);
            r.des = Cp(w.name);
            r.size = Cp(w.size);
            r.unit = Cp(w.unit);
            if (std::string_view(w.unit) == "식")
                r.qqty = 1;
            else if (rnd.Chance(3)) // deductions (openings, overlaps) are negative quantities
                r.qqty = -static_cast<double>(rnd.Between(500, 50000)) / 1000.0;
            else if (rnd.Chance(45))
                r.qqty = static_cast<double>(rnd.Between(1, 99999)) / 1000.0;
            else if (rnd.Chance(85))
                r.qqty = static_cast<double>(rnd.Between(1000, 999999)) / 1000.0;
            else
                r.qqty = static_cast<double>(rnd.Between(1000000, 9999999)) / 1000.0;
            const long price = w.price * rnd.Between(70, 130) / 100 / priceDivisor;
            const bool fixed = rnd.Chance(3);
            if (fixed) {
                r.sw3 = "*";
                r.pric = static_cast<double>(price);
            } else if (rnd.Chance(15)) { // priced already: one unit price, or split
                if (rnd.Chance(60)) {
                    r.pric = static_cast<double>(price);
                } else {
                    const long material = price * 55 / 100;
                    const long labour = price * 35 / 100;
                    r.ma0 = static_cast<double>(material);
                    r.la0 = static_cast<double>(labour);
                    r.eq0 = static_cast<double>(price - material - labour);
                    r.pric = static_cast<double>(price);
                }
            }
            if (rnd.Chance(6))
                r.bigo = Cp(rnd.Pick(kBigo));
            if (rnd.Chance(8))
                r.remk = Cp(rnd.Pick(kRemarks));
        }
        out.push_back(std::move(r));
    }
}

std::string PartChar(int i) { return std::string(1, i < 9 ? static_cast<char>('1' + i) : static_cast<char>('A' + i - 9)); }

std::string PartName(int i) {
    std::string name = kPartNames[static_cast<std::size_t>(i) % kPartNames.size()];
    if (i >= static_cast<int>(kPartNames.size()))
        name += std::to_string(i / static_cast<int>(kPartNames.size()) + 1);
    return Cp(name.c_str());
}

std::vector<BillRecord> MakeRows(const SampleBidOptions& o, Random& rnd) {
    std::vector<BillRecord> rows;
    rows.reserve(static_cast<std::size_t>(o.rows));
    if (o.workType == WorkType::Single) {
        MakePart(rnd, "U", o.rows, rows);
        return rows;
    }
    for (int p = 0; p < o.parts; ++p) {
        BillRecord r = BlankRecord("T" + PartChar(p), p + 1, 1);
        r.des = PartName(p);
        r.unit = Cp("식");
        r.qqty = 1;
        rows.push_back(std::move(r));
    }
    const long billRows = o.rows - o.parts;
    for (int p = 0; p < o.parts; ++p) {
        long count = billRows / o.parts + (p < billRows % o.parts ? 1 : 0);
        MakePart(rnd, "U" + PartChar(p), count, rows);
    }
    return rows;
}

// The next level as the start-up pass leaves it: the next row's level within the part, the row's
// own level on the last row of its part. rows are in key order.
void SetNextLevels(std::vector<BillRecord>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BillRecord& r = rows[i];
        const bool lastOfPart = i + 1 == rows.size() || rows[i + 1].part != r.part;
        r.nlvl = lastOfPart ? r.lvl : rows[i + 1].lvl;
    }
}

// The order the records are stored in: key order, or a random one drawn from its own generator,
// so the content of a shuffled bid is that of the bid in key order with the same seed.
std::vector<std::size_t> StorageOrder(const SampleBidOptions& o, std::size_t count) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    if (!o.shuffled)
        return order;
    Random rnd(o.seed ^ 0x53485546464C4544ull);
    for (std::size_t i = count; i > 1; --i)
        std::swap(order[i - 1], order[static_cast<std::size_t>(rnd.Below(static_cast<long>(i)))]);
    return order;
}

void WriteTable(const std::string& dir, const SampleBidOptions& o, std::vector<BillRecord>& rows) {
    if (!CreateBidTable(dir, "BID", ttSXFOX))
        throw std::runtime_error(dir + "/BID.DBF: 표를 만들 수 없습니다");
    TZelTable table;
    if (!table.OpenTableExclusive(dir, "BID.DBF", "CDX"))
        throw std::runtime_error(dir + "/BID.DBF: " + table.LastError());
    SetNextLevels(rows);
    {
        TableCommand command(table);
        for (std::size_t i : StorageOrder(o, rows.size()))
            AppendBillRecord(table, rows[i]);
    }
    table.Close();
}

MemValues MakeMem(const SampleBidOptions& o, Random& rnd) {
    MemValues v;
    auto set = [&](const char* name, const std::string& value) { v[static_cast<std::size_t>(MemVarIndex(name))] = value; };
    const long year = rnd.Between(2019, 2025);
    const long number = rnd.Between(100, 9999);
    set("CMN_AUTH", Cp(rnd.Pick(kAuthorities)));
    set("CMN_CDNO", std::to_string(year) + std::to_string(number) + "-00");
    set("CMN_COMP", Cp(rnd.Pick(kCompanies)));
    set("CMN_CONA", Cp(rnd.Pick(kPeople)));
    set("CMN_DESC", Cp(rnd.Pick(kWorks)));
    set("CMN_IPMT", "0");
    set("CMN_MAXD", "0");
    set("CMN_MRG", "0");
    set("CMN_MTNO", std::to_string(year) + "-" + std::to_string(number));
    set("CMN_NAME", Cp(rnd.Pick(kPeople)));
    set("CMN_PRT", "0");
    set("CMN_TEL", "0" + std::to_string(rnd.Between(2, 64)) + "-" + std::to_string(rnd.Between(200, 999)) + "-" +
                       std::to_string(rnd.Between(1000, 9999)));
    set("CMN_TOP", "0");
    set("CMN_TYPE", WorkTypeCode(o.workType));
    set("CMN_WRIT", "");
    return v;
}

} // namespace

std::string CheckSampleBidOptions(const SampleBidOptions& o) {
    const bool composite = o.workType == WorkType::Composite;
    if (composite && (o.parts < 1 || o.parts > 35))
        return "복합공사의 공사 수는 1에서 35까지입니다";
    const long least = composite ? 2L * o.parts : 1L;
    if (o.rows < least)
        return "입찰 내역서에는 적어도 " + std::to_string(least) + "개의 행이 있어야 합니다";
    // The largest part: the rows are shared out evenly, the summary rows apart.
    const long billRows = composite ? o.rows - o.parts : o.rows;
    const long parts = composite ? o.parts : 1;
    if ((billRows + parts - 1) / parts > kSampleMaxPartRows)
        return "한 공사의 행은 " + std::to_string(kSampleMaxPartRows) + "개까지입니다 (F_SEQ는 여섯 자리)";
    return {};
}

void WriteSampleBid(const std::string& dir, const SampleBidOptions& options) {
    std::string bad = CheckSampleBidOptions(options);
    if (!bad.empty())
        throw std::invalid_argument(bad);
    std::filesystem::create_directories(dir);
    for (const char* name : {"BID.DBF", "BID.MEM"})
        if (!ResolvePathNoCase(dir + "/" + name).empty())
            throw std::runtime_error(dir + "에 이미 입찰 자료(" + name + ")가 있습니다. 덮어쓰지 않습니다");
    Random rnd(options.seed);
    std::vector<BillRecord> rows = MakeRows(options, rnd);
    MemValues mem = MakeMem(options, rnd);
    WriteTable(dir, options, rows);
    WriteMemFile(dir + "/BID.MEM", mem);
}

} // namespace zel
