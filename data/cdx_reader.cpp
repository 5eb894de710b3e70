#include "data/cdx_reader.h"

#include "base/byte_order.h"
#include "base/file_read.h"
#include "base/text_trim.h"
#include "data/cdx_format.h"
#include "data/dbf_error.h"
#include "data/system_error_text.h"

#include <algorithm>
#include <cstring>

namespace zel {

namespace {

using namespace cdx;

// v >> bits for any count of bits: the bit counts come from the file, and a shift by the width of
// the value or more is undefined.
std::uint64_t ShiftedDown(std::uint64_t v, unsigned bits) {
    return bits >= 64 ? 0 : v >> bits;
}

class CdxFile {
public:
    CdxFile(std::string bytes, const std::string& path) : f_(std::move(bytes)), path_(path) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw TableError(path_ + ": 색인 화일이 손상되었습니다: " + what);
    }

    const unsigned char* At(std::uint64_t offset, std::size_t n) const {
        if (offset + n > f_.size()) Fail(std::to_string(offset) + "번째 바이트가 화일 끝을 넘습니다");
        return reinterpret_cast<const unsigned char*>(f_.data()) + offset;
    }

    std::uint32_t Le16(std::uint64_t o) const { return GetLe16(At(o, 2)); }
    std::uint32_t Le32(std::uint64_t o) const { return GetLe32(At(o, 4)); }
    std::uint32_t Be32(std::uint64_t o) const { return GetBe32(At(o, 4)); }

    // All (key, record) entries of the compact tree whose header is at header, in order.
    std::vector<std::pair<std::string, std::uint32_t>> Entries(std::uint32_t header) const {
        const std::size_t kl = Le16(header + kKeyLengthOffset);
        if (kl == 0 || kl > kMaxKeyLength)
            Fail("키 길이(" + std::to_string(kl) + ")가 1에서 240 사이가 아닙니다");
        std::uint32_t node = Le32(header + kRootOffset);
        // Every page is visited at most once: a pointer back to a page already read is a loop.
        std::vector<bool> seen(f_.size() / kPage + 1, false);
        auto visit = [&](std::uint32_t at, const char* what) {
            if (at % kPage != 0 || at / kPage >= seen.size() || seen[at / kPage])
                Fail(std::string(what) + " 포인터(" + std::to_string(at) + ")가 올바르지 않습니다");
            seen[at / kPage] = true;
        };
        // Down the left edge to the first leaf.
        for (;;) {
            visit(node, "노드");
            if (Le16(node) & kLeafNode) break;
            if (Le16(node + 2) == 0) Fail(std::to_string(node) + "번째 바이트의 내부 노드가 비어 있습니다");
            node = Be32(node + 12 + kl + 4);
        }
        std::vector<std::pair<std::string, std::uint32_t>> out;
        for (bool first = true; node != 0xFFFFFFFFu; first = false) {
            if (!first) visit(node, "잎 노드");
            ReadLeaf(node, kl, out);
            node = Le32(node + 8);
        }
        return out;
    }

private:
    void ReadLeaf(std::uint32_t at, std::size_t kl,
                  std::vector<std::pair<std::string, std::uint32_t>>& out) const {
        At(at, kPage);
        const std::uint32_t count = Le16(at + 2);
        const std::uint32_t recMask = Le32(at + 14);
        const unsigned dupMask = *At(at + 18, 1), trailMask = *At(at + 19, 1);
        const unsigned recBits = *At(at + 20, 1), dupBits = *At(at + 21, 1);
        const unsigned entryBytes = *At(at + 23, 1);
        if (entryBytes < 1 || entryBytes > 8 || recBits + dupBits > 8 * entryBytes ||
            kNodeHeader + count * entryBytes > kPage)
            Fail(std::to_string(at) + "번째 바이트의 잎 노드 머리가 올바르지 않습니다");
        std::string prev(kl, ' ');
        std::size_t keyEnd = at + kPage;
        for (std::uint32_t i = 0; i < count; ++i) {
            const unsigned char* e = At(at + kNodeHeader + i * entryBytes, entryBytes);
            std::uint64_t v = 0;
            for (unsigned b = 0; b < entryBytes; ++b)
                v |= std::uint64_t(e[b]) << (8 * b);
            const std::uint32_t rec = static_cast<std::uint32_t>(v & recMask);
            const std::size_t dup = ShiftedDown(v, recBits) & dupMask;
            const std::size_t trail = ShiftedDown(v, recBits + dupBits) & trailMask;
            if (dup + trail > kl)
                Fail(std::to_string(at) + "번째 바이트의 잎 노드에 올바르지 않은 키가 있습니다");
            const std::size_t stored = kl - dup - trail;
            if (keyEnd < at + kNodeHeader + count * entryBytes + stored)
                Fail(std::to_string(at) + "번째 바이트의 잎 노드에서 키가 항목과 겹칩니다");
            keyEnd -= stored;
            std::string key = prev.substr(0, dup);
            key.append(reinterpret_cast<const char*>(At(keyEnd, stored)), stored);
            key.append(trail, ' ');
            out.emplace_back(key, rec);
            prev = key;
        }
    }

