#include "bill/amount_check.h"

#include "base/general_float.h"
#include "base/message.h"
#include "bill/calculation.h"
#include "data/ZelTable.h"
#include "data/bid_layout.h"
#include "data/bid_levels.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/bid_table.h"
#include "data/dbf_environment.h"
#include "data/dbf_error.h"
#include "data/dbf_number.h"
#include "data/dbf_table.h"
#include "data/file_routines.h"
#include "data/mem_file.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace zel {

namespace {

// The unit prices and amounts of a row: what the calculation decides in money.
const char* const kMoneyFields[] = {"F_PRIC", "F_MA0", "F_LA0", "F_EQ0", "F_COST", "F_MA", "F_LA", "F_EQ"};

// The part character of a row's part code ("U1", "T1"); "" for the code "U" of single works.
std::string PartOfCode(std::string_view code) {
    return code.size() >= 2 && code[1] != ' ' ? std::string(code.substr(1, 1)) : std::string();
}

// CMN_IPMT holds the total a calculation would write: the same number (a text that is no number
// never does).
bool SameTotal(const std::string& stored, long double total) {
    try {
        return ParseGeneralFloat(stored) == static_cast<double>(total);
    } catch (const std::invalid_argument&) {
        return false;
    }
}

} // namespace

AmountCheck CheckAmounts(const BidSession& session) {
    if (!session.table)
        throw std::logic_error("no bill is open");
    const TZelTable& bill = *session.table;
    const std::unique_ptr<TZelTable> copy = bill.MemoryCopy();

    AmountCheck result;
    const PartsRun run = CalculateEveryPartAmounts(*copy, session.workType);
    result.calculatedTotal = run.grandTotal;
    // A part whose calculation would stop with the table's error is not as a calculation leaves
    // it, and no total can be given.
    std::vector<std::string> stale = run.failedParts;
    result.failedParts = run.failedParts;
    if (!run.failedParts.empty())
        result.totalDiffers = true;

    // The copy's posts changed the records a calculation changes. Only the money counts: the
    // calculation also clears what group rows hold (quantity, unit text), which is no amount.
    const DbfTable& before = *bill.Engine();
    const DbfTable& after = *copy->Engine();
    const DbfField& partField = after.FieldAt("F_PART");
    std::vector<const DbfField*> money;
    for (const char* name : kMoneyFields)
        money.push_back(&after.FieldAt(name));
    std::vector<std::uint32_t> changed = after.ChangedRecords();
    std::sort(changed.begin(), changed.end());
    for (std::uint32_t rec : changed) {
        const std::string_view bytes = after.RecordBytes(rec);
        const std::string_view old = before.RecordBytes(rec);
        bool moneyChanged = false;
        for (std::size_t i = 0; i < money.size(); ++i) {
            const auto at = static_cast<std::size_t>(money[i]->offset);
            const auto width = static_cast<std::size_t>(money[i]->width);
            if (bytes.substr(at, width) == old.substr(at, width))
                continue;
            moneyChanged = true;
            StaleAmount stale{static_cast<long>(rec), kMoneyFields[i]};
            ParseFieldNumber(old.substr(at, width), stale.stored);
            ParseFieldNumber(bytes.substr(at, width), stale.calculated);
            // A blank the calculation fills with 0 leaves the part uncalculated, but no amount of
            // the row is wrong.
            if (stale.stored != stale.calculated)
                result.staleAmounts.push_back(stale);
        }
        if (!moneyChanged)
            continue;
        std::string part = PartOfCode(bytes.substr(static_cast<std::size_t>(partField.offset),
                                                   static_cast<std::size_t>(partField.width)));
        if (std::find(stale.begin(), stale.end(), part) == stale.end())
            stale.push_back(std::move(part));
    }
    for (const std::string& part : run.parts)
        if (std::find(stale.begin(), stale.end(), part) != stale.end())
            result.staleParts.push_back(part);

    if (!SameTotal(ReadMemVar(session.PathOf("BID.MEM"), "CMN_IPMT"), result.calculatedTotal))
        result.totalDiffers = true;
    return result;
}

bool OpenBidForChecking(BidSession& session, const std::string& dataDir) {
    SetDeleted(true);
    SetExact(true);
    session.dataDir = NormalizeDir(dataDir);
    for (const char* name : {"BID.DBF", "BID.MEM"}) {
        if (ResolvePathNoCase(session.PathOf(name)).empty()) {
            ShowMessage(MsgKind::Confirm,
                        "\"" + session.dataDir + "\"" + "디렉토리에 데이타화일(" + name + ")이 없습니다.");
            return false;
        }
    }
    ReadSessionInfo(session);
    TZelTable file;
    if (!file.OpenTable(session.dataDir, "BID.DBF", "CDX")) {
        ShowMessage(MsgKind::Error, file.LastError());
        return false;
    }
    try {
        std::string problem;
        const BidLayout layout = ClassifyBidLayout(file, &problem);
        if (layout != BidLayout::Current) {
            // An earlier layout is converted by start-up, which writes the bill: not done here.
            ShowMessage(MsgKind::Error,
                        file.Path() + "\n" +
                            (layout == BidLayout::Old
                                 ? std::string("이전 필드 구성의 입찰내역 화일입니다. 프로그램에서 한 번 연 뒤에 "
                                               "확인할 수 있습니다.")
                                 : "입찰내역 화일의 필드 구성이 아닙니다 (" + problem + ")."));
            file.Close();
            return false;
        }
        session.table = file.MoveIntoMemory(); // the file closed, its image not held twice
        // What start-up does before the bill is shown, on the copy: the order of the bill (built in
        // memory, no index written), the next levels and the group quantities.
        TZelTable& bill = *session.table;
        bill.IndexTag(kBidTagName, kBidTagKey);
        bill.SetOrder(1);
        bill.Query("");
        RenumberNextLevels(bill);
        ResetGroupQuantities(bill);
    } catch (const std::exception& e) {
        session.table.reset();
        ShowMessage(MsgKind::Error, e.what());
        return false;
    }
    return true;
}

} // namespace zel
