#include "tests/core/engine_test_util.h"

#include "base/byte_order.h"
#include "data/ZelTable.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zel::test {

std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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

const std::vector<FieldDecl>& BillFields() {
    static const std::vector<FieldDecl> fields = {
        {"F_SEQ", "N", 6, 0},   {"F_LVL", "C", 1, 0},   {"F_NLVL", "C", 1, 0},  {"F_DES", "C", 40, 0},
        {"F_SIZE", "C", 40, 0}, {"F_QQTY", "N", 14, 3}, {"F_TQTY", "N", 14, 3}, {"F_QUNIT", "C", 6, 0},
        {"F_PRIC", "N", 12, 0}, {"F_COST", "N", 12, 0}, {"F_BIGO", "C", 8, 0},  {"F_REMK", "C", 12, 0},
        {"F_CODE", "C", 12, 0}, {"F_3SW", "C", 1, 0},   {"F_MA0", "N", 12, 0},  {"F_LA0", "N", 12, 0},
        {"F_EQ0", "N", 12, 0},  {"F_MA", "N", 12, 0},   {"F_LA", "N", 12, 0},   {"F_EQ", "N", 12, 0},
        {"F_PART", "C", 2, 0},
    };
    return fields;
}

void MakeBill(const std::filesystem::path& file, const std::vector<BillRow>& rows) {
    TZelTable t;
    t.CreateNew(file.string(), ttSXFOX, static_cast<int>(BillFields().size()));
    for (const FieldDecl& f : BillFields())
        t.CreateField(f.name, f.type, f.width, f.decimals);
    if (!t.CreateExec()) throw std::runtime_error("cannot create " + file.string() + ": " + t.LastError());
    if (!t.OpenTableExclusive(file.parent_path().string(), file.filename().string(), "CDX"))
        throw std::runtime_error("cannot open " + file.string());
    for (const BillRow& r : rows) {
        t.Append();
        t.SetString("F_PART", r.part);
        t.SetInteger("F_SEQ", r.seq);
        t.SetString("F_LVL", r.lvl);
        t.SetString("F_DES", r.des);
        t.SetString("F_REMK", r.remk);
        t.SetDouble("F_QQTY", r.qty);
        t.Post();
        if (r.deleted) t.Delete();
    }
    t.Close();
}

} // namespace zel::test
