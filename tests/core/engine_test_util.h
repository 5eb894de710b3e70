// Helpers of the engine tests: a plain reader of DBF bytes written independently of the engine
// (so the engine is checked against the file format, not against itself), and small bill tables.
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

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

// The 21 fields of a bill, as (name, type, width, decimals).
struct FieldDecl {
    const char* name;
    const char* type;
    int width, decimals;
};
const std::vector<FieldDecl>& BillFields();

// One row of a small bill: part code, sequence, level, name (CP949), remark, quantity.
struct BillRow {
    std::string part;
    int seq;
    std::string lvl;
    std::string des;
    std::string remk;
    double qty;
    bool deleted = false;
};

// Writes a bill table with these rows through the engine (create, append, post, close).
void MakeBill(const std::filesystem::path& file, const std::vector<BillRow>& rows);

} // namespace zel::test
