// BID.MEM files for the tests: one written by the program's own writer with a given work type, and
// variables made by hand, byte by byte, for files the program's writer never makes (a total stored
// as text, a damaged or unusual header).
#pragma once

#include <filesystem>
#include <string>

namespace zel::test {

// BID.MEM in dir with the work type and every other variable empty or 0.
void WriteBidMem(const std::filesystem::path& dir, const std::string& workType);

// One variable: name (up to 11 bytes, NUL-padded), type byte, length field, value bytes.
std::string MemVarBytes(const std::string& name, unsigned char typeByte, unsigned length,
                        const std::string& value);
// A text variable ('C'): the text and its closing NUL.
std::string MemTextVar(const std::string& name, const std::string& text);
// A number variable ('N'): the 8-byte double of the file (the test machine is little-endian like
// the file).
std::string MemNumberVar(const std::string& name, double value);

// Rewrites dir's BID.MEM with the variable name set to value, stored as type 'C' (text, CP949) or
// 'N' (value is a number text), in its place or at the end; type 0 leaves the variable out.
void SetMemVar(const std::filesystem::path& dir, const std::string& name, const std::string& value,
               char type);

} // namespace zel::test
