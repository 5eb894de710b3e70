#include "data/bid_startup.h"

#include "base/message.h"
#include "base/progress.h"
#include "data/ZelTable.h"
#include "data/bid_conversion.h"
#include "data/bid_layout.h"
#include "data/bid_levels.h"
#include "data/bid_row_check.h"
#include "data/bid_session.h"
#include "data/bid_table.h"
#include "data/dbf_environment.h"
#include "data/dbf_table.h"
#include "data/file_routines.h"
#include "data/interrupted_calculation.h"
#include "data/kept_files.h"
#include "data/mem_file.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace zel {

namespace {

bool Fail(BidSession& session) {
    session.closeConfirmation = false;
    return false;
}

void CloseQuietly(TZelTable& table) {
    try {
        table.Close();
    } catch (const std::exception&) {
        // Start-up is failing already; the first error is the one shown.
    }
}

bool DataFileMissing(const BidSession& session, const char* name) {
    if (!ResolvePathNoCase(session.PathOf(name)).empty())
        return false;
    ShowMessage(MsgKind::Confirm,
                "\"" + session.dataDir + "\"" + "디렉토리에 데이타화일(" + name + ")이 없습니다.");
    return true;
}

// The bill takes prices and amounts, and start-up rebuilds its index beside it: a directory or a
// bill we may not write cannot be worked on, and finding out later would lose the user's input.
bool DataWritable(const BidSession& session) {
    const std::string dir = session.dataDir.empty() ? "/" : session.dataDir;
    if (::access(dir.c_str(), W_OK) != 0) {
        ShowMessage(MsgKind::Confirm, "\"" + session.dataDir + "\"" +
                                          "디렉토리에 쓸 수 없습니다(읽기 전용). 입찰 자료를 저장할 수 없으므로 "
                                          "시작하지 않습니다.");
        return false;
    }
    const std::string bid = ResolvePathNoCase(session.PathOf("BID.DBF"));
    if (!bid.empty() && ::access(bid.c_str(), W_OK) != 0) {
        ShowMessage(MsgKind::Confirm,
                    bid + "\n" + "읽기 전용 화일입니다. 입찰 자료를 저장할 수 없으므로 시작하지 않습니다.");
        return false;
    }
    return true;
}

void ShowUnknownLayout(const std::string& path, const std::string& problem) {
    ShowMessage(MsgKind::Error, path + "\n" + "입찰내역 화일의 필드 구성이 아닙니다 (" + problem + ").");
}

// False (with the message shown) when the open table is not a bill of either layout.
bool LayoutKnown(TZelTable& table, BidLayout* layout = nullptr) {
    std::string problem;
    BidLayout l = ClassifyBidLayout(table, &problem);
    if (layout)
        *layout = l;
    if (l != BidLayout::Unknown)
        return true;
    ShowUnknownLayout(table.Path(), problem);
    return false;
}

// The files this program writes in the bid data directory: the bill, its index and BID.MEM, the
// conversion's table and index, and the report tables. A crash while one of them was replaced
// leaves its temporary file; a crash during the conversion leaves the journal of its table.
const std::vector<std::string> kOwnFiles = {"BID.DBF",    "BID.CDX",     "BID.MEM",     "BIDChg.DBF",
                                            "BIDChg.CDX", "BidRpt1.DBF", "BidRpt2.DBF", "BidRpt3.DBF",
                                            "BidRpt4.DBF"};
const std::vector<std::string> kOtherJournals = {"BIDChg.DBF", "BidRpt1.DBF", "BidRpt2.DBF", "BidRpt3.DBF",
                                                 "BidRpt4.DBF"};

// A bill whose header counted fewer records than the file holds is read whole (other xBase
// programs read every record too) and its count put right; the user is told, as the file was
// damaged and the procuring body's copy may be too.
// Shown once the bill passed every check and was packed, which writes the right count.
void ReportCountPutRight(const std::string& path, long headerCount, long held) {
    ShowMessage(MsgKind::Warning,
                path + "\n" + "머리의 레코드 수(" + std::to_string(headerCount) + ")가 화일에 든 레코드 수(" +
                    std::to_string(held) +
                    ")보다 적었습니다. 레코드를 모두 읽었으며 머리의 레코드 수를 바로잡았습니다.");
}

// A replacement of BID.DBF and BID.MEM by a kept pair (a restore) that a crash cut off is finished
// before anything else reads the bid, holding the bill, so start-up sees the two files of one
// state.
bool FinishRestore(BidSession& session) {
    try {
        const UniqueFd lock = LockBillForReplacing(session.dataDir);
        if (!lock) return false;
        FinishInterruptedRestore(session.dataDir);
        return true;
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
        return false;
    }
}

} // namespace