    std::string f_;
    std::string path_;
};

std::string ReadWhole(const std::string& path) {
    FileBytes file = ReadWholeFile(path);
    if (file.failure == FileBytes::Failure::Open)
        throw TableError(path + ": 색인 화일을 열 수 없습니다: " + SystemErrorText(file.error));
    if (!file.Whole())
        throw TableError(path + ": 색인 화일을 읽을 수 없습니다: " + SystemErrorText(file.error));
    return std::move(file.bytes);
}

} // namespace

std::vector<CdxTagInfo> ReadCdxTags(const std::string& path) {
    return ParseCdxTags(ReadWhole(path), path);
}

std::vector<CdxTagInfo> ParseCdxTags(std::string bytes, const std::string& path) {
    CdxFile f(std::move(bytes), path);
    if (f.Le16(kKeyLengthOffset) == 0) f.Fail("태그 목록에 키 길이가 없습니다");
    std::vector<CdxTagInfo> tags;
    for (const auto& [key, offset] : f.Entries(0)) {
        CdxTagInfo t;
        t.name = TrimRight(key, TrimRule::BlanksAndNuls);
        t.headerOffset = offset;
        if (offset % kPage != 0 || offset == 0)
            f.Fail("태그 " + t.name + "의 머리 위치(" + std::to_string(offset) + ")가 올바르지 않습니다");
        t.keyLength = static_cast<int>(f.Le16(offset + kKeyLengthOffset));
        t.options = *f.At(offset + kOptionsOffset, 1);
        t.descending = f.Le16(offset + kDescendingOffset) != 0;
        const unsigned char* pool = f.At(offset + kExpressionPool, kHeaderSize - kExpressionPool);
        auto poolText = [&](std::uint32_t pos, std::uint32_t len) {
            if (len == 0 || pos >= kHeaderSize - kExpressionPool) return std::string();
            len = std::min<std::uint32_t>(len, kHeaderSize - kExpressionPool - pos);
            const char* p = reinterpret_cast<const char*>(pool + pos);
            return std::string(p, strnlen(p, len));
        };
        t.expression = poolText(f.Le16(offset + kKeyPosOffset), f.Le16(offset + kKeyLenOffset));
        if (t.options & kHasFor)
            t.forExpression = poolText(f.Le16(offset + kForPosOffset), f.Le16(offset + kForLenOffset));
        tags.push_back(std::move(t));
    }
    std::sort(tags.begin(), tags.end(),
              [](const CdxTagInfo& a, const CdxTagInfo& b) { return a.headerOffset < b.headerOffset; });
    return tags;
}

} // namespace zel
