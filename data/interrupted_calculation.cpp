/*
 * Keeps a list of unfinished calculations as lines "calc <part>" in the bill's work note. Each
 * change splits the note into lines, edits that list and joins it back. NoteCalculationBegun adds
 * a part once; Done, Done for many, and Stopped take parts off; NotedCalculations reads them back;
 * ReportInterruptedCalculations shows them and clears them. Lines of other kinds survive each
 * rewrite, but Join ends every line with "\n", so a note without a final newline gains one.
 */
#include "data/interrupted_calculation.h"

#include "base/message.h"
#include "base/text_trim.h"
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "data/dbf_table.h"

#include <algorithm>
#include <exception>

namespace zel {

namespace {

// One line of the note per part: "calc " + the part + "\n". Lines of other kinds are kept as they are.
constexpr const char kLine[] = "calc ";

// Splits at each "\n". A final "\n" adds no empty line, so "calc U1\n" gives one line and "" gives
// none.
std::vector<std::string> Lines(const std::string& note) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < note.size()) {
        std::size_t end = note.find('\n', at);
        if (end == std::string::npos) end = note.size();
        lines.push_back(note.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string note;
    for (const std::string& line : lines)
        note += line + "\n";
    return note;
}

} // namespace

std::string CalculatedPart(WorkType workType, const std::string& currentPart) {
    // A composite part "1 " gives "U1 ", which the trim makes "U1"; single works always give "U".
    const std::string part = workType == WorkType::Single ? std::string("U") : "U" + currentPart;
    return std::string(TrimRight(part, TrimRule::BlanksAndNuls));
}

void NoteCalculationBegun(TZelTable& bill, const std::string& part) {
    std::vector<std::string> lines = Lines(bill.WorkNote());
    const std::string line = kLine + part;
    // A part that is already noted is not added a second time.
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) return;
    lines.push_back(line);
    bill.SetWorkNote(Join(lines));
}

void NoteCalculationDone(TZelTable& bill, const std::string& part) {
    NoteCalculationsDone(bill, {part});
}

void NoteCalculationsDone(TZelTable& bill, const std::vector<std::string>& parts) {
    std::vector<std::string> lines = Lines(bill.WorkNote());
    const auto gone = std::remove_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::any_of(parts.begin(), parts.end(), [&](const std::string& part) { return line == kLine + part; });
    });
    // When no line matched, the note is neither rewritten nor flushed.
    if (gone == lines.end()) return;
    lines.erase(gone, lines.end());
    try {
        bill.SetWorkNote(Join(lines));
        bill.Flush();
    } catch (const std::exception&) {
    }
}

void NoteCalculationStopped(TZelTable& bill, const std::string& part) {
    // When the engine is dirty, rows already hold new amounts and the part stays noted; otherwise
    // its line is removed.
    if (bill.Engine() && bill.Engine()->Dirty()) return;
    std::vector<std::string> lines = Lines(bill.WorkNote());
    lines.erase(std::remove(lines.begin(), lines.end(), kLine + part), lines.end());
    bill.SetWorkNote(Join(lines));
}

std::vector<std::string> NotedCalculations(const TZelTable& bill) {
    std::vector<std::string> parts;
    for (const std::string& line : Lines(bill.WorkNote()))
        if (line.rfind(kLine, 0) == 0) parts.push_back(line.substr(sizeof kLine - 1));
    return parts;
}

std::string InterruptedCalculationMessage(TZelTable& bill, const std::vector<std::string>& parts) {
    std::string list;
    for (const std::string& part : parts) {
        if (!list.empty()) list += ", ";
        // A one-character part ("U") comes from a single work and names the whole bill.
        if (part.size() < 2) {
            list += "공사내역 전체";
            continue;
        }
        list += Cp949ToUtf8(part.substr(1));
        // The name of the part stands on its summary row ("T" + the part character).
        if (bill.Seek("T" + part.substr(1, 1)))
            if (const std::string name(TrimRight(bill.GetString("F_DES"), TrimRule::BlanksAndNuls));
                !name.empty())
                list += " " + Cp949ToUtf8(name);
    }
    return "계산이 중단된 공종이 있습니다: " + list + "\n해당 공종의 내역서계산을 다시 하십시오.";
}

void ReportInterruptedCalculations(TZelTable& bill) {
    const std::vector<std::string> parts = NotedCalculations(bill);
    if (parts.empty()) return;
    ShowMessage(MsgKind::Warning, InterruptedCalculationMessage(bill, parts));
    // Each part is taken off and flushed in turn, so a part already reported is not reported again
    // at the next start.
    for (const std::string& part : parts)
        NoteCalculationDone(bill, part);
}

} // namespace zel
