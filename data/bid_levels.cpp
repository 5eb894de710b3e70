#include "data/bid_levels.h"

#include "base/progress.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "data/dbf_environment.h"
#include "data/dbf_table.h"

#include <vector>

namespace zel {

namespace {

bool IsLevel(std::string_view v) {
    return v.size() == 1 && v[0] >= '0' && v[0] <= '9';
}

std::string_view FieldBytes(std::string_view record, const DbfField& f) {
    return record.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

// Closes the progress display when the pass ends, however it ends.
struct ProgressCloser {
    ~ProgressCloser() { CloseProgress(); }
};

} // namespace

bool EveryStoredRowPasses(TZelTable& table, const std::function<bool(long, std::string_view)>& good) {
    table.Go(table.RecCount() + 1);
    if (!table.QueryExpression().empty()) return false;
    const DbfTable& engine = *table.Engine();
    const bool hideDeleted = DeletedHidden();
    for (long r = 1; r <= engine.RecCount(); ++r) {
        const std::string_view record = engine.RecordBytes(r);
        if (hideDeleted && record[0] == '*') continue;
        if (!good(r, record)) return false;
    }
    return true;
}

std::string FindBadLevel(TZelTable& table, const char* field) {
    const FieldId id = table.FieldHandle(field);
    // Mostly every level is good: that is found reading the rows as stored, and only a bad one
    // is looked for in the order of the walk, so the message names the first one there.
    const DbfField& f = table.Engine()->FieldAt(id);
    if (EveryStoredRowPasses(table,
                             [&](long, std::string_view record) { return IsLevel(FieldBytes(record, f)); }))
        return {};
    for (table.GoTop(); !table.Eof(); table.Skip(1)) {
        std::string v = table.GetString(id);
        if (IsLevel(v))
            continue;
        std::string shown = v.find_first_not_of(' ') == std::string::npos ? "(공백)" : "\"" + Cp949ToUtf8(v) + "\"";
        std::string part = table.GetString("F_PART");
        return table.Path() + "\n" + std::to_string(table.RecNo()) + "번째 레코드(F_PART \"" + Cp949ToUtf8(part) +
               "\", F_SEQ " + std::to_string(table.GetInteger("F_SEQ")) + ")의 " + field + " 값 " + shown +
               "이(가) 0에서 9까지의 숫자가 아닙니다.";
    }
    return {};
}

void RenumberNextLevels(TZelTable& table) {
    TableCommand command(table);
    table.GoTop();
    if (table.Eof())
        return;
    const FieldId lvl = table.FieldHandle("F_LVL"), nlvl = table.FieldHandle("F_NLVL"),
                  partField = table.FieldHandle("F_PART");
    const DbfTable& engine = *table.Engine();
    const DbfField& levelField = engine.FieldAt(lvl);
    const DbfField& nextField = engine.FieldAt(nlvl);
    const DbfField& partBytes = engine.FieldAt(partField);
    // The rows as the walk from the top visits them, read where they stand: most rows hold their
    // next level already (every start after the first), and only a row whose F_NLVL differs is
    // moved to and posted.
    const std::vector<std::uint32_t> rows = engine.VisibleRecords();
    const long first = static_cast<long>(rows.front());
    auto setNext = [&](std::uint32_t recNo, const std::string& next) {
        if (nextField.width == levelField.width && FieldBytes(engine.RecordBytes(recNo), nextField) == next)
            return; // holds it already: SetString would begin no edit
        table.Go(recNo);
        table.SetString(nlvl, next);
        table.Post();
    };
    std::string part, level;
    for (std::size_t i = rows.size(); i-- > 0;) {
        const std::string_view record = engine.RecordBytes(rows[i]);
        const std::string below = level;
        const std::string here(FieldBytes(record, partBytes));
        level = std::string(FieldBytes(record, levelField));
        // The last row of a part: nothing of its part follows it.
        const bool lastOfPart = i + 1 == rows.size() || here != part;
        setNext(rows[i], lastOfPart ? level : below);
        part = here;
    }
    table.Go(first); // where the walk up from the bottom ends
}

void ResetGroupQuantities(TZelTable& table) {
    ProgressCloser closer;
    const FieldId lvl = table.FieldHandle("F_LVL"), nlvl = table.FieldHandle("F_NLVL");
    const FieldId qqty = table.FieldHandle("F_QQTY"), tqty = table.FieldHandle("F_TQTY");
    // One walk checks every level and finds the group rows; they are written only once the whole
    // bill has passed the check. Whether a row is a group row is its own matter, so the rows are
    // read as stored; the walk in key order is left for a table with a filter or a bad level,
    // whose message names the first one in that order.
    std::vector<long> groups;
    const DbfField& levelField = table.Engine()->FieldAt(lvl);
    const DbfField& nextField = table.Engine()->FieldAt(nlvl);
    long stepped = 0; // rows the display was stepped for
    const bool stored = EveryStoredRowPasses(table, [&](long recNo, std::string_view record) {
        const std::string_view level = FieldBytes(record, levelField), next = FieldBytes(record, nextField);
        if (!IsLevel(level) || !IsLevel(next)) return false;
        if (level[0] < next[0]) groups.push_back(recNo);
        StepProgress(1);
        ++stepped;
        return true;
    });
    if (!stored) groups.clear();
    if (!stored) {
        for (table.GoTop(); !table.Eof(); table.Skip(1)) {
            const std::string level = table.GetString(lvl);
            const std::string next = table.GetString(nlvl);
            if (!IsLevel(level) || !IsLevel(next))
                throw BidDataError(FindBadLevel(table, IsLevel(level) ? "F_NLVL" : "F_LVL"));
            if (level[0] < next[0]) groups.push_back(table.RecNo());
            if (stepped > 0)
                --stepped; // stepped for in the walk as stored
            else
                StepProgress(1);
        }
    }
    TableCommand command(table);
    for (long recNo : groups) {
        table.Go(recNo);
        // Most groups hold their quantity already; equal text is the equal number.
        if (table.GetString(qqty) == table.GetString(tqty))
            continue;
        table.SetDouble(qqty, table.GetDouble(tqty));
        table.Post();
    }
    table.Go(table.RecCount() + 1); // past the last row, where the walk ends
}

} // namespace zel
