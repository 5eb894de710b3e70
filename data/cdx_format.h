// Shared constants of the FoxPro compound index (.CDX): a file of 512-byte pages. Page 0-1 is the
// header of the tag directory, itself a compact index whose keys are the tag names and whose
// "record numbers" are the file offsets of the tags' headers; each tag is a 1024-byte header and a
// compact B-tree of leaf (exterior) and interior nodes.
#pragma once

#include <cstdint>

namespace zel::cdx {

constexpr int kPage = 512;
constexpr int kHeaderSize = 1024;
constexpr int kNodeHeader = 24; // leaf: attributes .. bytes per entry
constexpr int kLeafSpace = kPage - kNodeHeader;
constexpr int kInteriorSpace = kPage - 12;
constexpr int kTagNameLength = 10;
constexpr int kMaxKeyLength = 240;

// Header bytes
constexpr int kRootOffset = 0;
constexpr int kFreeOffset = 4;
constexpr int kKeyLengthOffset = 12;
constexpr int kOptionsOffset = 14;
constexpr int kSignatureOffset = 15;
constexpr int kDescendingOffset = 502;
constexpr int kForPosOffset = 504;
constexpr int kForLenOffset = 506;
constexpr int kKeyPosOffset = 508;
constexpr int kKeyLenOffset = 510;
constexpr int kExpressionPool = 512;

// Index options
constexpr std::uint8_t kUnique = 0x01;
constexpr std::uint8_t kHasFor = 0x08;
constexpr std::uint8_t kCompact = 0x20;
constexpr std::uint8_t kCompound = 0x40;
constexpr std::uint8_t kStructure = 0x80;

// Node attributes
constexpr std::uint16_t kRootNode = 1;
constexpr std::uint16_t kLeafNode = 2;

} // namespace zel::cdx
