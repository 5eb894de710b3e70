// Whole files as bytes, for tests that compare what a command left on disk or hand-make a damaged
// file.
#pragma once

#include <filesystem>
#include <string>

namespace zel::test {

// The bytes of the file. Throws std::runtime_error when it cannot be read, so a missing file never
// passes for an empty one.
std::string ReadFileBytes(const std::filesystem::path& p);

// Replaces the file with these bytes (creates it when missing). Throws std::runtime_error when it
// cannot be written.
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

} // namespace zel::test
