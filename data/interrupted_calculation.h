// The parts of the bill whose calculation has begun and not finished, kept in the bill's work
// note (DbfTable::SetWorkNote). The calculation names its part before its first post and takes it
// off once BID.MEM holds the new total; the note reaches the disk before any record of the
// calculation does. A crash, a kill or a power cut in between leaves the part named there, and the
// next start-up reports it, so a bid whose amounts and total disagree is never shown as finished.
// A calculation ended by an error (a value too wide for its field) leaves its part named too: the
// rows before the error hold new amounts, the rest old ones.
#pragma once

#include "data/work_type.h"

#include <string>
#include <vector>

namespace zel {

class TZelTable;

// The part a calculation works on, as the note names it: the part code of its rows without the
// trailing blank ("U1" in composite works, "U" in single works).
std::string CalculatedPart(WorkType workType, const std::string& currentPart);

// Names the part in the bill's note; the calculation's flush writes it.
void NoteCalculationBegun(TZelTable& bill, const std::string& part);
// Takes the part off the note and writes the note at once. A failure to write it is dropped: the
// calculation itself is complete, and the note would at worst report it once more.
void NoteCalculationDone(TZelTable& bill, const std::string& part);
// The same for the parts of a calculation of every part, with one write of the note.
void NoteCalculationsDone(TZelTable& bill, const std::vector<std::string>& parts);

// The calculation ended with an error before it was done: its part stays noted when rows of the
// part hold new amounts (posted rows wait for the command's flush), and is taken off when none
// changed. The command's flush writes the note.
void NoteCalculationStopped(TZelTable& bill, const std::string& part);

// The parts the note of the open bill names, in the order they were noted.
std::vector<std::string> NotedCalculations(const TZelTable& bill);

// "계산이 중단된 공종이 있습니다: " followed by the parts (composite works: the part character and
// the name of its summary row, "1 토목공사"; single works: "공사내역 전체"), then a line asking to
// calculate them again. The bill must be in its F_PS order (the summary rows are sought).
std::string InterruptedCalculationMessage(TZelTable& bill, const std::vector<std::string>& parts);

// At start-up: when the note of the bill names parts, shows the message above (a warning) and
// takes them off the note. The bill must be open exclusively, in its F_PS order.
void ReportInterruptedCalculations(TZelTable& bill);

} // namespace zel
