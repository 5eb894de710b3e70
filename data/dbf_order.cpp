#include "data/dbf_order.h"

#include "base/byte_order.h"

#include <algorithm>
#include <cstring>

namespace zel {

std::string_view DbfOrder::KeyOf(std::uint32_t recNo) const {
    if (!keys_) return {};
    return (*keys_)[recNo - 1];
}

namespace {

// A record's place in a sort: the first 16 bytes of its key as two numbers that compare as the
// bytes do, missing bytes as 0 (the least byte, so a key never sorts after a longer one it begins).
// Most keys (a bill's part and sequence number) differ there, and two numbers compare faster than
// two texts that live elsewhere in memory; equal heads fall back to the whole keys.
struct CompactKey {
    std::uint64_t high, low;
    std::uint32_t recNo;
};

std::uint64_t KeyWord(const std::string& key, std::size_t at) {
    unsigned char bytes[8] = {};
    if (at < key.size()) std::memcpy(bytes, key.data() + at, std::min<std::size_t>(8, key.size() - at));
    return GetBe64(bytes);
}

} // namespace

void DbfOrder::Sort() {
    if (!keys_) {
        std::sort(recs_.begin(), recs_.end());
        return;
    }
    const auto& k = *keys_;
    std::vector<CompactKey> compact(recs_.size());
    for (std::size_t i = 0; i < recs_.size(); ++i) {
        const std::string& key = k[recs_[i] - 1];
        compact[i] = {KeyWord(key, 0), KeyWord(key, 8), recs_[i]};
    }
    auto before = [&k](const CompactKey& a, const CompactKey& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        const int c = k[a.recNo - 1].compare(k[b.recNo - 1]);
        return c < 0 || (c == 0 && a.recNo < b.recNo);
    };
    // A bill is mostly stored in the order of its index: checking that costs one comparison a
    // record, sorting many.
    if (std::is_sorted(compact.begin(), compact.end(), before)) return;
    std::sort(compact.begin(), compact.end(), before);
    for (std::size_t i = 0; i < recs_.size(); ++i)
        recs_[i] = compact[i].recNo;
}

std::size_t DbfOrder::LowerBound(std::string_view key, std::uint32_t recNo) const {
    if (!keys_)
        return static_cast<std::size_t>(std::lower_bound(recs_.begin(), recs_.end(), recNo) - recs_.begin());
    const auto& k = *keys_;
    auto it = std::lower_bound(recs_.begin(), recs_.end(), recNo, [&](std::uint32_t e, std::uint32_t r) {
        int c = std::string_view(k[e - 1]).compare(key);
        return c < 0 || (c == 0 && e < r);
    });
    return static_cast<std::size_t>(it - recs_.begin());
}

std::size_t DbfOrder::LowerBoundKey(std::string_view prefix) const {
    if (!keys_) return 0;
    const auto& k = *keys_;
    auto it = std::lower_bound(recs_.begin(), recs_.end(), prefix, [&](std::uint32_t e, std::string_view p) {
        return std::string_view(k[e - 1]) < p;
    });
    return static_cast<std::size_t>(it - recs_.begin());
}

std::size_t DbfOrder::Find(std::uint32_t recNo, std::string_view key) const {
    std::size_t p = LowerBound(key, recNo);
    return p < recs_.size() && recs_[p] == recNo ? p : npos;
}

std::size_t DbfOrder::Insert(std::uint32_t recNo) {
    std::size_t p = LowerBound(KeyOf(recNo), recNo);
    recs_.insert(recs_.begin() + static_cast<std::ptrdiff_t>(p), recNo);
    return p;
}

void DbfOrder::Merge(std::vector<std::uint32_t> added) {
    DbfOrder tail(keys_);
    tail.recs_ = std::move(added);
    tail.Sort();
    const std::size_t middle = recs_.size();
    recs_.insert(recs_.end(), tail.recs_.begin(), tail.recs_.end());
    if (!keys_) {
        std::inplace_merge(recs_.begin(), recs_.begin() + static_cast<std::ptrdiff_t>(middle), recs_.end());
        return;
    }
    const auto& k = *keys_;
    std::inplace_merge(recs_.begin(), recs_.begin() + static_cast<std::ptrdiff_t>(middle), recs_.end(),
                       [&k](std::uint32_t a, std::uint32_t b) {
                           int c = k[a - 1].compare(k[b - 1]);
                           return c < 0 || (c == 0 && a < b);
                       });
}

std::size_t DbfOrder::Erase(std::uint32_t recNo, std::string_view key) {
    std::size_t p = Find(recNo, key);
    if (p != npos) recs_.erase(recs_.begin() + static_cast<std::ptrdiff_t>(p));
    return p;
}

} // namespace zel
