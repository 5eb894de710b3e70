#include "base/number_filter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zel {

namespace {

constexpr char16_t kPoint = u'.';

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Adds one unit in the last place of a string of decimal digits; true when it carried out of the
// first digit ("999" -> "000").
bool IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

std::string GroupThousands(const std::string& intDigits) {
    std::string out;
    out.reserve(intDigits.size() + intDigits.size() / 3);
    for (std::size_t i = 0; i < intDigits.size(); ++i) {
        if (i > 0 && (intDigits.size() - i) % 3 == 0)
            out += ',';
        out += intDigits[i];
    }
    return out;
}

// Fixed notation with "," groups and exactly `digits` decimals. The value's shortest decimal text
// (the digits that read back to the same double) is rounded, not its binary expansion, so 0.1 with
// 18 decimals shows zeros and not the double's noise.
std::string FormatGrouped(double value, int digits) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::size_t e = sci.find('e');
    std::string mantissa;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.')
            mantissa += sci[i];
    int exponent = std::stoi(sci.substr(e + 1));

    // value = 0.mantissa x 10^(exponent + 1): split into integer and fraction digits.
    int intCount = exponent + 1;
    std::string intPart, fracPart;
    if (intCount <= 0) {
        intPart = "0";
        fracPart = std::string(static_cast<std::size_t>(-intCount), '0') + mantissa;
    } else if (intCount >= static_cast<int>(mantissa.size())) {
        intPart = mantissa + std::string(static_cast<std::size_t>(intCount) - mantissa.size(), '0');
    } else {
        intPart = mantissa.substr(0, static_cast<std::size_t>(intCount));
        fracPart = mantissa.substr(static_cast<std::size_t>(intCount));
    }

    const auto wanted = static_cast<std::size_t>(digits);
    if (fracPart.size() > wanted) {
        bool roundUp = fracPart[wanted] >= '5'; // exact decimal digits: "5..." is half or more
        fracPart.resize(wanted);
        if (roundUp) {
            std::string all = intPart + fracPart;
            if (IncrementDigits(all))
                all.insert(all.begin(), '1');
            intPart = all.substr(0, all.size() - wanted);
            fracPart = all.substr(all.size() - wanted);
        }
    }
    fracPart.resize(wanted, '0');

    bool isZero = std::all_of(intPart.begin(), intPart.end(), [](char c) { return c == '0'; }) &&
                  std::all_of(fracPart.begin(), fracPart.end(), [](char c) { return c == '0'; });
    std::string out;
    if (value < 0 && !isZero)
        out += '-';
    out += GroupThousands(intPart);
    if (wanted > 0) {
        out += '.';
        out += fracPart;
    }
    return out;
}

// A number text the keys could have produced: digits with "," anywhere among them, one "." with
// at most `digits` characters after it, and "-" only in front when negative values are allowed.
bool IsWellFormedEntry(std::u16string_view text, const NumberEditSettings& s) {
    std::size_t points = 0, minus = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (IsDigit(c) || c == u',')
            continue;
        if (c == kPoint) {
            ++points;
            continue;
        }
        if (c == u'-' && i == 0) {
            ++minus;
            continue;
        }
        return false;
    }
    if (minus > 0 && s.min >= 0)
        return false;
    if (points > 1 || (points == 1 && s.digits == 0))
        return false;
    if (points == 1 && text.size() - text.find(kPoint) - 1 > static_cast<std::size_t>(s.digits))
        return false;
    return true;
}

} // namespace

double ParseNumberEditText(std::u16string_view text) {
    std::string collected;
    for (char16_t c : text) {
        if (IsDigit(c) || c == u'-' || c == kPoint)
            collected += static_cast<char>(c);
        else if (c == u',' || c == u' ')
            continue;
        else
            return 0;
    }
    // An optional leading "-", digits, at most one point, and at least one digit.
    std::size_t i = collected.empty() || collected[0] != '-' ? 0 : 1;
    std::size_t digitCount = 0, points = 0;
    for (std::size_t j = i; j < collected.size(); ++j) {
        if (collected[j] == '.')
            ++points;
        else if (collected[j] == '-')
            return 0;
        else
            ++digitCount;
    }
    if (digitCount == 0 || points > 1)
        return 0;

    double value = 0;
    const char* first = collected.data();
    const char* last = first + collected.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Too large for a double reads as beyond any bound; too small as 0.
        std::size_t point = collected.find('.');
        std::string_view intDigits(collected.data() + i, (point == std::string::npos ? collected.size() : point) - i);
        bool large = intDigits.find_first_not_of('0') != std::string_view::npos;
        if (!large)
            return 0;
        return collected[0] == '-' ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc() || ptr != last)
        return 0;
    return value;
}

