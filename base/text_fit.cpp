#include "base/text_fit.h"

#include "base/text_trim.h"

#include <algorithm>
#include <vector>

namespace zel {

std::size_t Utf8CharLength(std::string_view s) {
    if (s.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    std::size_t n = 1;
    if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else if (c >= 0xE0)
        n = c <= 0xEF ? 3 : 1;
    else if (c >= 0xC2)
        n = 2;
    if (n > s.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

int TextCells(std::string_view utf8) {
    int cells = 0;
    while (!utf8.empty()) {
        const std::size_t n = Utf8CharLength(utf8);
        cells += n == 1 && static_cast<unsigned char>(utf8[0]) < 0x80 ? 1 : 2;
        utf8.remove_prefix(n);
    }
    return cells;
}

FittedText FitText(std::string_view text, double width,
                   const std::function<double(std::string_view)>& widthOf, bool whole) {
    // Widths are sums of a few hundred advances: a hair of slack absorbs their rounding.
    const double room = width + 1e-9 * std::max(1.0, std::abs(width));
    if (widthOf(text) <= room) return {std::string(text), 1, false};
    std::string_view t = TrimRight(text, TrimRule::Blanks);
    const double natural = widthOf(t);
    if (natural <= room) return {std::string(t), 1, false};
    if (width <= 0) return {std::string(), 1, !t.empty()};
    if (whole || natural * kMinTextScale <= room) return {std::string(t), width / natural, false};

    // Indentation gives way before any letter.
    while (!t.empty() && t.front() == ' ' && widthOf(t) * kMinTextScale > room)
        t.remove_prefix(1);
    bool cut = false;
    if (widthOf(t) * kMinTextScale > room) {
        // The longest prefix ending on a whole character that fits at the narrowest scale.
        std::vector<std::size_t> ends; // byte lengths of the prefixes, shortest first
        for (std::size_t i = 0; i < t.size();) {
            i += Utf8CharLength(t.substr(i));
            ends.push_back(i);
        }
        std::size_t lo = 0, hi = ends.size(); // prefixes [0, lo) fit; [hi, size) do not
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (widthOf(TrimRight(t.substr(0, ends[mid]), TrimRule::Blanks)) * kMinTextScale <= room)
                lo = mid + 1;
            else
                hi = mid;
        }
        t = lo == 0 ? std::string_view() : TrimRight(t.substr(0, ends[lo - 1]), TrimRule::Blanks);
        cut = true;
    }
    const double w = widthOf(t);
    return {std::string(t), w > 0 ? std::min(1.0, width / w) : 1.0, cut};
}

} // namespace zel
