#include "data/code_page.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace zel {

namespace {

// One converter per direction and thread; iconv descriptors keep shift state between calls.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("문자 변환기가 없습니다: ") + from + " → " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can. Returns false at the first invalid or unconvertible sequence,
    // with in/inLeft pointing at it.
    bool Run(const char*& in, std::size_t& inLeft, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[1024];
        while (inLeft > 0) {
            char* o = buf;
            std::size_t oLeft = sizeof buf;
            std::size_t r = iconv(cd_, const_cast<char**>(&in), &inLeft, &o, &oLeft);
            out.append(buf, static_cast<std::size_t>(o - buf));
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG)
                    continue;
                return false;
            }
        }
        return true;
    }

private:
    iconv_t cd_;
};

Converter& ToUtf8() {
    thread_local Converter c("UTF-8", "CP949");
    return c;
}

Converter& ToCp949() {
    thread_local Converter c("CP949", "UTF-8");
    return c;
}

// Length of the UTF-8 sequence starting with byte c (1 for a stray byte).
std::size_t Utf8SeqLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

} // namespace

std::size_t Cp949CutLength(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes)
        return s.size();
    std::size_t i = 0;
    while (i < maxBytes) {
        std::size_t len = IsCp949LeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return i;
}

std::string Cp949ToUtf8(std::string_view cp949) {
    std::string out;
    out.reserve(cp949.size() * 3 / 2);
    const char* in = cp949.data();
    std::size_t left = cp949.size();
    while (!ToUtf8().Run(in, left, out)) {
        // Skip the bad sequence: a lead byte with its trail byte, or a single byte.
        std::size_t skip = 1;
        if (IsCp949LeadByte(static_cast<unsigned char>(*in)) && left >= 2) {
            unsigned char t = static_cast<unsigned char>(in[1]);
            // A trail byte that is itself plain ASCII below 0x41 belongs to the next character.
            if (t >= 0x41)
                skip = 2;
        }
        out += "\xEF\xBF\xBD";
        in += skip;
        left -= skip;
    }
    return out;
}

std::string Utf8ToCp949(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    if (!ToCp949().Run(in, left, out)) {
        std::size_t len = std::min(left, Utf8SeqLength(static_cast<unsigned char>(*in)));
        throw std::invalid_argument("문자 \"" + std::string(in, len) +
                                    "\"은(는) 한글 코드(CP949)로 쓸 수 없습니다");
    }
    return out;
}

bool FitsCp949(std::string_view utf8) {
    std::string out;
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    return ToCp949().Run(in, left, out);
}

} // namespace zel
