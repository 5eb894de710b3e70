/*
 * Converts doubles to and from the project file's number text. GeneralFloatText takes the shortest
 * scientific digits from to_chars and splits them into a digit string and a decimal exponent. It
 * then lays them out in fixed or exponent form. ParseGeneralFloat checks the grammar by hand
 * before letting from_chars convert the text.
 */
#include "base/general_float.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace zel {

std::string GeneralFloatText(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0"; // minus zero too: a signed zero means nothing in an amount
    // Shortest round-trip digits: "d.ddde+XX".
    char buf[64];
    // Without a precision, scientific to_chars gives the shortest round-trip form of the
    // magnitude; for example, 1234.5 gives "1.2345e+03". The sign is added later.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    std::size_t e = s.find('e');
    std::string digits(1, s[0]);
    // The point is dropped from the digits: "1.2345e+03" gives "12345". For "5e+00", e is 1, so
    // only "5" is kept.
    if (e > 1)
        digits.append(s.substr(2, e - 2));
    int exponent = 0;
    // The '+' is skipped because from_chars for an int accepts '-' but not '+'.
    std::size_t expStart = e + 1 + (s[e + 1] == '+' ? 1 : 0);
    std::from_chars(s.data() + expStart, s.data() + s.size(), exponent);

    std::string out = value < 0 ? "-" : "";
    const int n = static_cast<int>(digits.size());
    // Exponent form: 1.5e21 gives "1.5E+21" and 1e-7 gives "1E-7".
    if (exponent < -6 || exponent >= 21) {
        out.push_back(digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        char expBuf[16];
        auto er = std::to_chars(expBuf, expBuf + sizeof expBuf, exponent < 0 ? -exponent : exponent);
        out += exponent < 0 ? "E-" : "E+";
        out.append(expBuf, er.ptr);
        return out;
    }
    const int point = exponent + 1; // digits before the decimal point
    // Worked cases for digits "12345": exponent 3 gives point 4 and "1234.5", and exponent -3
    // gives point -2 and "0.0012345". For 1234567, point equals n, so the text has no point.
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= n) {
        out += digits;
        out.append(static_cast<std::size_t>(point - n), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(point));
    }
    return out;
}

double ParseGeneralFloat(std::string_view text) {
    auto fail = [&]() -> double {
        throw std::invalid_argument("\"" + std::string(text) + "\"은(는) 올바른 숫자가 아닙니다");
    };
    std::size_t b = 0;
    std::size_t e = text.size();
    // Any byte up to ' ' counts as a blank, control characters included.
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    std::string_view t = text.substr(b, e - b);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // Check the grammar ourselves: from_chars would also take "inf", "nan" and hex forms.
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i, ++mantissaDigits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i, ++mantissaDigits;
    }
    // At least one digit is required: "." fails, while ".5" and "5." pass.
    if (mantissaDigits == 0)
        return fail();
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return fail();
    }
    if (i != t.size())
        return fail();
    double v = 0;
    // The sign was stripped earlier, so from_chars sees an unsigned text. Too large a value yields
    // result_out_of_range and fails here.
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
        return fail(); // beyond the range of a double
    return negative ? -v : v;
}

} // namespace zel
