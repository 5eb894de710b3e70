// The sort of an order against a plain sort of its keys: byte order (bytes above 0x7F after the
// others, as the index compares them), keys that agree in their first 16 bytes and differ later,
// keys that begin other keys, zero bytes, equal keys by record number, and lists already sorted.
#include "data/dbf_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zel {
namespace {

std::vector<std::uint32_t> PlainSort(const std::vector<std::string>& keys, std::vector<std::uint32_t> recs) {
    std::stable_sort(recs.begin(), recs.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a - 1].compare(keys[b - 1]);
        return c < 0 || (c == 0 && a < b);
    });
    return recs;
}

TEST(EngineOrder, SortsAsThePlainComparisonOfKeys) {
    const std::string head16 = "U1    123456ABCD"; // 16 bytes shared by the long keys
    const std::string bytes = std::string("\0 A\x7F\x80\xB0\xFF", 7);
    std::mt19937 rnd(5);
    struct Case {
        const char* name;
        std::size_t minLength, maxLength;
        const std::string prefix;
    };
    for (const Case& c : {Case{"short keys", 0, 9, ""}, Case{"equal heads, longer tails", 0, 6, head16},
                          Case{"around 8 and 16 bytes", 6, 18, ""}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys;
        for (int i = 0; i < 3000; ++i) {
            std::string k = c.prefix;
            const std::size_t n = c.minLength + rnd() % (c.maxLength - c.minLength + 1);
            for (std::size_t j = 0; j < n; ++j)
                k += bytes[rnd() % bytes.size()];
            keys.push_back(k);
        }
        std::vector<std::uint32_t> recs(keys.size());
        for (std::size_t i = 0; i < recs.size(); ++i)
            recs[i] = static_cast<std::uint32_t>(i + 1);
        std::shuffle(recs.begin(), recs.end(), rnd);

        DbfOrder order(&keys);
        order.Records() = recs;
        order.Sort();
        const std::vector<std::uint32_t> expected = PlainSort(keys, recs);
        EXPECT_EQ(order.Records(), expected);
        order.Sort(); // sorted already: stays
        EXPECT_EQ(order.Records(), expected);
        for (std::size_t i = 0; i < expected.size(); i += 97)
            EXPECT_EQ(order.Find(expected[i], keys[expected[i] - 1]), i);
    }
}

} // namespace
} // namespace zel
