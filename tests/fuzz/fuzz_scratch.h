// A scratch file for fuzz targets whose reader takes a path: one file per process, rewritten with
// each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::fuzz {

// Writes data into the process's scratch file (name ends with suffix) and returns its path.
std::string WriteScratch(const std::uint8_t* data, std::size_t size, const char* suffix);

} // namespace zel::fuzz
