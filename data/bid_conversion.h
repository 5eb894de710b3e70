// Conversion of a bill of the earlier field layout (without F_NLVL, F_MA, F_LA, F_EQ) to the
// current one, at start-up.
#pragma once

namespace zel {

struct BidSession;

// The bill session.table is open exclusively (packed) with the earlier layout. Builds the whole
// new bill as BIDChg.DBF beside it (every row, every field the two layouts share, numbers as
// numbers and texts as texts, the new fields blank or 0; a value the new field refuses is left
// blank), flushes it to disk and only then renames it over BID.DBF; so a failure or a crash at any
// moment leaves either the old bill whole or the complete new one, never a missing or partial
// BID.DBF. Steps the progress display once per row. Then opens the new bill exclusively again,
// builds its F_PS order and selects it.
//
// On failure: clears session.closeConfirmation, shows what went wrong and then
// "구버전 Bid를 신버전 Bid로 갱신하는데 실패했습니다.", removes the files of the conversion,
// closes the progress display and returns false; BID.DBF is then the old bill, untouched.
bool ConvertOldBid(BidSession& session);

} // namespace zel
