// The project information file BID.MEM: an xBase memory-variable file, a sequence of variables
// each made of a 32-byte header and its value, with no file header and no end marker.
//
//   header 0-10   name, up to 10 characters, NUL-terminated
//          11     type letter with its high bit set: 0xC3 "C" (text), 0xCE "N" (number)
//          16-17  "C": length of the value including its NUL, little-endian; "N": 0
//   value         "C": the text (CP949) and a NUL; "N": an 8-byte little-endian IEEE double
//
// Names are compared upper-cased. Texts stay CP949 bytes; numbers are exchanged as general float
// text (ui/general_float.h).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zel {

// The variables the program writes, in the order it writes them.
struct MemVarDef {
    const char* name;
    char type; // 'C' or 'N'
};
inline constexpr std::size_t kMemVarCount = 15;
extern const std::array<MemVarDef, kMemVarCount> kMemVars;
using MemValues = std::array<std::string, kMemVarCount>;

// Index of a variable in kMemVars, or -1.
int MemVarIndex(const std::string& name);

// Text values longer than this are cut to it (on a character boundary) when read.
inline constexpr std::size_t kMemTextMax = 1000;

struct MemVar {
    std::string name;  // as stored (bytes 0-10 up to the first NUL)
    char type;         // 'C' or 'N'
    std::string value; // "C": the text up to its first NUL; "N": general float text
};

// All variables of a memory-variable file, in file order. Reading stops, keeping what was read
// whole, at a header cut short by the end of the file, at a value that runs past the end, and at a
// type other than C and N (its value length is unknown, so nothing after it can be trusted).
// When damage stopped it and `problem` is given, *problem says what and where (UTF-8); otherwise it
// is cleared. Throws std::system_error when the file cannot be opened or read.
std::vector<MemVar> ReadMemFile(const std::string& path, std::string* problem = nullptr);

// The value of one variable as text (compared upper-cased), or "" when the variable is missing or
// the file is missing or unreadable. The file's last name part is found regardless of case.
std::string ReadMemVar(const std::string& fileName, const std::string& varName);

// The bytes of a file holding the 15 variables of kMemVars with these values (texts as CP949
// bytes, numbers as number text). A number text that is not a number, or a text too long for the
// length field, throws std::invalid_argument naming the variable.
std::string BuildMemFile(const MemValues& values);

// Replaces fileName by a file with the 15 variables. The whole file is built first, so a
// conversion error writes nothing, and it replaces the old file atomically (temporary file, flush,
// rename): a crash or a full disk leaves the old file or the whole new one. Conversion errors throw
// std::invalid_argument; file errors throw std::system_error.
void WriteMemFile(const std::string& fileName, const MemValues& values);

// Saves the project information to dataDir's BID.MEM (found regardless of case). When the file
// cannot be replaced (it is read-only, the directory is not writable, the disk is full, ...) shows
// "정보 화일(<dataDir>/BID.MEM를 저장할 수 없습니다." with the reason on a second line ("디스크
// 공간이 부족합니다.") and returns false; the old file stays as it was. A conversion error is
// raised to the caller with nothing written.
bool SaveMemFile(const std::string& dataDir, const MemValues& values);

} // namespace zel
