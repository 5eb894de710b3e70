// Fitting a one-line text into a box without ever drawing a glyph across the box's edge: a text
// that is too wide is first freed of its trailing blanks (they only keep it off the border), then
// condensed (drawn narrower, down to 60 % of its width), and only beyond that cut after a whole
// character, leading blanks (indentation) going before any letter. A number must never be cut (a
// cut amount reads as another amount): it is condensed as far as it takes instead.
//
// The rule is the same for the report pages, whose face has a fixed cell per character (a text's
// width is its CP949 byte count in cells), and for the bill grid, which measures with its font.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zel {

// The narrowest a text is drawn before it is cut.
inline constexpr double kMinTextScale = 0.6;

// Cells of a UTF-8 text in the report face: one for an ASCII character, two for any other
// character, as a CP949 double-byte character is two bytes wide. (The won sign the cover shows
// for the byte 0x5C is a full-width glyph of the face, two cells too.)
int TextCells(std::string_view utf8);

// The byte length of the first UTF-8 character of s (1 for a stray byte).
std::size_t Utf8CharLength(std::string_view s);

struct FittedText {
    std::string text; // the text to draw: the whole text, or a prefix ending on a whole character
    double scale = 1; // horizontal scale to draw it at (1 = natural width)
    bool cut = false; // characters (not only blanks) were dropped
};

// Fits text into width units, where width(t) gives the natural width of a text t. whole: never
// cut (numbers). The result drawn at its scale is never wider than the box (up to rounding).
FittedText FitText(std::string_view text, double width,
                   const std::function<double(std::string_view)>& widthOf, bool whole = false);

} // namespace zel
