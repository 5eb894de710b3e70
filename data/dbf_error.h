// Errors of the table engine. Their texts are UTF-8 and name the file and what is wrong, so the
// command boundary can show them as they are.
#pragma once

#include <stdexcept>
#include <string>

namespace zel {

// Any failure of a table operation: a damaged file, an unknown field, a value the field cannot
// hold, an operation on a closed table, a failed write.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The table is held by another program or another table object (its OS lock is taken).
class TableBusyError : public TableError {
public:
    using TableError::TableError;
};

// An expression that does not parse, names an unknown field or has the wrong type.
class ExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zel
