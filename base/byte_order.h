// Numbers stored in files in a fixed byte order, whatever the byte order of the machine: the DBF
// header and the memory-variable file are little-endian, the index keeps record numbers in its
// keys big-endian, and the journal of the table engine is little-endian. p points at the first
// byte of the number; nothing is aligned.
#pragma once

#include <cstdint>

namespace zel {

namespace byte_order_detail {
inline const unsigned char* Bytes(const void* p) {
    return static_cast<const unsigned char*>(p);
}
inline unsigned char* Bytes(void* p) {
    return static_cast<unsigned char*>(p);
}
} // namespace byte_order_detail

inline std::uint16_t GetLe16(const void* p) {
    const unsigned char* b = byte_order_detail::Bytes(p);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::uint32_t GetLe32(const void* p) {
    const unsigned char* b = byte_order_detail::Bytes(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

inline std::uint64_t GetLe64(const void* p) {
    const unsigned char* b = byte_order_detail::Bytes(p);
    return std::uint64_t(GetLe32(b)) | std::uint64_t(GetLe32(b + 4)) << 32;
}

inline std::uint32_t GetBe32(const void* p) {
    const unsigned char* b = byte_order_detail::Bytes(p);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 |
           std::uint32_t(b[3]);
}

inline std::uint64_t GetBe64(const void* p) {
    const unsigned char* b = byte_order_detail::Bytes(p);
    return std::uint64_t(GetBe32(b)) << 32 | std::uint64_t(GetBe32(b + 4));
}

inline void PutLe16(void* p, std::uint16_t v) {
    unsigned char* b = byte_order_detail::Bytes(p);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}

inline void PutLe32(void* p, std::uint32_t v) {
    unsigned char* b = byte_order_detail::Bytes(p);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void PutLe64(void* p, std::uint64_t v) {
    unsigned char* b = byte_order_detail::Bytes(p);
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void PutBe32(void* p, std::uint32_t v) {
    unsigned char* b = byte_order_detail::Bytes(p);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * (3 - i)));
}

} // namespace zel
