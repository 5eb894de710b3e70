#include "data/dbf_header.h"

#include "data/dbf_error.h"

#include <cstring>
#include <ctime>

namespace zel {

namespace {

std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// What is wrong with the width and decimals of a field of a known type; "" when nothing.
std::string CheckWidth(const DbfField& f) {
    std::string w = std::to_string(f.width);
    switch (f.type) {
    case 'C':
        if (f.width < 1 || f.width > 254)
            return "text field " + f.name + " has width " + w + " (1 to 254 allowed)";
        return {};
    case 'N':
    case 'F':
        if (f.width < 1 || f.width > 20)
            return "numeric field " + f.name + " has width " + w + " (1 to 20 allowed)";
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.width - 2))
            return "numeric field " + f.name + " has " + std::to_string(f.decimals) + " decimals in width " +
                   w;
        return {};
    case 'L':
        return f.width == 1 ? std::string() : "logical field " + f.name + " has width " + w + " (1 expected)";
    case 'D':
        return f.width == 8 ? std::string() : "date field " + f.name + " has width " + w + " (8 expected)";
    case 'M':
        return (f.width == 10 || f.width == 4)
                   ? std::string()
                   : "memo field " + f.name + " has width " + w + " (10 expected)";
    default:
        return "field " + f.name + " has the type \"" + std::string(1, f.type) +
               "\", which this program does not know";
    }
}

} // namespace

DbfLayout ParseDbfHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& path) {
    auto fail = [&path](const std::string& what) -> TableError { return TableError(path + ": " + what); };
    if (fileSize < 32 || bytes.size() < 32)
        throw fail("the file is too short to be a table (" + std::to_string(fileSize) + " bytes)");
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    DbfLayout layout;
    layout.version = b[0];
    layout.recordCount = Le32(b + kDbfCountOffset);
    layout.headerLength = Le16(b + 8);
    layout.recordLength = Le16(b + 10);
    const std::size_t hl = layout.headerLength;
    if (hl < 33) throw fail("the header length " + std::to_string(hl) + " is too small for one field");
    if (hl > fileSize || hl > bytes.size())
        throw fail("the file ends inside its header (header length " + std::to_string(hl) + ", file " +
                   std::to_string(fileSize) + " bytes)");
    std::size_t off = 32;
    int offset = 1; // byte 0 of a record is the deleted flag
    for (;; off += 32) {
        if (off >= hl)
            throw fail("the field descriptors do not end within the header length " + std::to_string(hl));
        if (b[off] == kDbfFieldEnd) break;
        if (off + 32 > hl) throw fail("a field descriptor runs past the header length " + std::to_string(hl));
        const unsigned char* d = b + off;
        DbfField f;
        std::size_t n = 0;
        while (n < 11 && d[n] != 0)
            ++n;
        f.name.assign(reinterpret_cast<const char*>(d), n);
        for (char c : f.name)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                throw fail("field " + std::to_string(layout.fields.size() + 1) +
                           " has a name that is not a name");
        if (f.name.empty()) throw fail("field " + std::to_string(layout.fields.size() + 1) + " has no name");
        f.type = static_cast<char>(d[11]);
        f.width = d[16];
        f.decimals = f.type == 'C' ? 0 : d[17];
        f.offset = offset;
        std::string bad = CheckWidth(f);
        if (!bad.empty()) throw fail(bad);
        for (const DbfField& g : layout.fields)
            if (Upper(g.name) == Upper(f.name)) throw fail("the field name " + f.name + " appears twice");
        if (offset + f.width > layout.recordLength)
            throw fail("field " + f.name + " (record bytes " + std::to_string(offset) + " to " +
                       std::to_string(offset + f.width - 1) + ") runs past the record length " +
                       std::to_string(layout.recordLength));
        offset += f.width;
        layout.fields.push_back(std::move(f));
    }
    if (layout.fields.empty()) throw fail("the table has no fields");
    if (offset != layout.recordLength)
        throw fail("the record length " + std::to_string(layout.recordLength) +
                   " disagrees with the fields, which need " + std::to_string(offset));
    std::uint64_t need = hl + std::uint64_t(layout.recordCount) * layout.recordLength;
    if (need > fileSize) {
        std::uint64_t whole = (fileSize - hl) / layout.recordLength;
        throw fail("the header counts " + std::to_string(layout.recordCount) +
                   " records, but the file holds only " + std::to_string(whole));
    }
    return layout;
}

std::string CheckNewField(const DbfField& field) {
    if (field.name.empty() || field.name.size() > 10)
        return "필드 이름 \"" + field.name + "\"은(는) 1자에서 10자까지여야 합니다.";
    for (std::size_t i = 0; i < field.name.size(); ++i) {
        char c = field.name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool ok = letter || c == '_' || (i > 0 && c >= '0' && c <= '9');
        if (!ok || (i == 0 && !letter))
            return "필드 이름 \"" + field.name + "\"은(는) 영문자로 시작하고 영문자, 숫자, _만 써야 합니다.";
    }
    if (field.type == 'M') return "메모 필드 " + field.name + "은(는) 만들 수 없습니다.";
    return CheckWidth(field);
}

void StampDbfDate(char* header) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    header[kDbfDateOffset] = static_cast<char>(t.tm_year % 256); // years since 1900, as xBase keeps them
    header[kDbfDateOffset + 1] = static_cast<char>(t.tm_mon + 1);
    header[kDbfDateOffset + 2] = static_cast<char>(t.tm_mday);
}

std::string BuildDbfHeader(std::vector<DbfField>& fields) {
    const std::size_t hl = 32 + 32 * fields.size() + 1;
    std::string h(hl, '\0');
    h[0] = 0x03;
    StampDbfDate(h.data());
    int offset = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        DbfField& f = fields[i];
        f.name = Upper(f.name);
        f.offset = offset;
        char* d = h.data() + 32 + 32 * i;
        std::memcpy(d, f.name.data(), f.name.size());
        d[11] = f.type;
        d[12] = static_cast<char>(offset & 0xFF); // FoxPro keeps the field's place in the record here
        d[13] = static_cast<char>((offset >> 8) & 0xFF);
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        offset += f.width;
    }
    h[8] = static_cast<char>(hl & 0xFF);
    h[9] = static_cast<char>(hl >> 8);
    h[10] = static_cast<char>(offset & 0xFF);
    h[11] = static_cast<char>(offset >> 8);
    h[kDbfCodePageOffset] = static_cast<char>(kKoreanCodePageMark);
    h[hl - 1] = static_cast<char>(kDbfFieldEnd);
    return h;
}

} // namespace zel
