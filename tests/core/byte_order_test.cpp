// Numbers in files in a fixed byte order: the bytes written are the documented ones, and bytes
// above 0x7F read back without sign extension at any alignment.
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

std::string Hex(const unsigned char* p, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 0xF];
    }
    return s;
}

TEST(ByteOrder, WritesTheDocumentedBytesAndReadsThemBack) {
    unsigned char buf[11] = {};
    unsigned char* at = buf + 1; // not aligned
    const struct {
        int width;
        bool big;
        std::uint64_t value;
        const char* bytes;
    } cases[] = {
        {16, false, 0x12AB, "AB12"},
        {16, false, 0xFFFF, "FFFF"},
        {32, false, 0x12345678, "78563412"},
        {32, false, 0xFFFFFFFE, "FEFFFFFF"},
        {32, true, 0x12345678, "12345678"},
        {32, true, 0x80FF0001, "80FF0001"},
        {64, false, 0x0102030405060788, "8807060504030201"},
        {64, false, 0xFFFFFFFFFFFFFFFF, "FFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::uint64_t back = 0;
        if (c.width == 16) {
            PutLe16(at, static_cast<std::uint16_t>(c.value));
            back = GetLe16(at);
        } else if (c.width == 32 && c.big) {
            PutBe32(at, static_cast<std::uint32_t>(c.value));
            back = GetBe32(at);
        } else if (c.width == 32) {
            PutLe32(at, static_cast<std::uint32_t>(c.value));
            back = GetLe32(at);
        } else {
            PutLe64(at, c.value);
            back = GetLe64(at);
        }
        EXPECT_EQ(Hex(at, static_cast<std::size_t>(c.width / 8)), c.bytes);
        EXPECT_EQ(back, c.value);
    }
    EXPECT_EQ(buf[0], 0); // nothing written before the number
}

TEST(ByteOrder, ReadsFromSignedCharBuffers) {
    // A DBF header as the engine holds it: count 0x000000C8 (200), header length 0x02C1 (705),
    // record length 0x00FE (254).
    const std::string header("\x03\x7C\x0B\x14\xC8\x00\x00\x00\xC1\x02\xFE\x00", 12);
    EXPECT_EQ(GetLe32(header.data() + 4), 200u);
    EXPECT_EQ(GetLe16(header.data() + 8), 705u);
    EXPECT_EQ(GetLe16(header.data() + 10), 254u);
}

} // namespace
} // namespace zel
