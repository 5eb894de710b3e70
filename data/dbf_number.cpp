#include "data/dbf_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zel {

namespace {

// Powers of ten that a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The first sixteen of them as whole numbers.
constexpr auto kPow10Int = [] {
    std::array<std::uint64_t, 16> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();
// "00" to "99", for writing two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Plain decimal texts of up to 15 digits (every numeric field this program writes) are read
// without the general reader: the digits form an exact integer below 2^53 and 10^(fraction digits)
// is exact, so the one division is correctly rounded and gives the same double as from_chars.
constexpr std::size_t kPlainDigits = 15;

// The shortcut of the formatting below takes values whose scaled magnitude lies under 2^45: there
// one unit of the last place is below a tenth of 10^-decimals, so a decimal of that many decimals
// that reads back as the value is the value's shortest text (up to trailing zeros).
constexpr double kPlainScaledLimit = 35184372088832.0; // 2^45

// The first byte at or after p that is not a blank. Numeric fields are right-aligned, so most of a
// field is blanks: they are skipped eight at a time, the first byte that is not one ending the run.
const char* SkipBlanks(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::uint64_t word; end - p >= 8; p += 8) {
            std::memcpy(&word, p, 8);
            word ^= 0x2020202020202020u;
            if (word != 0) return p + std::countr_zero(word) / 8;
        }
    }
    while (p != end && *p == ' ')
        ++p;
    return p;
}

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

} // namespace

bool IsFieldNumberText(std::string_view text) {
    const char* const end = text.data() + text.size();
    const char* p = SkipBlanks(text.data(), end);
    if (p == end) return true;
    if (*p == '+' || *p == '-') ++p;
    const char* const first = p;
    while (p != end && IsDigit(*p))
        ++p;
    std::size_t digits = static_cast<std::size_t>(p - first);
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        while (p != end && IsDigit(*p))
            ++p;
        digits += static_cast<std::size_t>(p - fraction);
    }
    if (digits == 0) return false;
    if (SkipBlanks(p, end) == end) return true; // plain digits always read as a double
    double v;
    return ParseFieldNumber(text, v); // an exponent: let the full reader judge its range
}

namespace detail {

bool ParseFieldNumberGeneral(std::string_view text, double& value) {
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

} // namespace detail

bool ParseFieldNumber(std::string_view text, double& value) {
    // Numeric fields are right-aligned: blanks, an optional sign, digits, an optional point with
    // digits. One pass reads that form; anything else goes to the general reader.
    const char* const end = text.data() + text.size();
    const char* p = SkipBlanks(text.data(), end);
    if (p == end) {
        value = 0;
        return true;
    }
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::uint64_t mantissa = 0;
    const char* const first = p;
    while (p != end && IsDigit(*p))
        mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
    std::size_t digits = static_cast<std::size_t>(p - first), fraction = 0;
    if (p != end && *p == '.') {
        const char* const point = ++p;
        while (p != end && IsDigit(*p))
            mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
        fraction = static_cast<std::size_t>(p - point);
        digits += fraction;
    }
    while (p != end && *p == ' ')
        ++p;
    if (p != end || digits == 0 || digits > kPlainDigits)
        return detail::ParseFieldNumberGeneral(text, value); // exponents, long digit strings, faults
    double v = static_cast<double>(mantissa);
    if (fraction > 0) v /= kPow10[fraction];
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

// The shortcut for the numbers a bill holds (whole amounts, quantities with their three
// decimals): when |value| x 10^decimals is within reach of a whole number n whose decimal
// n / 10^decimals reads back as exactly value, that decimal is the value's shortest text (see
// kPlainScaledLimit) and needs no rounding. Writes the field's width bytes to out and returns 1,
// or returns 0 (out untouched) when it does not fit, or -1 when the value needs the general way.
[[gnu::always_inline]] inline int PlainField(double value, int width, int decimals, char* out) {
    if (static_cast<unsigned>(decimals) > 15 || width < 1) return -1;
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * kPow10[decimals];
    if (!(scaled < kPlainScaledLimit)) return -1; // large, infinite or not a number
    std::uint64_t n = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + 0.5));
    if (static_cast<double>(n) / kPow10[decimals] != magnitude) return -1;
    const bool negative = n != 0 && std::signbit(value);
    // The length first (digits of n from its bit width), so the digits go straight into the field.
    const int estimate = (static_cast<int>(std::bit_width(n)) * 1233) >> 12;
    const int digits = std::max(1, estimate + (n >= kPow10Int[static_cast<std::size_t>(estimate)] ? 1 : 0));
    const int wholeDigits = digits > decimals ? digits - decimals : 1;
    const int length = wholeDigits + (decimals > 0 ? decimals + 1 : 0) + (negative ? 1 : 0);
    if (length > width) return 0;
    // Blanks first (the text then overwrites its part); a field of 8 to 16 bytes takes two
    // overlapping eight-byte stores.
    if (width >= 8 && width <= 16) {
        std::memcpy(out, "        ", 8);
        std::memcpy(out + width - 8, "        ", 8);
    } else {
        std::memset(out, ' ', static_cast<std::size_t>(width - length));
    }
    char* p = out + width;
    auto pair = [&p](std::uint64_t twoDigits) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * twoDigits, 2);
    };
    int fraction = decimals;
    for (; fraction >= 2; fraction -= 2, n /= 100)
        pair(n % 100);
    if (fraction == 1) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0) *--p = '.';
    for (; n >= 100; n /= 100)
        pair(n % 100);
    if (n >= 10)
        pair(n);
    else
        *--p = static_cast<char>('0' + n);
    if (negative) *--p = '-';
    return 1;
}

