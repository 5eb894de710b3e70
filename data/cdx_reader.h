// Reads the tag list of a compound index (.CDX): for each tag its name, key expression, FOR
// expression and options, so a table opened with its structural index knows its orders. The keys
// themselves are not read: orders are always rebuilt in memory from the key expressions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct CdxTagInfo {
    std::string name;          // as stored, trailing blanks removed
    std::string expression;    // key expression
    std::string forExpression; // "" when none
    std::uint32_t headerOffset = 0;
    int keyLength = 0;
    std::uint8_t options = 0;
    bool descending = false;
};

// Tags in the order their headers lie in the file (the order they were made in). Throws
// TableError naming the file and the damage (in Korean) when it is not a well-formed compound
// index or cannot be read.
std::vector<CdxTagInfo> ReadCdxTags(const std::string& path);
// The same over the bytes of an index file; path only names it in errors.
std::vector<CdxTagInfo> ParseCdxTags(std::string bytes, const std::string& path);

} // namespace zel
