/*
 * Reads and writes whole files for tests and turns any failure into std::runtime_error.
 */
#include "tests/support/file_bytes.h"

#include "base/file_read.h"

#include <fstream>
#include <stdexcept>

namespace zel::test {

std::string ReadFileBytes(const std::filesystem::path& p) {
    FileBytes file = ReadWholeFile(p.string());
    // Bytes are returned only when Whole() holds, so a partial read fails the test.
    if (!file.Whole()) throw std::runtime_error("cannot read " + p.string());
    return std::move(file.bytes);
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The check comes after close, so it also catches errors from the final flush.
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

} // namespace zel::test
