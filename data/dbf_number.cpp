#include "data/dbf_number.h"

#include <charconv>
#include <cmath>

namespace zel {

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
    if (digits == 0)
        return false;
    if (i < t.size()) {
        if (t[i] != 'e' && t[i] != 'E')
            return false;
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++expDigits;
        if (expDigits == 0 || i != t.size())
            return false;
    }
    double v = 0;
    auto r = std::from_chars(t.data() + start, t.data() + t.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        return false;
    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
        return false;
    value = negative ? -v : v;
    return true;
}

namespace {

// Adds one to the last digit of a string of decimal digits, carrying to the left (may grow).
void IncrementDigits(std::string& d) {
    for (std::size_t i = d.size(); i-- > 0;) {
        if (d[i] != '9') {
            ++d[i];
            return;
        }
        d[i] = '0';
    }
    d.insert(d.begin(), '1');
}

// Sign-less text of |value| rounded half away from zero at decimals; sets negative.
bool RoundedText(double value, int decimals, std::string& text, bool& negative) {
    if (!std::isfinite(value))
        return false;
    if (decimals < 0)
        decimals = 0;
    negative = std::signbit(value);
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    if (r.ec != std::errc())
        return false;
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    std::size_t dot = s.find('.');
    std::string intPart(s.substr(0, dot));
    std::string frac = dot == std::string_view::npos ? std::string() : std::string(s.substr(dot + 1));
    std::string digits = intPart + frac.substr(0, std::min<std::size_t>(frac.size(), decimals));
    digits.append(static_cast<std::size_t>(decimals) - (digits.size() - intPart.size()), '0');
    if (frac.size() > static_cast<std::size_t>(decimals) && frac[decimals] >= '5')
        IncrementDigits(digits);
    std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
    std::string ip = digits.substr(0, intLen);
    std::size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
    text = ip;
    if (decimals > 0)
        text += "." + digits.substr(intLen);
    if (digits.find_first_not_of('0') == std::string::npos)
        negative = false; // no "-0.00"
    return true;
}

} // namespace

bool FormatFieldNumber(double value, int width, int decimals, std::string& out) {
    std::string text;
    bool negative = false;
    if (!RoundedText(value, decimals, text, negative))
        return false;
    if (negative)
        text.insert(text.begin(), '-');
    if (width < 0 || text.size() > static_cast<std::size_t>(width))
        return false;
    out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
    out += text;
    return true;
}

std::string XbaseStr(double value, int width, int decimals) {
    std::string out;
    if (width < 1)
        width = 1;
    if (!FormatFieldNumber(value, width, decimals, out))
        out.assign(static_cast<std::size_t>(width), '*');
    return out;
}

} // namespace zel
