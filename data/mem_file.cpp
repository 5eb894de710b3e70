#include "data/mem_file.h"

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "base/file_read.h"
#include "base/general_float.h"
#include "base/message.h"
#include "base/text_trim.h"
#include "data/atomic_file.h"
#include "data/code_page.h"
#include "data/file_routines.h"
#include "data/system_error_text.h"
#include "data/work_type.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zel {

const std::array<MemVarDef, kMemVarCount> kMemVars = {{
    {"CMN_AUTH", 'C'}, // procuring body
    {"CMN_CDNO", 'C'}, // code number
    {"CMN_COMP", 'C'}, // bidder's company name
    {"CMN_CONA", 'C'}, // bidder's representative
    {"CMN_DESC", 'C'}, // name of the works
    {"CMN_IPMT", 'N'}, // total bid amount
    {"CMN_MAXD", 'N'}, // always 0
    {"CMN_MRG", 'N'},  // always 0
    {"CMN_MTNO", 'C'}, // management number
    {"CMN_NAME", 'C'}, // person in charge at the procuring body
    {"CMN_PRT", 'N'},  // always 0
    {"CMN_TEL", 'C'},  // contact telephone
    {"CMN_TOP", 'N'},  // always 0
    {"CMN_TYPE", 'C'}, // work type: "1" single works, "2" composite works
    {"CMN_WRIT", 'C'}, // always empty
}};

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kNameBytes = 11;
constexpr std::size_t kNumberSize = 8;
constexpr unsigned char kEndOfFile = 0x1A; // some xBase writers end the file with it

std::string ReadMemBytes(const std::string& path) {
    FileBytes file = ReadWholeFile(path);
    if (file.failure == FileBytes::Failure::Open)
        throw MemFileError(path, "화일을 열 수 없습니다: " + SystemErrorText(file.error));
    if (!file.Whole()) throw MemFileError(path, "화일을 읽을 수 없습니다: " + SystemErrorText(file.error));
    return std::move(file.bytes);
}

double LittleEndianDouble(const unsigned char* p) { return std::bit_cast<double>(GetLe64(p)); }

void AppendLittleEndianDouble(std::string& out, double v) {
    char bytes[kNumberSize];
    PutLe64(bytes, std::bit_cast<std::uint64_t>(v));
    out.append(bytes, kNumberSize);
}

std::string ToHex(unsigned char c) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 0xF];
}

} // namespace

int MemVarIndex(const std::string& name) {
    const std::string upper = AsciiUpper(name);
    for (std::size_t i = 0; i < kMemVars.size(); ++i)
        if (upper == kMemVars[i].name)
            return static_cast<int>(i);
    return -1;
}

std::vector<MemVar> ReadMemFile(const std::string& path, std::string* problem) {
    return ParseMemFile(ReadMemBytes(path), problem);
}

std::vector<MemVar> ParseMemFile(std::string_view data, std::string* problem) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = data.size();
    std::vector<MemVar> vars;
    std::string damage;
    std::size_t pos = 0;
    while (pos < size) {
        if (size - pos < kHeaderSize) {
            if (!(size - pos == 1 && bytes[pos] == kEndOfFile))
                damage = "화일이 " + std::to_string(pos) + "번째 바이트의 변수 머리 도중에 끝납니다";
            break;
        }
        const unsigned char* h = bytes + pos;
        std::size_t nameLen = 0;
        while (nameLen < kNameBytes && h[nameLen] != 0)
            ++nameLen;
        MemVar var;
        var.name.assign(reinterpret_cast<const char*>(h), nameLen);
        var.type = static_cast<char>(h[11] & 0x7F);
        const std::size_t valueStart = pos + kHeaderSize;
        const std::size_t left = size - valueStart;
        if (var.type == 'C') {
            const std::size_t len = GetLe16(h + 16);
            if (len > left) {
                damage = "변수 " + Cp949ToUtf8(var.name) + "의 문자값(" + std::to_string(len) +
                         "바이트)이 화일 끝을 넘습니다";
                break;
            }
            // The text ends at its first NUL. Texts longer than the program writes itself are kept
            // whole: a file written back from them must not lose their end.
            std::string_view text(data.data() + valueStart, len);
            text = text.substr(0, text.find('\0'));
            var.value.assign(text);
            pos = valueStart + len;
        } else if (var.type == 'N') {
            if (kNumberSize > left) {
                damage = "변수 " + Cp949ToUtf8(var.name) + "의 숫자값이 화일 끝을 넘습니다";
                break;
            }
            var.value = GeneralFloatText(LittleEndianDouble(bytes + valueStart));
            pos = valueStart + kNumberSize;
        } else {
            // Without a known type the length of the value is unknown, and with it where the next
            // variable starts: reading stops here.
            damage =
                "변수 " + Cp949ToUtf8(var.name) + "의 형식 " + ToHex(h[11]) + "은(는) 알 수 없는 형식입니다";
            break;
        }
        vars.push_back(std::move(var));
    }
    if (problem)
        *problem = damage;
    return vars;
}

