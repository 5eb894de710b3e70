/*
 * Escapes field texts for tab-separated, CSV and JSON output, one field per call, and rewrites a
 * numeric field in JSON number syntax. The functions share no state. JsonNumber first trims blanks
 * and NUL bytes with Trim, then reads sign, digits, fraction and exponent in order, rejecting any
 * text left over.
 */
#include "base/record_formats.h"

#include "base/text_trim.h"

#include <cstdio>

namespace zel {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string TsvEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string CsvField(std::string_view text) {
    // A field with no comma, quote, carriage return or line feed passes unchanged; otherwise each
    // quote is doubled inside the outer quotes, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Bytes of 0x80 and above compare above 0x20 as unsigned, so UTF-8 sequences pass through
        // unescaped.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::optional<std::string> JsonNumber(std::string_view text) {
    std::string_view t = Trim(text, TrimRule::BlanksAndNuls);
    std::string out;
    std::size_t i = 0;
    // A plus sign is read but not written, since JSON allows no leading plus.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-') out += '-';
        ++i;
    }
    std::size_t start = i;
    while (i < t.size() && IsDigit(t[i]))
        ++i;
    std::string_view whole = t.substr(start, i - start);
    std::string_view fraction;
    if (i < t.size() && t[i] == '.') {
        start = ++i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        fraction = t.substr(start, i - start);
    }
    // Rejects "", "-" and ".", which have no digit on either side of the point.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // Keeps one zero: "007" gives "7" and "000" gives "0"; an empty whole part, as in "-.50", is
    // written "0", giving "-0.50".
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    out += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) out += "." + std::string(fraction);
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::string exponent = "e";
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) exponent += t[i++];
        start = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        // An exponent needs a digit: "1e" and "1e+" give nullopt.
        if (i == start) return std::nullopt;
        out += exponent + std::string(t.substr(start, i - start));
    }
    // Letters, a second point or anything else left over rejects the text.
    if (i != t.size()) return std::nullopt;
    return out;
}

} // namespace zel
