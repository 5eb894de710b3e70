/*
 * Makes BID.MEM files for tests. WriteBidMem writes a full default set through WriteMemFile.
 * MemVarBytes, MemTextVar and MemNumberVar build raw variable records by hand. SetMemVar reads the
 * file, replaces, adds or drops one variable, and writes every record back as raw bytes.
 */
#include "tests/support/mem_vars.h"

#include "base/general_float.h"
#include "data/mem_file.h"
#include "tests/support/file_bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zel::test {

void WriteBidMem(const std::filesystem::path& dir, const std::string& workType) {
    MemValues v;
    for (std::size_t i = 0; i < kMemVars.size(); ++i)
        v[i] = kMemVars[i].type == 'N' ? "0" : "";
    v[static_cast<std::size_t>(MemVarIndex("CMN_TYPE"))] = workType;
    WriteMemFile((dir / "BID.MEM").string(), v);
}

std::string MemVarBytes(const std::string& name, unsigned char typeByte, unsigned length,
                        const std::string& value) {
    // The header is 32 bytes. The name goes in the first 11 bytes, cut off or zero-filled to fit.
    // The type goes at byte 11, and the length is stored low byte first at bytes 16 and 17, so 300
    // becomes 0x2C then 0x01. The value follows the header.
    std::string h(32, '\0');
    std::memcpy(h.data(), name.data(), std::min<std::size_t>(name.size(), 11));
    h[11] = static_cast<char>(typeByte);
    h[16] = static_cast<char>(length & 0xFF);
    h[17] = static_cast<char>(length >> 8);
    return h + value;
}

std::string MemTextVar(const std::string& name, const std::string& text) {
    // The type letter has its high bit set, and the length counts the closing NUL, so "AB" gets
    // length 3.
    return MemVarBytes(name, 'C' | 0x80, static_cast<unsigned>(text.size() + 1), text + std::string(1, '\0'));
}

std::string MemNumberVar(const std::string& name, double value) {
    std::string bytes(8, '\0');
    // The value is stored as the double's 8 raw bytes in host byte order, with the length field
    // left at 0.
    std::memcpy(bytes.data(), &value, 8);
    return MemVarBytes(name, 'N' | 0x80, 0, bytes);
}

void SetMemVar(const std::filesystem::path& dir, const std::string& name, const std::string& value,
               char type) {
    const std::filesystem::path file = dir / "BID.MEM";
    std::string bytes;
    auto add = [&bytes](const std::string& varName, char varType, const std::string& varValue) {
        // Type 'C' is written as text; any other type is parsed as a number.
        bytes += varType == 'C' ? MemTextVar(varName, varValue)
                                : MemNumberVar(varName, ParseGeneralFloat(varValue));
    };
    bool done = false;
    for (const MemVar& v : ReadMemFile(file.string())) {
        if (v.name == name) {
            done = true;
            // Type 0 drops the variable; any other type replaces it at its old position.
            if (type != 0) add(name, type, value);
        } else {
            add(v.name, v.type, v.value);
        }
    }
    // A name that is not yet in the file is added at the end.
    if (!done && type != 0) add(name, type, value);
    WriteFileBytes(file, bytes);
}

} // namespace zel::test
