// xBase expressions over the fields of one record, parsed once into a small tree and evaluated per
// record: index keys such as "F_PART + str(F_Seq,6)" and filters such as
// SubStr(F_REMK,12,1)="*" .and. F_PART="U1".
//
// Grammar (case-insensitive names and keywords):
//   expr    := or
//   or      := and { ".or." and }
//   and     := not { ".and." not }
//   not     := ".not." not | "!" not | compare
//   compare := sum [ ("=" | "==" | "<>" | "#" | "!=" | "<" | "<=" | ">" | ">=" | "$") sum ]
//   sum     := term { ("+" | "-") term }
//   term    := unary { ("*" | "/") unary }
//   unary   := ("-" | "+") unary | primary
//   primary := field | "text" | 'text' | [text] | number | .T. | .F. | .Y. | .N. | "(" expr ")" |
//              call
//   call    := SubStr(t, start [, len]) | Str(n [, width [, decimals]]) | Upper(t) | Trim(t) |
//              RTrim(t) | LTrim(t) | AllTrim(t) | Left(t, n) | Right(t, n) | Val(t) | Len(t)
// "+" joins texts or adds numbers, "-" on texts joins them moving the left side's trailing blanks
// to the end; "*" and "/" take numbers only. "=" between texts follows the exact-comparison
// setting at evaluation time (ExactCompare()); "==" always compares exactly; a $ b holds when the
// text a occurs in the text b. Texts compare byte by byte. Types are checked when parsing. Texts
// are CP949 bytes; positions and lengths count bytes (Len() too).
#pragma once

#include "data/dbf_error.h"
#include "data/dbf_header.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// How deep an expression may nest (parentheses, operators, function calls, each one level). Real
// keys and filters use a handful; the bound keeps parsing and evaluation off the end of the stack.
inline constexpr int kMaxExpressionDepth = 200;

class Expression {
public:
    enum class Type { Text, Number, Logical };
    struct Node;

    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // Parses text against the fields of a table. Throws ExpressionError saying (in Korean) what is
    // wrong and at which character, also when the expression nests deeper than kMaxExpressionDepth.
    static Expression Parse(std::string_view text, const std::vector<DbfField>& fields);

    bool Empty() const { return !root_; }
    Type ResultType() const;
    // Indices (0-based) of the fields the expression reads.
    const std::vector<int>& FieldsUsed() const { return fieldsUsed_; }
    bool Uses(int fieldIndex) const;

    // Evaluates on a record image (deleted flag at byte 0, fields at their offsets). Numeric
    // fields that do not hold a number read as 0 (tables are checked when opened).
    std::string EvalText(const char* record) const;
    double EvalNumber(const char* record) const;
    bool EvalLogical(const char* record) const;

    // The bytes of a field in a record.
    struct FieldSpan {
        int offset = 0;
        int width = 0;
    };
    // The field whose bytes begin every value of this text expression: a field alone, or a field
    // joined by "+" in front of anything (the key F_PART + str(F_SEQ,6)); nullopt otherwise.
    std::optional<FieldSpan> LeadingField() const;
    // The filter `field = "text"` or `SubStr(field, 1, n) = "text"` (a text field or its first n
    // bytes on the left, a literal on the right): the bytes compared and the literal; nullopt for
    // any other expression.
    struct FieldEqualsText {
        FieldSpan field;
        std::string text;
    };
    std::optional<FieldEqualsText> AsFieldEqualsText() const;

private:
    std::unique_ptr<Node> root_;
    std::vector<int> fieldsUsed_;
    // The expression is "=" between two texts that are each a field or a literal (the usual filter,
    // F_PART="U1"): evaluated without walking the tree.
    bool plainTextEquality_ = false;
};

} // namespace zel
