// The rules of the numeric edit box, without any widget: how its text reads as a number, how a
// value is written into it, and what each typed character does to it. Every number field of a
// dialog (prices, amounts, page numbers, copies, margins) keeps its text a plausible number within
// its range this way.
//
// The box's text is UTF-16 (as the widget holds it) so that positions and selections are the
// widget's own. "." is always the decimal point and "," the thousands separator, whatever the
// locale says, as in every number text of the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zel {

struct NumberEditSettings {
    bool isComa = true; // thousands separators when a value is written
    int digits = 0;     // decimals allowed and shown, 0..18
    double min = 0;
    double max = 999999999999.0;
};

inline constexpr int kNumberEditMaxDigits = 18;

// The number a text reads as: digits, "-" and "." are collected, "," and blanks skipped; any other
// character, or collected characters that do not form a number ("-", ".", "-.", "1.2.3", "5-"),
// give 0. Not clamped.
double ParseNumberEditText(std::u16string_view text);

// The text of a value: with isComa fixed notation with "," between groups of three and exactly
// `digits` decimals (rounded half away from zero); without, the shortest plain text that reads back
// to the same value (no exponent, so the box can read it again). Never "-0".
std::string FormatNumberEditValue(double value, bool isComa, int digits);

enum class NumberKeyAction {
    Pass,        // a control character (Backspace, Ctrl+V ...): the box handles it as usual
    NextControl, // Enter: the focus moves to the next control; the key is swallowed
    Refuse,      // swallowed; nothing changes
    Insert,      // the box inserts the character in place of the selection
    Replace,     // swallowed; the text and the selection become those of the result
};

struct NumberKeyResult {
    NumberKeyAction action = NumberKeyAction::Refuse;
    std::u16string text; // the text after the key
    int selStart = 0;    // the selection after the key (the cursor when selLength is 0)
    int selLength = 0;
    bool showError = false; // the key crossed Min or Max: show the error message of the box
    bool beep = false;      // the key was refused for its value: the box beeps (when it shows no message)
};

// What typing `key` does to a box holding `text` with the selection [selStart, selStart+selLength).
// The checks run in a fixed order and the first that refuses the key ends them; a key typed over
// a selection is judged on the text that would result.
//
// A key that would take the number beyond a bound on the side away from zero (a thirteenth digit
// of a money field, the same digit of a negative amount) is refused and the text stays as it was:
// a bid price is never changed to the largest amount behind the user's back. A key that leaves a
// number below a positive Min (the first digit of a count that starts at 10) gives Min, selected,
// so the next key replaces it.
NumberKeyResult FilterNumberKey(std::u16string_view text, int selStart, int selLength, char32_t key,
                                const NumberEditSettings& settings);

// Whether a change of the text that did not come from a typed key (paste, drop, middle-click) may
// stand: removing characters always may; any other result must be a number text the keys could
// have produced (digits, "," groups, one "." with at most `digits` decimals, a leading "-" only
// when negative values are allowed) within Min..Max.
bool NumberEditAccepts(std::u16string_view before, std::u16string_view after, const NumberEditSettings& settings);

// A text pasted into the box as it stands after a paste, with the place of the cursor.
struct PastedNumber {
    std::u16string text;
    int cursor = 0;
};

// What stands after a paste or drop changed the text from `before` to `after`, the inserted run
// ending at position `insertedEnd` of `after` (where the cursor stands after it; what follows it
// is the old text). A number copied
// from a spreadsheet cell or a web page carries blanks, a tab or a line end around it and often a
// won sign in front ("1234\n", " 1,234 ", "₩1,234", "1234\t"): from the inserted run, blanks
// (also the no-break and ideographic ones), tabs and line ends are dropped, and then a won sign
// (U+20A9 "₩", U+FFE6 "￦" or "\", which Korean fonts draw as a won sign) in front of it or behind its
// "-". The result must then pass NumberEditAccepts; nothing when it does not.
std::optional<PastedNumber> PasteIntoNumberEdit(std::u16string_view before, std::u16string_view after,
                                                int insertedEnd, const NumberEditSettings& settings);

} // namespace zel
