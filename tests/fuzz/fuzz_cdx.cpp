// Reading the tag list of a compound index.
#include "data/cdx_reader.h"
#include "data/dbf_error.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        zel::ParseCdxTags(std::string(reinterpret_cast<const char*>(data), size), "BID.CDX");
    } catch (const zel::TableError&) {
    }
    return 0;
}
