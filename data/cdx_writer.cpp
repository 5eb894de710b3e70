#include "data/cdx_writer.h"

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "data/cdx_format.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace zel {

namespace {

using namespace cdx;

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Bits needed to hold the values 0..n.
int BitsFor(std::uint32_t n) {
    int b = 0;
    while (b < 32 && (std::uint64_t(1) << b) <= n)
        ++b;
    return std::max(b, 1);
}

struct Entry {
    std::string_view key;
    std::uint32_t rec;
};

// Appends one compact B-tree holding entries (in key order) to file and returns the offset of its
// root. Leaves first, left to right, then each interior level, the root last.
std::uint32_t AppendTree(std::string& file, const std::vector<Entry>& entries, int keyLength,
                         std::uint32_t maxRec) {
    const int countBits = BitsFor(static_cast<std::uint32_t>(keyLength)); // duplicate and trailing counts
    int recBits = BitsFor(maxRec);
    int entryBytes = (recBits + 2 * countBits + 7) / 8;
    entryBytes = std::clamp(entryBytes, 3, 4);
    if (recBits > entryBytes * 8 - 2 * countBits)
        throw std::length_error("too many records for an index entry");
    recBits = entryBytes * 8 - 2 * countBits;
    const std::uint32_t recMask = recBits >= 32 ? 0xFFFFFFFFu : ((1u << recBits) - 1);
    const std::uint32_t countMask = (1u << countBits) - 1;
    const std::size_t kl = static_cast<std::size_t>(keyLength);

    // Split the entries into leaves: each entry takes entryBytes plus its key bytes after
    // dropping the bytes it shares with the key before it in the same leaf and its trailing blanks.
    struct Leaf {
        std::size_t first, count;
    };
    std::vector<Leaf> leaves;
    {
        std::size_t i = 0;
        do {
            Leaf leaf{i, 0};
            int free = kLeafSpace;
            std::string_view prev;
            while (i < entries.size()) {
                std::string_view k = entries[i].key;
                std::size_t trail = 0;
                while (trail < kl && k[kl - 1 - trail] == ' ')
                    ++trail;
                std::size_t dup = 0;
                if (leaf.count > 0)
                    while (dup < kl - trail && prev[dup] == k[dup])
                        ++dup;
                int need = entryBytes + static_cast<int>(kl - dup - trail);
                if (need > free) break;
                free -= need;
                prev = k;
                ++leaf.count;
                ++i;
            }
            leaves.push_back(leaf);
        } while (i < entries.size());
    }

    const std::size_t base = file.size();
    const bool leafIsRoot = leaves.size() == 1;
    file.append(leaves.size() * kPage, '\0');
    for (std::size_t n = 0; n < leaves.size(); ++n) {
        const std::size_t at = base + n * kPage;
        PutLe16(file.data() + at, kLeafNode | (leafIsRoot ? kRootNode : 0));
        PutLe16(file.data() + at + 2, static_cast<std::uint16_t>(leaves[n].count));
        PutLe32(file.data() + at + 4, n == 0 ? kNone : static_cast<std::uint32_t>(at - kPage));
        PutLe32(file.data() + at + 8,
                n + 1 == leaves.size() ? kNone : static_cast<std::uint32_t>(at + kPage));
        PutLe32(file.data() + at + 14, recMask);
        file[at + 18] = static_cast<char>(countMask);
        file[at + 19] = static_cast<char>(countMask);
        file[at + 20] = static_cast<char>(recBits);
        file[at + 21] = static_cast<char>(countBits);
        file[at + 22] = static_cast<char>(countBits);
        file[at + 23] = static_cast<char>(entryBytes);
        std::size_t keyEnd = at + kPage; // keys fill the node from its end backwards
        std::size_t info = at + kNodeHeader;
        std::string_view prev;
        for (std::size_t j = 0; j < leaves[n].count; ++j) {
            const Entry& e = entries[leaves[n].first + j];
            std::string_view k = e.key;
            std::size_t trail = 0;
            while (trail < kl && k[kl - 1 - trail] == ' ')
                ++trail;
            std::size_t dup = 0;
            if (j > 0)
                while (dup < kl - trail && prev[dup] == k[dup])
                    ++dup;
            std::uint64_t v =
                e.rec | (std::uint64_t(dup) << recBits) | (std::uint64_t(trail) << (recBits + countBits));
            for (int b = 0; b < entryBytes; ++b)
                file[info + static_cast<std::size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
            info += static_cast<std::size_t>(entryBytes);
            std::size_t stored = kl - dup - trail;
            keyEnd -= stored;
            std::memcpy(file.data() + keyEnd, k.data() + dup, stored);
            prev = k;
        }
        PutLe16(file.data() + at + 12, static_cast<std::uint16_t>(keyEnd - info));
    }

    // Interior levels: one entry per child node, holding the child's last key and record number.
    struct Child {
        std::uint32_t offset;
        std::string_view key;
        std::uint32_t rec;
    };
    std::vector<Child> level;
    for (std::size_t n = 0; n < leaves.size(); ++n) {
        const std::uint32_t off = static_cast<std::uint32_t>(base + n * kPage);
        if (leaves[n].count == 0)
            level.push_back({off, {}, 0});
        else {
            const Entry& last = entries[leaves[n].first + leaves[n].count - 1];
            level.push_back({off, last.key, last.rec});
        }
    }
    if (leafIsRoot) return level[0].offset;
    const std::size_t perNode = static_cast<std::size_t>(kInteriorSpace) / (kl + 8);
    for (;;) {
        std::size_t nodes = (level.size() + perNode - 1) / perNode;
        const bool isRoot = nodes == 1;
        const std::size_t levelBase = file.size();
        file.append(nodes * kPage, '\0');
        std::vector<Child> up;
        for (std::size_t n = 0; n < nodes; ++n) {
            const std::size_t at = levelBase + n * kPage;
            std::size_t from = n * perNode;
            std::size_t count = std::min(perNode, level.size() - from);
            PutLe16(file.data() + at, isRoot ? kRootNode : 0);
            PutLe16(file.data() + at + 2, static_cast<std::uint16_t>(count));
            PutLe32(file.data() + at + 4, n == 0 ? kNone : static_cast<std::uint32_t>(at - kPage));
            PutLe32(file.data() + at + 8, n + 1 == nodes ? kNone : static_cast<std::uint32_t>(at + kPage));
            std::size_t p = at + 12;
            for (std::size_t j = 0; j < count; ++j) {
                const Child& c = level[from + j];
                std::memset(file.data() + p, ' ', kl);
                std::memcpy(file.data() + p, c.key.data(), c.key.size());
                PutBe32(file.data() + p + kl, c.rec);
                PutBe32(file.data() + p + kl + 4, c.offset);
                p += kl + 8;
            }
            const Child& last = level[from + count - 1];
            up.push_back({static_cast<std::uint32_t>(at), last.key, last.rec});
        }
        if (isRoot) return up[0].offset;
        level = std::move(up);
    }
}

// A 1024-byte index header at the end of file; returns its offset.
std::size_t AppendHeader(std::string& file, int keyLength, std::uint8_t options,
                         const std::string& expression) {
    const std::size_t at = file.size();
    file.append(kHeaderSize, '\0');
    PutLe32(file.data() + at + kFreeOffset, kNone);
    PutLe16(file.data() + at + kKeyLengthOffset, static_cast<std::uint16_t>(keyLength));
    file[at + kOptionsOffset] = static_cast<char>(options);
    file[at + kSignatureOffset] = 1;
    // The expression pool: the key expression and its NUL, then the (empty) FOR expression's NUL.
    std::size_t len = std::min<std::size_t>(expression.size(), kHeaderSize - kExpressionPool - 2);
    std::memcpy(file.data() + at + kExpressionPool, expression.data(), len);
    PutLe16(file.data() + at + kKeyPosOffset, 0);
    PutLe16(file.data() + at + kKeyLenOffset, static_cast<std::uint16_t>(len + 1));
    PutLe16(file.data() + at + kForPosOffset, static_cast<std::uint16_t>(len + 1));
    PutLe16(file.data() + at + kForLenOffset, 1);
    return at;
}

} // namespace

std::string BuildCdx(const std::vector<CdxTagSource>& tags, std::uint32_t recordCount) {
    std::string file;
    AppendHeader(file, kTagNameLength, kCompact | kCompound | kStructure, "");

    struct Named {
        std::string name; // blank-padded to 10, upper case
        std::uint32_t header;
    };
    std::vector<Named> directory;
    std::uint32_t maxOffset = 0;
    for (const CdxTagSource& t : tags) {
        const std::size_t header = AppendHeader(file, t.keyLength, kCompact | kCompound, t.expression);
        std::vector<Entry> entries;
        entries.reserve(t.records->size());
        for (std::uint32_t r : *t.records)
            entries.push_back(
                {std::string_view((*t.keys)[r - 1]).substr(0, static_cast<std::size_t>(t.keyLength)), r});
        std::uint32_t root = AppendTree(file, entries, t.keyLength, std::max<std::uint32_t>(recordCount, 1));
        PutLe32(file.data() + header + kRootOffset, root);
        std::string name = AsciiUpper(t.name.substr(0, kTagNameLength));
        name.resize(kTagNameLength, ' ');
        directory.push_back({name, static_cast<std::uint32_t>(header)});
        maxOffset = std::max(maxOffset, static_cast<std::uint32_t>(header));
    }
    std::sort(directory.begin(), directory.end(),
              [](const Named& a, const Named& b) { return a.name < b.name; });
    std::vector<Entry> entries;
    for (const Named& d : directory)
        entries.push_back({d.name, d.header});
    std::uint32_t root = AppendTree(file, entries, kTagNameLength, std::max<std::uint32_t>(maxOffset, 1));
    PutLe32(file.data() + kRootOffset, root);
    return file;
}

} // namespace zel
