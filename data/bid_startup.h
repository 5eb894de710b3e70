// Start-up of a bid: preparing the data directory, opening and checking the bill, and the passes
// over its levels. The window program calls the pieces itself (preparing when the window is
// created, the rest when it is first shown); zelbid-cli, the tests and the benchmarks run the whole
// sequence with RunStartup.
//
// Every routine reports failure by its result after showing its own message (ShowMessage), and
// clears session.closeConfirmation then, so a failed start ends without the close question.
#pragma once

#include <string>

namespace zel {

struct BidSession;

// Headline of the progress display while the bill is checked.
inline constexpr const char* kStartupHeadline = "데이타정보를 확인하고 있습니다.";
// Shown (plain box) after the more specific message when the bill could not be opened and checked.
inline constexpr const char* kDataErrorText = "데이타 정보 Error ";

// Sets the engine environment (deleted rows hidden, exact comparison), takes dataDir (normalised)
// as the session's data directory, checks that BID.DBF and BID.MEM are there, that BID.MEM is
// whole (ReadSessionInfo) and that the directory and the bill may be written, then opens BID.DBF
// exclusively as the session's table and keeps it open for SetInit, so nothing in the directory is
// touched by a process that cannot have the bill. A restore that a crash cut off is finished
// first (data/kept_files.h). Holding the bill, checks that BID.DBF is a bill, keeps the bid as
// handed out in .zelbid/original when it is not kept yet (a warning when it cannot be), removes the
// temporary files a crash of this program left in the directory and in .zelbid/, and rebuilds
// Bid.CDX with its one tag F_PS.
bool PrepareBidData(BidSession& session, const std::string& dataDir);

// Reads the work type (CMN_TYPE) and the company name (CMN_COMP) of BID.MEM into the session,
// from the file checked whole (ReadBidMem). A BID.MEM that is damaged, unreadable or without a
// known work type is refused like a missing one: the message names the file and the damage, and
// the result is false. Every later write of BID.MEM keeps values read from it, so a file read
// only in part would be written back with the rest lost.
bool ReadSessionInfo(BidSession& session);

// Opens BID.DBF exclusively (a session table open exclusively already is used as it is), selects
// the F_PS order, reports the parts whose calculation an earlier run left unfinished
// (data/interrupted_calculation.h), refuses a table that is not a bill and a bill
// with a level that is not one digit (nothing written), packs the bill and converts a bill of the
// earlier layout. A directory or bill that cannot be written is refused before the open.
// On success the progress display is open with one step per row still to come (the group-quantity
// reset steps it and closes it).
bool SetInit(BidSession& session);

// RenumberNextLevels and ResetGroupQuantities on the session's table; an error (a damaged row, a
// failed write) is shown, closes the progress display and gives false.
bool RunLevelPasses(BidSession& session);

// The whole start-up as the program runs it: PrepareBidData (which reads BID.MEM), SetInit,
// RunLevelPasses, with kDataErrorText after a failure of the last two. On success the bill is open
// exclusively and the current part number is 1.
bool RunStartup(BidSession& session, const std::string& dataDir);

} // namespace zel