std::string FormatNumberEditValue(double value, bool isComa, int digits) {
    if (std::isnan(value))
        value = 0;
    if (value == 0)
        value = 0; // no "-0"
    if (std::isinf(value))
        value = value < 0 ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    digits = std::clamp(digits, 0, kNumberEditMaxDigits);
    if (isComa)
        return FormatGrouped(value, digits);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

NumberKeyResult FilterNumberKey(std::u16string_view text, int selStart, int selLength, char32_t key,
                                const NumberEditSettings& s) {
    const int size = static_cast<int>(text.size());
    selStart = std::clamp(selStart, 0, size);
    selLength = std::clamp(selLength, 0, size - selStart);

    NumberKeyResult r;
    r.text = std::u16string(text);
    r.selStart = selStart;
    r.selLength = selLength;
    auto refuse = [&r] {
        r.action = NumberKeyAction::Refuse;
        return r;
    };

    if (key == U'\r') {
        r.action = NumberKeyAction::NextControl;
        return r;
    }
    if (key < 32) {
        r.action = NumberKeyAction::Pass;
        return r;
    }

    std::u16string_view before = text.substr(0, static_cast<std::size_t>(selStart));
    std::u16string_view after = text.substr(static_cast<std::size_t>(selStart + selLength));
    std::u16string without = std::u16string(before) + std::u16string(after);

    if (!IsDigit(key) && key != kPoint && key != U'-')
        return refuse();
    if (key == kPoint && (without.find(kPoint) != std::u16string::npos || s.digits == 0))
        return refuse();
    if (key == U'-' && (without.find(u'-') != std::u16string::npos || s.min >= 0))
        return refuse();

    std::u16string typed = std::u16string(before) + static_cast<char16_t>(key) + std::u16string(after);
    std::size_t point = typed.find(kPoint);
    if (point != std::u16string::npos && typed.size() - point - 1 > static_cast<std::size_t>(s.digits))
        return refuse();
    if (key == U'-' && !before.empty())
        return refuse();

    // A lone "-" or "." becomes a number at once, with the digit the next key replaces selected.
    if (typed == u"-") {
        r.action = NumberKeyAction::Replace;
        r.text = u"-0";
        r.selStart = 1;
        r.selLength = 1;
        return r;
    }
    if (typed == u".") {
        r.action = NumberKeyAction::Replace;
        r.text = u"0.0";
        r.selStart = 2;
        r.selLength = 1;
        return r;
    }

    double value = ParseNumberEditText(typed);
    // Beyond the bound away from zero (one digit too many): refused, the text kept.
    if ((value > s.max && s.max >= 0) || (value < s.min && s.min <= 0)) {
        r.action = NumberKeyAction::Refuse;
        r.showError = true;
        r.beep = true;
        return r;
    }
    if (value < s.min || value > s.max) {
        r.action = NumberKeyAction::Replace;
        r.text = Widen(FormatNumberEditValue(value < s.min ? s.min : s.max, s.isComa, s.digits));
        r.selStart = 0;
        r.selLength = static_cast<int>(r.text.size());
        r.showError = true;
        return r;
    }

    r.action = NumberKeyAction::Insert;
    r.text = typed;
    r.selStart = selStart + 1;
    r.selLength = 0;
    return r;
}

bool NumberEditAccepts(std::u16string_view before, std::u16string_view after, const NumberEditSettings& s) {
    if (after == before)
        return true;
    if (after.size() < before.size()) {
        // One run of characters removed (Backspace, Delete, cut): the common head and tail cover it.
        std::size_t head = 0;
        while (head < after.size() && after[head] == before[head])
            ++head;
        std::size_t tail = 0;
        while (tail < after.size() - head && after[after.size() - 1 - tail] == before[before.size() - 1 - tail])
            ++tail;
        if (head + tail == after.size())
            return true;
    }
    if (!IsWellFormedEntry(after, s))
        return false;
    double value = ParseNumberEditText(after);
    return value >= s.min && value <= s.max;
}

namespace {

bool IsPastedBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u00A0' ||
           c == u'\u3000' || c == u'\u2007' || c == u'\u202F';
}

bool IsWonSign(char16_t c) { return c == u'\u20A9' || c == u'\uFFE6' || c == u'\\'; }

// The inserted run without its blanks and the won sign in front of it (or behind its "-").
std::u16string CleanPastedRun(std::u16string_view run) {
    std::u16string out;
    for (char16_t c : run)
        if (!IsPastedBlank(c))
            out += c;
    const std::size_t at = !out.empty() && out[0] == u'-' ? 1 : 0;
    if (out.size() > at && IsWonSign(out[at]))
        out.erase(at, 1);
    return out;
}

} // namespace

std::optional<PastedNumber> PasteIntoNumberEdit(std::u16string_view before, std::u16string_view after,
                                                int insertedEnd, const NumberEditSettings& s) {
    if (NumberEditAccepts(before, after, s))
        return PastedNumber{std::u16string(after), std::clamp(insertedEnd, 0, static_cast<int>(after.size()))};
    // The run that replaced part of the old text: it ends where the cursor stands, and begins
    // after the old text's head that the new text still holds.
    const std::size_t end = std::min(static_cast<std::size_t>(std::max(insertedEnd, 0)), after.size());
    const std::size_t tail = std::min(after.size() - end, before.size());
    std::size_t head = 0;
    while (head < end && head + tail < before.size() && before[head] == after[head])
        ++head;
    const std::size_t runEnd = after.size() - tail;
    const std::u16string cleaned = CleanPastedRun(after.substr(head, runEnd - head));
    std::u16string text = std::u16string(after.substr(0, head)) + cleaned + std::u16string(after.substr(runEnd));
    if (!NumberEditAccepts(before, text, s))
        return std::nullopt;
    return PastedNumber{std::move(text), static_cast<int>(head + cleaned.size())};
}

} // namespace zel
