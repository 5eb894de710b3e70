// Reading files whole. The errors come back as values: each caller says in its own words which
// file could not be opened or read (a bill, its index, BID.MEM, the journal, a copy on the medium)
// and how that ends its command.
#pragma once

#include <cstddef>
#include <string>

namespace zel {

// The bytes of a file, or the step where reading it failed.
struct FileBytes {
    enum class Failure { None, Open, Read };
    std::string bytes; // everything read; the whole file when failure is None
    Failure failure = Failure::None;
    int error = 0; // the errno of the failure
    bool Whole() const { return failure == Failure::None; }
};

// Opens the file at path and reads it to its end (a pipe or a device too, as far as it goes).
FileBytes ReadWholeFile(const std::string& path);

// Reads up to most bytes from the start of the file open as fd, whatever its position (the
// position is left alone); fewer only where the file ends. Returns 0, or the errno of a failed
// read (bytes then holds what was read before it).
int ReadFileStart(int fd, std::size_t most, std::string& bytes);

} // namespace zel
