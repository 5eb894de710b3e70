#include "base/num_text.h"

#include "base/text_trim.h"
#include "data/code_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace zel {

namespace {

// Significant digits of the decimal expansion the working text is made from: what an 80-bit
// extended value holds reliably.
constexpr int kSignificantDigits = 18;
// Decimals of every working text.
constexpr int kWorkingDecimals = 7;

// |value| = 0.digits x 10^point, digits rounded to kSignificantDigits (empty for 0).
struct DecimalExpansion {
    bool negative = false;
    std::string digits;
    int point = 0;
};

DecimalExpansion Expand(long double value) {
    DecimalExpansion d;
    d.negative = value < 0;
    if (value == 0)
        return d;
    // to_chars rounds the binary value correctly to the digits asked for and, unlike printf,
    // never looks at the locale. Form: "d.ddddddddddddddddde+XX".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                           kSignificantDigits - 1);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    std::size_t e = s.find('e');
    d.digits.push_back(s[0]);
    d.digits.append(s.substr(2, e - 2));
    std::size_t expStart = e + 1;
    bool expNegative = s[expStart] == '-';
    if (s[expStart] == '+' || s[expStart] == '-')
        ++expStart;
    int exponent = 0;
    std::from_chars(s.data() + expStart, s.data() + s.size(), exponent);
    d.point = (expNegative ? -exponent : exponent) + 1;
    return d;
}

// A number in fixed notation with exactly `decimals` decimals.
struct FixedDigits {
    bool negative = false;
    std::string integer = "0";
    std::string fraction;
};

// Rounds the expansion half away from zero at `decimals` decimals. A result of zero has no sign.
FixedDigits RoundFixed(const DecimalExpansion& d, int decimals) {
    FixedDigits f;
    f.fraction.assign(static_cast<std::size_t>(decimals), '0');
    // Nothing reaches the first dropped place: the value rounds to zero.
    if (d.digits.empty() || d.point < -decimals)
        return f;
    std::string integer;
    std::string fraction;
    const int n = static_cast<int>(d.digits.size());
    if (d.point <= 0) {
        fraction = std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    } else if (d.point >= n) {
        integer = d.digits + std::string(static_cast<std::size_t>(d.point - n), '0');
    } else {
        integer = d.digits.substr(0, static_cast<std::size_t>(d.point));
        fraction = d.digits.substr(static_cast<std::size_t>(d.point));
    }
    const bool roundUp = fraction.size() > static_cast<std::size_t>(decimals) &&
                         fraction[static_cast<std::size_t>(decimals)] >= '5';
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    if (roundUp) {
        bool carry = true;
        for (auto it = fraction.rbegin(); carry && it != fraction.rend(); ++it) {
            if (*it == '9') {
                *it = '0';
            } else {
                ++*it;
                carry = false;
            }
        }
        for (auto it = integer.rbegin(); carry && it != integer.rend(); ++it) {
            if (*it == '9') {
                *it = '0';
            } else {
                ++*it;
                carry = false;
            }
        }
        if (carry)
            integer.insert(integer.begin(), '1');
    }
    if (integer.empty())
        integer = "0";
    const bool zero = std::all_of(integer.begin(), integer.end(), [](char c) { return c == '0'; }) &&
                      std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    f.negative = d.negative && !zero;
    f.integer = std::move(integer);
    f.fraction = std::move(fraction);
    return f;
}

std::string GroupThousands(const std::string& integer) {
    std::string out;
    out.reserve(integer.size() + integer.size() / 3);
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.push_back(',');
        out.push_back(integer[i]);
    }
    return out;
}

std::string ExponentText(int value) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Decimals really formatted for a value: fewer as the magnitude grows, one fewer when negative.
int FormattedDecimals(long double value) {
    const long double a = std::fabs(value);
    int decimals = a < 1e8L ? 7 : a < 1e9L ? 6 : a < 1e10L ? 5 : a < 1e11L ? 4 : a < 1e12L ? 3 : 2;
    if (value < 0)
        --decimals;
    return decimals;
}

// The working text. From 10^18 on, fixed notation would show more digits than the expansion has;
// the text is then the exponent form "d.dddE+NN" (trailing zeros of the mantissa dropped), which
// the callers take as a whole.
std::string WorkingText(long double value, bool grouped) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const int decimals = FormattedDecimals(value);
    const DecimalExpansion d = Expand(value);
    std::string w;
    if (d.point > kSignificantDigits) {
        std::string mantissa = d.digits;
        while (mantissa.size() > 1 && mantissa.back() == '0')
            mantissa.pop_back();
        if (d.negative)
            w.push_back('-');
        w.push_back(mantissa[0]);
        if (mantissa.size() > 1) {
            w.push_back('.');
            w.append(mantissa, 1);
        }
        w += "E+" + ExponentText(d.point - 1);
        return w;
    }
    const FixedDigits f = RoundFixed(d, decimals);
    if (f.negative)
        w.push_back('-');
    w += grouped ? GroupThousands(f.integer) : f.integer;
    w.push_back('.');
    w += f.fraction;
    w.append(static_cast<std::size_t>(kWorkingDecimals - decimals), '0');
    return w;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a text of our own number grammar (sign, digits, point, optional exponent). The caller has
// checked it; a text the conversion does not take throws.
long double ParseNumber(std::string_view t) {
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    long double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw std::invalid_argument("\"" + std::string(t) + "\"은(는) 올바른 숫자가 아닙니다");
    return negative ? -v : v;
}

