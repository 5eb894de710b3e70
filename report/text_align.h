// How a text sits in its box on a report page: against the left edge, against the right edge
// (numbers), or centred (headings, units).
#pragma once

namespace zel {

enum class TextAlign { Left, Right, Center };

} // namespace zel
