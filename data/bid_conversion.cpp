#include "data/bid_conversion.h"

#include "base/message.h"
#include "base/progress.h"
#include "base/unique_fd.h"
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/bid_table.h"
#include "data/dbf_error.h"
#include "data/file_routines.h"
#include "data/system_error_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <exception>
#include <vector>

namespace zel {

namespace {

const char* const kFailed = "구버전 Bid를 신버전 Bid로 갱신하는데 실패했습니다.";

// The files of the conversion, in whatever case they were left by an earlier, interrupted run.
void RemoveConversionFiles(const std::string& dir) {
    DeleteFilesByMask(dir + "/BIDChg.DBF");
    DeleteFilesByMask(dir + "/BIDChg.CDX");
}

struct CopiedField {
    FieldId from, to;
    bool number;
};

// Copies every row of the old bill into the new one, in record order, so record numbers stay.
void CopyRows(TZelTable& from, TZelTable& to) {
    std::vector<CopiedField> fields;
    for (int i = 1; i <= from.FieldCount(); ++i) {
        std::string name = from.FieldName(i);
        char type = from.FieldType(name);
        if ((type != 'C' && type != 'N' && type != 'F') || to.FieldNum(name) == 0)
            continue; // a field the new bill lacks, or of a kind that is not copied
        fields.push_back({from.FieldHandle(name), to.FieldHandle(name), type != 'C'});
    }
    TableCommand command(to);
    from.SetOrder(0);
    for (from.GoTop(); !from.Eof(); from.Skip(1)) {
        StepProgress(1);
        to.Append();
        for (const CopiedField& f : fields) {
            try {
                if (f.number)
                    to.SetDouble(f.to, from.GetDouble(f.from));
                else
                    to.SetString(f.to, from.GetString(f.from));
            } catch (const TableError&) {
                // A value the new field cannot hold stays blank, as the conversion always did.
            }
        }
        to.Post();
    }
}

} // namespace

bool ConvertOldBid(BidSession& session) {
    const std::string& dir = session.dataDir;
    TZelTable& table = *session.table;
    const std::string bidPath = table.Path(); // BID.DBF in the spelling found on disk

    auto fail = [&](const std::string& why) {
        session.closeConfirmation = false;
        try {
            table.Close();
        } catch (const std::exception&) {
        }
        RemoveConversionFiles(dir);
        CloseProgress();
        if (!why.empty())
            ShowMessage(MsgKind::Error, why);
        ShowMessage(MsgKind::Error, kFailed);
        return false;
    };

    RemoveConversionFiles(dir);
    std::string newPath;
    try {
        if (!CreateBidTable(dir, "BIDChg", ttSXFOX))
            return fail(dir + "/BIDChg.DBF: 새 Bid 화일을 만들 수 없습니다.");
        TZelTable fresh;
        if (!fresh.OpenTableExclusive(dir, "BIDChg.DBF", "CDX"))
            return fail(std::string());
        newPath = fresh.Path();
        CopyRows(table, fresh);
        fresh.Close(); // the complete new bill is on disk (flushed and synced) before it is used
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    // The new bill takes the mode, owner and group of the one it replaces (a bid kept private
    // stays private). The old bill stays open (and locked) until the new one has taken its name.
    if (const UniqueFd fd(::open(newPath.c_str(), O_RDONLY | O_CLOEXEC)); fd)
        TakeOwnerAndMode(fd.Get(), bidPath);
    if (std::rename(newPath.c_str(), bidPath.c_str()) != 0)
        return fail(SystemError(errno, bidPath + " 화일을 새 형식의 화일로 바꾸지 못했습니다").what());
    FsyncDirectoryOf(bidPath);
    try {
        table.Close();
    } catch (const std::exception&) {
        // Its file is no longer the bill; nothing of it is needed.
    }
    // The index of the old bill describes the old file.
    DeleteFilesByMask(dir + "/Bid.CDX");
    RemoveConversionFiles(dir);

    try {
        if (!table.OpenTableExclusive(dir, "BID.DBF", "CDX")) {
            session.closeConfirmation = false;
            CloseProgress();
            return false;
        }
        table.IndexTag(kBidTagName, kBidTagKey);
        table.SetOrder(1);
    } catch (const std::exception& e) {
        // The new bill is whole on disk; only its index could not be written.
        session.closeConfirmation = false;
        CloseProgress();
        ShowMessage(MsgKind::Error, e.what());
        return false;
    }
    return true;
}

} // namespace zel
