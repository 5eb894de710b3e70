// An order of a table: its record numbers sorted by key, equal keys by record number (a tag of the
// index), or by record number alone (the physical order). The keys live beside it, one per record;
// the order only points at them. Keys compare byte by byte, as the index does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

class DbfOrder {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    DbfOrder() = default;
    // keys[recNo - 1] is the key of a record; nullptr sorts by record number.
    explicit DbfOrder(const std::vector<std::string>* keys) : keys_(keys) {}

    void SetKeys(const std::vector<std::string>* keys) { keys_ = keys; }
    const std::vector<std::string>* Keys() const { return keys_; }

    std::vector<std::uint32_t>& Records() { return recs_; }
    const std::vector<std::uint32_t>& Records() const { return recs_; }
    std::size_t size() const { return recs_.size(); }
    bool empty() const { return recs_.empty(); }
    std::uint32_t operator[](std::size_t i) const { return recs_[i]; }

    // Sorts the records now in the list.
    void Sort();
    // First position whose (key, record) is not below (key, recNo).
    std::size_t LowerBound(std::string_view key, std::uint32_t recNo) const;
    // First position whose key is not below prefix (a seek).
    std::size_t LowerBoundKey(std::string_view prefix) const;
    // Position of recNo, whose key in this order is key; npos when it is not in the list.
    std::size_t Find(std::uint32_t recNo, std::string_view key) const;
    // Inserts recNo at its place by its current key. Returns the position.
    std::size_t Insert(std::uint32_t recNo);
    // Adds many records at once (sorted here, then merged in): O(n + k log k).
    void Merge(std::vector<std::uint32_t> added);
    // Removes recNo, whose key in the order is still key. Returns the position it had, or npos.
    std::size_t Erase(std::uint32_t recNo, std::string_view key);
    // The key a record has in this order ("" in the physical order).
    std::string_view KeyOf(std::uint32_t recNo) const;

private:
    const std::vector<std::string>* keys_ = nullptr;
    std::vector<std::uint32_t> recs_;
};

} // namespace zel
