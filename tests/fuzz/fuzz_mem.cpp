// Reading a memory-variable file (BID.MEM), and writing back what was read, as a save does.
#include "data/mem_file.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

using namespace zel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const std::vector<MemVar> vars =
        ParseMemFile(std::string_view(reinterpret_cast<const char*>(data), size), &problem);
    MemValues values;
    for (std::size_t i = 0; i < kMemVarCount; ++i)
        values[i] = MemVarValue(vars, kMemVars[i].name);
    try {
        const std::string bytes = BuildMemFile(values);
        // What was written reads back to the same values.
        std::string again;
        const std::vector<MemVar> back = ParseMemFile(bytes, &again);
        if (!again.empty() || back.size() != kMemVarCount) __builtin_trap();
        for (std::size_t i = 0; i < kMemVarCount; ++i)
            if (kMemVars[i].type == 'C' && back[i].value != values[i]) __builtin_trap();
    } catch (const std::invalid_argument&) {
        // a number text that is not a number, or a text too long for the file
    }
    return 0;
}