std::string MemVarValue(const std::vector<MemVar>& vars, const std::string& name) {
    const std::string wanted = AsciiUpper(name);
    for (const MemVar& v : vars)
        if (AsciiUpper(v.name) == wanted) return v.value;
    return std::string();
}

std::string ReadMemVar(const std::string& fileName, const std::string& varName) {
    const std::string path = ResolvePathNoCase(fileName);
    if (path.empty()) return std::string();
    try {
        return MemVarValue(ReadMemFile(path), varName);
    } catch (const MemFileError&) {
        return std::string(); // an unreadable file reads as empty for every variable
    }
}

std::vector<MemVar> ReadBidMem(const std::string& dataDir) {
    const std::string asked = dataDir + "/BID.MEM";
    const std::string path = ResolvePathNoCase(asked);
    if (path.empty()) throw MemFileError(asked, "화일이 없습니다");
    std::string damage;
    std::vector<MemVar> vars = ReadMemFile(path, &damage);
    if (!damage.empty()) throw MemFileError(path, damage);
    // The work type decides which rows form the bill and how it is totalled: without it a
    // calculation would give another total and write the file back without it.
    bool found = false;
    for (MemVar& v : vars) {
        if (AsciiUpper(v.name) != "CMN_TYPE") continue;
        const std::optional<WorkType> type = ParseWorkType(v.value);
        if (!type)
            throw MemFileError(path, "공사구분(CMN_TYPE) \"" + Cp949ToUtf8(v.value) +
                                         "\"이(가) 1(단일공사)도 2(복합공사)도 아닙니다");
        v.value = WorkTypeCode(*type);
        found = true;
        break;
    }
    if (!found) throw MemFileError(path, "공사구분(CMN_TYPE) 변수가 없습니다");
    return vars;
}

WorkType BidWorkType(const std::vector<MemVar>& vars) {
    const std::string code = MemVarValue(vars, "CMN_TYPE");
    const std::optional<WorkType> type = ParseWorkType(code);
    if (!type) throw std::invalid_argument("CMN_TYPE \"" + code + "\"은(는) 공사 구분(1 또는 2)이 아닙니다");
    return *type;
}

std::string BuildMemFile(const MemValues& values) {
    std::string out;
    out.reserve(kMemVars.size() * (kHeaderSize + 16));
    for (std::size_t i = 0; i < kMemVars.size(); ++i) {
        const MemVarDef& def = kMemVars[i];
        const std::string& value = values[i];
        char header[kHeaderSize] = {};
        std::memcpy(header, def.name, std::strlen(def.name));
        header[11] = static_cast<char>(static_cast<unsigned char>(def.type) | 0x80);
        if (def.type == 'C') {
            const std::size_t len = value.size() + 1;
            if (len > 0xFFFF)
                throw std::invalid_argument(std::string(def.name) + ": " + std::to_string(value.size()) +
                                            "바이트의 글은 공사정보 화일에 들어가지 않습니다");
            PutLe16(header + 16, static_cast<std::uint16_t>(len));
            out.append(header, kHeaderSize);
            out += value;
            out.push_back('\0');
        } else {
            double number;
            try {
                number = ParseGeneralFloat(value);
            } catch (const std::invalid_argument&) {
                throw std::invalid_argument(std::string(def.name) + ": \"" + Cp949ToUtf8(value) +
                                            "\"은(는) 올바른 숫자가 아닙니다");
            }
            out.append(header, kHeaderSize);
            AppendLittleEndianDouble(out, number);
        }
    }
    return out;
}

void WriteMemFile(const std::string& fileName, const MemValues& values) {
    const std::string bytes = BuildMemFile(values);
    WriteFileAtomically(fileName, bytes);
}

bool SaveMemFile(const std::string& dataDir, const MemValues& values) {
    // Built before anything is touched: a conversion error leaves the old file as it is.
    const std::string bytes = BuildMemFile(values);
    const std::string message = "정보 화일(" + dataDir + "/BID.MEM" + "를 저장할 수 없습니다.";

    const std::string existing = FindFileNoCase(dataDir.empty() ? "/" : dataDir, "BID.MEM");
    const std::string target = dataDir + "/" + (existing.empty() ? std::string("BID.MEM") : existing);
    // A file marked read-only stays as it is, as it would where read-only files cannot be
    // deleted; the owner's write bit is the mark (it also holds for a superuser).
    // The line after the message says why.
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && ((st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        ShowMessage(MsgKind::Error, message + "\n" + "읽기 전용 화일입니다.");
        return false;
    }
    try {
        WriteFileAtomically(target, bytes);
    } catch (const std::system_error& e) {
        ShowMessage(MsgKind::Error, message + "\n" + SystemErrorText(e.code().value()) + ".");
        return false;
    }
    return true;
}

} // namespace zel
