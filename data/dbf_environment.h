// The table engine's environment, shared by every table of the process as in xBase: whether rows
// marked as deleted are hidden, and whether "=" between texts in expressions compares exactly.
// The program sets both at start (PrepareBidData); both default to true, the values it sets.
#pragma once

namespace zel {

// true: rows marked as deleted are skipped by moving, counting, seeking and filters.
void SetDeleted(bool hide);
bool DeletedHidden();

// true: two texts are equal when they are the same after trailing blanks are ignored.
// false: the xBase prefix rule ("U1" = "U" holds; the right side's length decides).
void SetExact(bool exact);
bool ExactCompare();

// Changes whenever one of the settings changes, so tables can tell that the visible rows they
// computed are out of date.
unsigned EnvironmentGeneration();

} // namespace zel
