#include "data/dbf_header.h"

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "data/dbf_error.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace zel {

namespace {

// What is wrong with the width and decimals of a field of a known type; "" when nothing.
std::string CheckWidth(const DbfField& f) {
    std::string w = std::to_string(f.width);
    switch (f.type) {
    case 'C':
        if (f.width < 1 || f.width > 254)
            return "문자 필드 " + f.name + "의 폭(" + w + ")이 1에서 254 사이가 아닙니다";
        return {};
    case 'N':
    case 'F':
        if (f.width < 1 || f.width > 20)
            return "숫자 필드 " + f.name + "의 폭(" + w + ")이 1에서 20 사이가 아닙니다";
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.width - 2))
            return "숫자 필드 " + f.name + "의 소수 자리(" + std::to_string(f.decimals) + ")가 폭(" + w +
                   ")에 맞지 않습니다";
        return {};
    case 'L':
        return f.width == 1 ? std::string() : "논리 필드 " + f.name + "의 폭(" + w + ")이 1이 아닙니다";
    case 'D':
        return f.width == 8 ? std::string() : "날짜 필드 " + f.name + "의 폭(" + w + ")이 8이 아닙니다";
    case 'M':
        return (f.width == 10 || f.width == 4) ? std::string()
                                               : "메모 필드 " + f.name + "의 폭(" + w + ")이 10이 아닙니다";
    default:
        return "필드 " + f.name + "의 형식 \"" + std::string(1, f.type) +
               "\"은(는) 이 프로그램이 모르는 형식입니다";
    }
}

// Visual FoxPro tables keep a 263-byte link to their database after the field descriptors, inside
// the header length.
bool HasDatabaseLink(std::uint8_t version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}
constexpr std::size_t kDatabaseLinkLength = 263;

} // namespace

DbfLayout ParseDbfHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& path) {
    auto fail = [&path](const std::string& what) -> TableError { return TableError(path + ": " + what); };
    if (fileSize < 32 || bytes.size() < 32)
        throw fail("화일이 너무 짧아 테이블일 수 없습니다(" + std::to_string(fileSize) + "바이트)");
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    DbfLayout layout;
    layout.version = b[0];
    layout.recordCount = GetLe32(b + kDbfCountOffset);
    layout.headerLength = GetLe16(b + 8);
    layout.recordLength = GetLe16(b + 10);
    const std::size_t hl = layout.headerLength;
    const std::string hlText = std::to_string(hl);
    if (hl < 33) throw fail("머리 길이(" + hlText + ")가 필드 하나를 담기에도 짧습니다");
    if (hl > fileSize || hl > bytes.size())
        throw fail("화일이 머리 도중에 끝납니다(머리 길이 " + hlText + ", 화일 " + std::to_string(fileSize) +
                   "바이트)");
    std::size_t off = 32;
    int offset = 1; // byte 0 of a record is the deleted flag
    for (;; off += 32) {
        if (off >= hl) throw fail("필드 설명이 머리 길이(" + hlText + ") 안에서 끝나지 않습니다");
        if (b[off] == kDbfFieldEnd) break;
        if (off + 32 > hl) throw fail("필드 설명 하나가 머리 길이(" + hlText + ")를 넘습니다");
        const unsigned char* d = b + off;
        DbfField f;
        std::size_t n = 0;
        while (n < 11 && d[n] != 0)
            ++n;
        f.name.assign(reinterpret_cast<const char*>(d), n);
        const std::string number = std::to_string(layout.fields.size() + 1);
        for (char c : f.name)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                throw fail(number + "번째 필드의 이름이 올바른 이름이 아닙니다");
        if (f.name.empty()) throw fail(number + "번째 필드에 이름이 없습니다");
        f.type = static_cast<char>(d[11]);
        f.width = d[16];
        f.decimals = f.type == 'C' ? 0 : d[17];
        f.offset = offset;
        std::string bad = CheckWidth(f);
        if (!bad.empty()) throw fail(bad);
        for (const DbfField& g : layout.fields)
            if (EqualIgnoringAsciiCase(g.name, f.name))
                throw fail("필드 이름 " + f.name + "이(가) 두 번 나옵니다");
        if (offset + f.width > layout.recordLength)
            throw fail("필드 " + f.name + "(레코드의 " + std::to_string(offset) + "~" +
                       std::to_string(offset + f.width - 1) + "바이트)가 레코드 길이(" +
                       std::to_string(layout.recordLength) + ")를 넘습니다");
        offset += f.width;
        layout.fields.push_back(std::move(f));
    }
    if (layout.fields.empty()) throw fail("필드가 하나도 없습니다");
    if (offset != layout.recordLength)
        throw fail("레코드 길이(" + std::to_string(layout.recordLength) + ")가 필드들이 차지하는 길이(" +
                   std::to_string(offset) + ")와 다릅니다");
    // Between the descriptors' end mark and the first record a header holds nothing but padding (and
    // the database link of Visual FoxPro tables). A header length that reaches a whole record further
    // over bytes that are not padding has swallowed the first record: refused, not read without it.
    std::size_t spare = hl - (off + 1);
    std::size_t from = off + 1;
    if (HasDatabaseLink(layout.version)) {
        const std::size_t link = std::min(spare, kDatabaseLinkLength);
        spare -= link;
        from += link;
    }
    if (spare >= layout.recordLength) {
        for (std::size_t i = from; i < hl; ++i)
            if (b[i] != 0)
                throw fail("머리 길이(" + hlText + ")가 필드 설명의 끝(" + std::to_string(off + 1) +
                           ")보다 레코드 하나 이상 길어 첫 레코드를 머리로 덮습니다");
    }
    std::uint64_t need = hl + std::uint64_t(layout.recordCount) * layout.recordLength;
    if (need > fileSize) {
        std::uint64_t whole = (fileSize - hl) / layout.recordLength;
        throw fail("머리의 레코드 수는 " + std::to_string(layout.recordCount) + "개인데 화일에는 레코드가 " +
                   std::to_string(whole) + "개만 들어 있습니다");
    }
    return layout;
}

std::string CheckNewField(const DbfField& field) {
    if (field.name.empty() || field.name.size() > 10)
        return "필드 이름 \"" + field.name + "\"은(는) 1자에서 10자여야 합니다";
    for (std::size_t i = 0; i < field.name.size(); ++i) {
        char c = field.name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool ok = letter || c == '_' || (i > 0 && c >= '0' && c <= '9');
        if (!ok || (i == 0 && !letter))
            return "필드 이름 \"" + field.name + "\"은(는) 영문자로 시작하고 영문자, 숫자, _만 써야 합니다";
    }
    if (field.type == 'M') return "메모 필드 " + field.name + "은(는) 만들 수 없습니다";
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
        f.name = AsciiUpper(f.name);
        f.offset = offset;
        char* d = h.data() + 32 + 32 * i;
        std::memcpy(d, f.name.data(), f.name.size());
        d[11] = f.type;
        // FoxPro keeps the field's place in the record here.
        PutLe16(d + 12, static_cast<std::uint16_t>(offset));
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        offset += f.width;
    }
    PutLe16(h.data() + 8, static_cast<std::uint16_t>(hl));
    PutLe16(h.data() + 10, static_cast<std::uint16_t>(offset));
    h[kDbfCodePageOffset] = static_cast<char>(kKoreanCodePageMark);
    h[hl - 1] = static_cast<char>(kDbfFieldEnd);
    return h;
}

} // namespace zel