// Position of the first occurrence of needle in s at or after from that starts on a character
// boundary (from must be one), or npos.
std::size_t FindAtBoundary(std::string_view s, std::string_view needle, std::size_t from) {
    if (needle.empty())
        return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= s.size();) {
        if (s.compare(i, needle.size(), needle) == 0)
            return i;
        i += IsCp949LeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}

} // namespace

long double TruncDigit(int digits, long double value) {
    if (digits > kWorkingDecimals || !std::isfinite(value))
        return value;
    const std::string w = WorkingText(value, false);
    // 1-based position of the point; 0 for the exponent form.
    std::size_t p = w.find('E') != std::string::npos ? 0 : w.find('.') + 1;
    if (p == 0)
        return ParseNumber(w);
    if (digits >= 0)
        return ParseNumber(std::string_view(w).substr(0, p + static_cast<std::size_t>(digits)));
    // The integer part without its last n digits, then scaled back.
    const long long n = -static_cast<long long>(digits);
    const long long count = static_cast<long long>(p) - n - 1;
    if (count <= 0)
        return 0;
    const std::string_view head = std::string_view(w).substr(0, static_cast<std::size_t>(count));
    if (head == "-")
        return 0;
    long double scale = 1.0L;
    for (long long i = 0; i < n; ++i)
        scale *= 10;
    return ParseNumber(head) * scale;
}

std::string NumToText(int minDecimals, int style, long double value) {
    const bool grouped = style != 2 && style != 3;
    std::string w = WorkingText(value, grouped);
    if (w == "0.0000000" && (style == 1 || style == 2))
        return std::string();
    // The exponent form and the texts for infinities have no decimals to drop.
    if (w.find_first_not_of("-0123456789,.") != std::string::npos)
        return w;
    // c - 1 characters are dropped from the right: the trailing zeros, and the point with them.
    const std::size_t zeros = w.size() - 1 - w.find_last_not_of('0');
    long long c = 1 + static_cast<long long>(zeros);
    if (zeros < w.size() && w[w.size() - zeros - 1] == '.')
        ++c;
    const long long keepAtLeast = 8LL - minDecimals;
    if (keepAtLeast < 8 && keepAtLeast < c)
        c = keepAtLeast;
    const long long keep = std::clamp<long long>(static_cast<long long>(w.size()) - c + 1, 0,
                                                 static_cast<long long>(w.size()));
    w.resize(static_cast<std::size_t>(keep));
    return w;
}

bool IsNumText(std::string& s) {
    std::string_view t = Trim(s, TrimRule::Controls);
    if (t.empty()) {
        s = "0";
        return true;
    }
    bool point = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (IsDigit(c))
            continue;
        if (c == '.') {
            if (point)
                return false;
            point = true;
            continue;
        }
        if ((c == '-' || c == '+') && i == 0)
            continue;
        return false;
    }
    return true;
}

long double TextToNum(std::string_view s) {
    const std::string_view t = Trim(s, TrimRule::Controls);
    if (t.empty())
        return 0;
    std::string copy(s);
    if (!IsNumText(copy))
        return 0;
    if (std::none_of(t.begin(), t.end(), IsDigit))
        throw std::invalid_argument("\"" + std::string(t) + "\"은(는) 올바른 숫자가 아닙니다");
    return ParseNumber(t);
}

bool InCharSet(std::string_view ch, std::string_view chars) {
    return FindAtBoundary(chars, ch, 0) != std::string_view::npos;
}

std::string VarToTrimStr(std::string_view v) { return std::string(Trim(v, TrimRule::Controls)); }
std::string VarToTrimStr(const std::string& v) { return VarToTrimStr(std::string_view(v)); }
std::string VarToTrimStr(const char* v) { return v ? VarToTrimStr(std::string_view(v)) : std::string(); }
std::string VarToTrimStr(const std::optional<std::string>& v) {
    return v ? VarToTrimStr(std::string_view(*v)) : std::string();
}

std::string RightAlignText(std::string_view v, int width) {
    std::string t = VarToTrimStr(v);
    if (static_cast<long long>(t.size()) < width)
        return std::string(static_cast<std::size_t>(width) - t.size(), ' ') + t;
    t.resize(static_cast<std::size_t>(std::max(width, 0)));
    return t;
}
std::string RightAlignText(const std::string& v, int width) { return RightAlignText(std::string_view(v), width); }
std::string RightAlignText(const char* v, int width) {
    return RightAlignText(v ? std::string_view(v) : std::string_view(), width);
}
std::string RightAlignText(const std::optional<std::string>& v, int width) {
    return RightAlignText(v ? std::string_view(*v) : std::string_view(), width);
}

std::string ReplaceAllText(std::string_view s, std::string_view oldText, std::string_view newText) {
    if (oldText == newText)
        return std::string(s);
    std::size_t pos = FindAtBoundary(s, oldText, 0);
    if (pos == std::string_view::npos)
        return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    while (pos != std::string_view::npos) {
        out.append(s.substr(start, pos - start));
        out.append(newText);
        start = pos + oldText.size();
        pos = FindAtBoundary(s, oldText, start);
    }
    out.append(s.substr(start));
    return out;
}

std::string RemoveSpaces(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ')
            out.push_back(c);
    return out;
}

std::string FormatThousands(long double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const FixedDigits f = RoundFixed(Expand(value), 0);
    if (f.integer == "0")
        return std::string();
    return (f.negative ? "-" : "") + GroupThousands(f.integer);
}

} // namespace zel
