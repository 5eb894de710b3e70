// Trimming texts by named rules. Every text of a bill or a project file is CP949 (or ASCII) bytes;
// each rule removes single-byte characters only, and no byte of a double-byte character is below
// 0x41, so trimming never cuts a Korean character in half.
//
// The rules differ on purpose, and each caller names the one it means:
// - Blanks: the blank (0x20) alone, the padding of xBase character fields, as the bill panel and
//   the reports trim codes, units and marks; the Trim, LTrim and AllTrim of an expression use it.
// - BlanksAndNuls: blanks and NUL bytes, the padding some xBase writers leave after a text.
// - Controls: every byte up to the blank (0x00-0x20), blanks and control characters: a value as
//   VarToTrimStr gives it, and paths and names the user or a file supplies.
// - Whitespace: blank, tab, line feed, vertical tab, form feed and carriage return, the blanks of
//   a text file written by hand (FindOption.INI).
#pragma once

#include <string_view>

namespace zel {

enum class TrimRule { Blanks, BlanksAndNuls, Controls, Whitespace };

// Whether the rule removes the byte c.
constexpr bool TrimmedBy(TrimRule rule, unsigned char c) {
    switch (rule) {
    case TrimRule::Blanks:
        return c == ' ';
    case TrimRule::BlanksAndNuls:
        return c == ' ' || c == '\0';
    case TrimRule::Controls:
        return c <= ' ';
    case TrimRule::Whitespace:
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return false;
}

// The text without the bytes the rule removes at its start.
constexpr std::string_view TrimLeft(std::string_view s, TrimRule rule) {
    std::size_t b = 0;
    while (b < s.size() && TrimmedBy(rule, static_cast<unsigned char>(s[b])))
        ++b;
    return s.substr(b);
}

// The text without the bytes the rule removes at its end.
constexpr std::string_view TrimRight(std::string_view s, TrimRule rule) {
    std::size_t e = s.size();
    while (e > 0 && TrimmedBy(rule, static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(0, e);
}

// The text without the bytes the rule removes at both ends. The result views s: keep what it views
// alive while it is used.
constexpr std::string_view Trim(std::string_view s, TrimRule rule) {
    return TrimLeft(TrimRight(s, rule), rule);
}

} // namespace zel