bool PrepareBidData(BidSession& session, const std::string& dataDir) {
    SetDeleted(true);
    SetExact(true);
    session.dataDir = NormalizeDir(dataDir);
    if (DataFileMissing(session, "BID.DBF") || DataFileMissing(session, "BID.MEM"))
        return Fail(session);
    if (RestoreUnfinished(session.dataDir) && !FinishRestore(session))
        return Fail(session);
    if (!ReadSessionInfo(session) || !DataWritable(session))
        return Fail(session);

    // The bill is taken first, exclusively, and held through the whole start-up: a copy of the
    // program that cannot have it (another one works on this bid) changes nothing in the
    // directory. The index on disk is not read: it is rebuilt below.
    session.table.reset();
    session.table = std::make_unique<TZelTable>();
    TZelTable& table = *session.table;
    table.SetDirectory(session.dataDir);
    table.SetTableName("Bid.dbf");
    if (!table.OpenTableExclusive(session.dataDir, "Bid.dbf", "CDX", TZelTable::IndexFile::Ignore))
        return Fail(session);
    try {
        // A table that is not a bill keeps the index beside it.
        if (!LayoutKnown(table)) {
            CloseQuietly(table);
            return Fail(session);
        }
        // The bill as handed out is kept before start-up changes anything in it (pack, conversion,
        // levels, quantities); a bid that cannot keep it opens all the same, after a warning.
        KeepHandedOutBid(session.dataDir);
        // With the bill held, temporary files of our own in the directory are what a crash left.
        RemoveLeftovers(session.dataDir + "/", kOwnFiles, kOtherJournals); // "/" alone: the root
        RemoveKeptLeftovers(session.dataDir);
        // The index is rebuilt at every start, so an index left by another program cannot mislead.
        DeleteFilesByMask(session.PathOf("Bid.CDX"));
        table.IndexTag(kBidTagName, kBidTagKey);
    } catch (const std::exception& e) {
        CloseQuietly(table);
        ShowMessage(MsgKind::Error, e.what());
        return Fail(session);
    }
    return true;
}

bool ReadSessionInfo(BidSession& session) {
    try {
        const std::vector<MemVar> vars = ReadBidMem(session.dataDir);
        session.workType = BidWorkType(vars);
        session.companyName = MemVarValue(vars, "CMN_COMP");
        return true;
    } catch (const MemFileError& e) {
        ShowMessage(MsgKind::Confirm,
                    e.Path() + "\n" + "정보 화일(BID.MEM)이 손상되었거나 읽을 수 없어 시작하지 않습니다: " +
                        e.Reason() + ".");
        return Fail(session);
    }
}

bool SetInit(BidSession& session) {
    if (!session.table)
        session.table = std::make_unique<TZelTable>();
    TZelTable& table = *session.table;
    if (!DataWritable(session))
        return Fail(session);
    // The record count of the header when it left whole records out (read all the same).
    if (!(table.Active() && table.Exclusive()))
        if (!table.OpenTableExclusive(session.dataDir, "BID.DBF", "CDX")) return Fail(session);
    const long headerCount = table.Engine()->HeaderRecordCount();
    const long held = table.RecCount();
    try {
        BidLayout layout;
        if (!LayoutKnown(table, &layout)) {
            CloseQuietly(table);
            return Fail(session);
        }
        if (table.TagCount() == 0)
            table.IndexTag(kBidTagName, kBidTagKey); // the index went missing since the preparation
        table.SetOrder(1);
        if (!table.QueryExpression().empty())
            table.Query(""); // the checks and passes see the whole bill, whatever a view left set
        // A calculation that an earlier run began and never finished is said before the bill is
        // shown: its part holds amounts that BID.MEM's total does not count.
        ReportInterruptedCalculations(table);

        // The levels are the bill's tree; the passes that follow cannot place a row without one.
        // A row without a part is in no view and no total. Checked before the pack, so a refused
        // bill is not written at all.
        std::string bad = FindBadLevel(table, "F_LVL");
        if (bad.empty()) bad = FindRowOfNoPart(table);
        if (!bad.empty()) {
            CloseQuietly(table);
            ShowMessage(MsgKind::Error, bad);
            return Fail(session);
        }
        table.Pack();
        if (headerCount != held) ReportCountPutRight(table.Path(), headerCount, held);
        const long rows = table.RecCount();
        if (layout == BidLayout::Current) {
            table.GoTop();
            ShowProgress(static_cast<int>(rows), kStartupHeadline);
            return true;
        }
        ShowProgress(static_cast<int>(2 * rows), kStartupHeadline);
    } catch (const std::exception& e) {
        CloseQuietly(table);
        CloseProgress();
        ShowMessage(MsgKind::Error, e.what());
        return Fail(session);
    }
    return ConvertOldBid(session);
}

bool RunLevelPasses(BidSession& session) {
    try {
        RenumberNextLevels(*session.table);
        ResetGroupQuantities(*session.table);
        return true;
    } catch (const std::exception& e) {
        CloseProgress();
        ShowMessage(MsgKind::Error, e.what());
        return Fail(session);
    }
}

bool RunStartup(BidSession& session, const std::string& dataDir) {
    if (!PrepareBidData(session, dataDir)) return false;
    if (!SetInit(session) || !RunLevelPasses(session)) {
        ShowMessage(MsgKind::Plain, kDataErrorText);
        return false;
    }
    session.currentPartNo = 1;
    return true;
}

} // namespace zel
