// The project information file BID.MEM: an xBase memory-variable file, a sequence of variables
// each made of a 32-byte header and its value, with no file header and no end marker.
//
//   header 0-10   name, up to 10 characters, NUL-terminated
//          11     type letter with its high bit set: 0xC3 "C" (text), 0xCE "N" (number)
//          16-17  "C": length of the value including its NUL, little-endian; "N": 0
//   value         "C": the text (CP949) and a NUL; "N": an 8-byte little-endian IEEE double
//
// Names are compared upper-cased. Texts stay CP949 bytes; numbers are exchanged as general float
// text (base/general_float.h).
#pragma once

#include "data/work_type.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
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

struct MemVar {
    std::string name;  // as stored (bytes 0-10 up to the first NUL)
    char type;         // 'C' or 'N'
    std::string value; // "C": the text up to its first NUL; "N": general float text
};

// A memory-variable file that cannot be used: missing, unreadable or damaged. what() is
// "<path>: <reason>"; Reason() alone says what is wrong (Korean, UTF-8).
class MemFileError : public std::runtime_error {
public:
    MemFileError(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason), path_(path), reason_(reason) {}
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// All variables of a memory-variable file, in file order, texts whole whatever their length.
// Reading stops, keeping what was read whole, at a header cut short by the end of the file, at a
// value that runs past the end, and at a type other than C and N (its value length is unknown, so
// nothing after it can be trusted). When damage stopped it and `problem` is given, *problem says
// what and where (Korean, UTF-8); otherwise it is cleared. Throws MemFileError when the file cannot
// be opened or read.
std::vector<MemVar> ReadMemFile(const std::string& path, std::string* problem = nullptr);
// The same over the bytes of a file.
std::vector<MemVar> ParseMemFile(std::string_view bytes, std::string* problem = nullptr);

// The value of a variable of vars (names compared upper-cased), "" when it is missing.
std::string MemVarValue(const std::vector<MemVar>& vars, const std::string& name);

// The value of one variable as text (compared upper-cased), or "" when the variable is missing or
// the file is missing or unreadable. The file's last name part is found regardless of case. For
// showing values only: whatever is written back to a BID.MEM is read with ReadBidMem.
std::string ReadMemVar(const std::string& fileName, const std::string& varName);

// The variables of dataDir's BID.MEM (found regardless of case), checked whole as start-up and
// every command that writes the file back need them: the file is there and readable, no variable
// is cut short or of an unknown type, and CMN_TYPE is a work type (ParseWorkType; the value
// returned is the bare digit). Throws MemFileError naming the file and the damage otherwise.
std::vector<MemVar> ReadBidMem(const std::string& dataDir);

// The work type of the variables ReadBidMem gave. Variables without a known CMN_TYPE (not read
// by ReadBidMem) throw std::invalid_argument.
WorkType BidWorkType(const std::vector<MemVar>& vars);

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
