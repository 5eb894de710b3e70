// A field of a table found once by its name, so that a loop reading and writing the same fields on
// every row of a bill does not look the name up each time. It stands for the field's position in
// the table's layout: it holds for the table it was found in while that stays open, and for any
// table of the same layout. A position the table does not have raises, as an unknown name does.
#pragma once

namespace zel {

struct FieldId {
    int index = -1; // 0-based position in the layout
};

} // namespace zel
