#include "data/dbf_number.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zel {

bool IsFieldNumberText(std::string_view text) {
    std::size_t i = 0, e = text.size();
    while (i < e && text[i] == ' ')
        ++i;
    while (e > i && text[e - 1] == ' ')
        --e;
    if (i == e) return true;
    if (text[i] == '+' || text[i] == '-') ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < e; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0) return false;
    if (i == e) return true; // plain digits always read as a double
    double v;
    return ParseFieldNumber(text, v); // an exponent: let the full reader judge its range
}

bool ParseFieldNumber(std::string_view text, double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    if (b == e) {
        value = 0;
        return true;
    }
    std::string_view t = text.substr(b, e - b);
    // The grammar, checked here so that from_chars never sees "inf", "nan" or hex digits.
    std::size_t i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') {
        negative = t[i] == '-';
        ++i;
    }
    std::size_t digits = 0;
    bool point = false;
    std::size_t start = i;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0) return false;
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E') return false;
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expDigits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++expDigits;
        if (expDigits == 0 || i != t.size()) return false;
    }
    double v = 0;
    auto r = std::from_chars(t.data() + start, t.data() + t.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) return false;
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    value = negative ? -v : v;
    return true;
}

namespace {

// The text of |value| rounded half away from zero at decimals, into buf (without sign); returns its
// length, 0 when the value is not finite or too long. Sets negative (false for a result of zero).
// Works on the shortest decimal text that reads back as the same double, without allocating: this
// runs for every number posted.
std::size_t RoundedText(double value, int decimals, char* buf, std::size_t size, bool& negative) {
    if (!std::isfinite(value) || decimals < 0 || decimals > 18) return 0;
    negative = std::signbit(value);
    char s[360];
    auto r = std::to_chars(s, s + sizeof s, std::fabs(value), std::chars_format::fixed);
    if (r.ec != std::errc()) return 0;
    const std::size_t len = static_cast<std::size_t>(r.ptr - s);
    const char* dot = static_cast<const char*>(std::memchr(s, '.', len));
    const std::size_t intLen = dot ? static_cast<std::size_t>(dot - s) : len;
    const std::size_t fracLen = dot ? len - intLen - 1 : 0;
    const std::size_t dec = static_cast<std::size_t>(decimals);
    // digits = integer digits followed by exactly dec fraction digits, with room for a carry.
    char digits[400];
    if (intLen + dec + 2 > sizeof digits) return 0;
    digits[0] = '0';
    std::memcpy(digits + 1, s, intLen);
    for (std::size_t i = 0; i < dec; ++i)
        digits[1 + intLen + i] = i < fracLen ? dot[1 + i] : '0';
    std::size_t n = 1 + intLen + dec;
    if (fracLen > dec && dot[1 + dec] >= '5') {
        std::size_t i = n;
        while (i-- > 0) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
    }
    // Drop leading zeros of the integer part, keeping one.
    std::size_t first = 0;
    while (first + 1 < n - dec && digits[first] == '0')
        ++first;
    std::size_t outLen = (n - dec - first) + (dec > 0 ? dec + 1 : 0);
    if (outLen > size) return 0;
    std::size_t o = 0;
    for (std::size_t i = first; i < n - dec; ++i)
        buf[o++] = digits[i];
    if (dec > 0) {
        buf[o++] = '.';
        std::memcpy(buf + o, digits + n - dec, dec);
        o += dec;
    }
    bool zero = true;
    for (std::size_t i = first; i < n; ++i)
        zero = zero && digits[i] == '0';
    if (zero) negative = false; // no "-0.00"
    return o;
}

} // namespace

bool FormatFieldNumber(double value, int width, int decimals, std::string& out) {
    char text[400];
    bool negative = false;
    std::size_t len = RoundedText(value, decimals, text + 1, sizeof text - 1, negative);
    if (len == 0 || width < 0) return false;
    const char* p = text + 1;
    if (negative) {
        text[0] = '-';
        p = text;
        ++len;
    }
    if (len > static_cast<std::size_t>(width)) return false;
    out.assign(static_cast<std::size_t>(width) - len, ' ');
    out.append(p, len);
    return true;
}

std::string XbaseStr(double value, int width, int decimals) {
    std::string out;
    if (width < 1) width = 1;
    if (!FormatFieldNumber(value, width, decimals, out)) out.assign(static_cast<std::size_t>(width), '*');
    return out;
}

} // namespace zel
