#include "tests/support/raw_dbf.h"

#include "base/byte_order.h"
#include "tests/support/file_bytes.h"

#include <stdexcept>

namespace zel::test {

RawDbf RawDbf::Load(const std::filesystem::path& p) {
    RawDbf d;
    d.bytes = ReadFileBytes(p);
    auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(d.bytes.at(i)); };
    if (d.bytes.size() < 32) throw std::runtime_error(p.string() + " is too short for a table header");
    d.count = GetLe32(d.bytes.data() + 4);
    d.headerLength = GetLe16(d.bytes.data() + 8);
    d.recordLength = GetLe16(d.bytes.data() + 10);
    int offset = 1;
    for (std::size_t at = 32; u8(at) != 0x0D; at += 32) {
        RawField f;
        f.name = d.bytes.substr(at, 11).c_str();
        f.type = d.bytes[at + 11];
        f.width = u8(at + 16);
        f.decimals = u8(at + 17);
        f.offset = offset;
        offset += f.width;
        d.fields.push_back(f);
    }
    return d;
}

std::string RawDbf::Record(std::uint32_t recNo) const {
    return bytes.substr(static_cast<std::size_t>(headerLength) +
                            (recNo - 1) * static_cast<std::size_t>(recordLength),
                        static_cast<std::size_t>(recordLength));
}

const RawField& RawDbf::FieldNamed(const std::string& name) const {
    for (const RawField& f : fields)
        if (f.name == name) return f;
    throw std::runtime_error("no field " + name);
}

std::string RawDbf::Field(std::uint32_t recNo, const std::string& name) const {
    const RawField& f = FieldNamed(name);
    return Record(recNo).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

} // namespace zel::test
