// A plain reader of DBF bytes, written independently of the engine, so that tests check the
// engine's files against the file format and not against the engine itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zel::test {

struct RawField {
    std::string name;
    char type;
    int offset, width, decimals;
};

struct RawDbf {
    std::string bytes;
    std::uint32_t count = 0;
    int headerLength = 0, recordLength = 0;
    std::vector<RawField> fields;

    static RawDbf Load(const std::filesystem::path& p);
    std::string Record(std::uint32_t recNo) const; // 1-based, deleted flag included
    std::string Field(std::uint32_t recNo, const std::string& name) const;
    const RawField& FieldNamed(const std::string& name) const;
};

} // namespace zel::test