// Right-aligns the text p[0..len) (and its sign) in width bytes at out.
bool PlaceInField(const char* p, std::size_t len, bool negative, int width, char* out) {
    const std::size_t total = len + (negative ? 1 : 0);
    if (width < 0 || total > static_cast<std::size_t>(width)) return false;
    const std::size_t pad = static_cast<std::size_t>(width) - total;
    std::memset(out, ' ', pad);
    if (negative) out[pad] = '-';
    std::memcpy(out + width - len, p, len);
    return true;
}

} // namespace

namespace detail {

bool FormatFieldNumberGeneral(double value, int width, int decimals, std::string& out) {
    char text[400];
    bool negative = false;
    const std::size_t len = RoundedText(value, decimals, text, sizeof text, negative);
    if (len == 0 || width < 0) return false;
    std::string field(static_cast<std::size_t>(width), ' ');
    if (!PlaceInField(text, len, negative, width, field.data())) return false;
    out = std::move(field);
    return true;
}

} // namespace detail

namespace {

// The general way, for values the shortcut does not take.
[[gnu::noinline]] bool GeneralField(double value, int width, int decimals, char* out) {
    char text[400];
    bool negative = false;
    const std::size_t len = RoundedText(value, decimals, text, sizeof text, negative);
    return len > 0 && PlaceInField(text, len, negative, width, out);
}

} // namespace

bool FormatFieldNumberInto(double value, int width, int decimals, char* out) {
    if (const int plain = PlainField(value, width, decimals, out); plain >= 0) return plain == 1;
    return GeneralField(value, width, decimals, out);
}

bool FormatFieldNumber(double value, int width, int decimals, std::string& out) {
    if (width < 0) return false;
    char field[256];
    std::string wide;
    char* p = field;
    if (static_cast<std::size_t>(width) > sizeof field) {
        wide.resize(static_cast<std::size_t>(width));
        p = wide.data();
    }
    if (!FormatFieldNumberInto(value, width, decimals, p)) return false;
    out.assign(p, static_cast<std::size_t>(width));
    return true;
}

std::string XbaseStr(double value, int width, int decimals) {
    std::string out;
    if (width < 1) width = 1;
    if (!FormatFieldNumber(value, width, decimals, out)) out.assign(static_cast<std::size_t>(width), '*');
    return out;
}

} // namespace zel
