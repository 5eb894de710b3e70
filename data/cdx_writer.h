// Writes a FoxPro compact compound index (.CDX) from orders kept in memory, so other xBase
// programs can open a table together with its structural index and use its tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct CdxTagSource {
    std::string name;                          // up to 10 characters; stored upper case
    std::string expression;                    // the key expression as given
    int keyLength = 0;                         // every key has exactly this many bytes
    const std::vector<std::uint32_t>* records; // record numbers in key order
    const std::vector<std::string>* keys;      // keys by record number - 1
};

// The bytes of the index file: ascending character tags without FOR condition, keys in machine
// (byte) order, trailing blanks compressed. recordCount bounds the record numbers.
std::string BuildCdx(const std::vector<CdxTagSource>& tags, std::uint32_t recordCount);

} // namespace zel
