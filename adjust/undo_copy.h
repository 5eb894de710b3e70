// The copy of the bid kept before an adjustment writes, so the change can be undone: BID.DBF (as
// the session holds it, flushed first) and BID.MEM go into
// <bid folder>/.zelbid/history/<UTC time>-adjust/, written whole into a temporary folder, each
// file flushed, and the folder renamed into place, so a crash leaves the whole copy or none.
//
// Stands in for the history of bulk changes until that is joined: the adjustment calls it at one
// place only (apply_adjustment.cpp).
#pragma once

#include <string>

namespace zel {

struct BidSession;

// The folder of the copy; "" when it cannot be written, after showing why and that the bid was
// not changed.
std::string SaveBidBeforeAdjusting(BidSession& session);

} // namespace zel
