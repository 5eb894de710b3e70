/*
 * Parses xBase-style expressions over a table's fields into a typed tree, then evaluates that tree
 * against raw record bytes. Parser reads tokens on demand and descends by precedence: .OR., .AND.,
 * negation, one comparison, + and -, * and /, unary sign, then primaries. It checks operand types
 * as it joins nodes, so evaluation never meets a mistyped node, and it records which fields the
 * text names. Field leaves keep the field's offset, width and type, so any record passed to
 * evaluation must have the layout the expression was parsed against. Text, Number and Logical
 * recurse over the tree, and the public Expression methods choose among them by the root's type.
 */
#include "data/expression.h"

#include "base/ascii_case.h"
#include "base/text_trim.h"
#include "data/dbf_environment.h"
#include "data/dbf_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace zel {

namespace {

// The operation of each node: leaves take their value from the node itself or from the record, all
// others from their args in order.
enum class Op {
    Field,
    Text,
    Number,
    Logical, // leaves
    Concat,
    ConcatTrim,
    Add,
    Sub,
    Mul,
    Div,
    Neg, // arithmetic and joining
    Eq,
    ExactEq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Contains, // comparisons
    And,
    Or,
    Not, // logic
    SubStr,
    Str,
    Upper,
    RTrim,
    LTrim,
    AllTrim,
    Left,
    Right,
    Val,
    Len, // functions
};

// A character of a message: control bytes shown by their code.
std::string Printable(char c) {
    // Bytes 0x20 to 0x7E print as themselves; any other byte, each byte of a multibyte character
    // included, shows as 0x and two hex digits, so a tab shows as 0x09.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string(1, c);
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[u >> 4] + digits[u & 0xF];
}

// A number of an expression used as a width, a position or a count: cut toward zero, with NaN
// taken as 0 and anything outside [lo, hi] as the nearer bound, so the conversion never leaves the
// integer's range (str(F_SEQ, 8/0) divides by zero, Left(F_DES, 1e30) asks for too much).
long long WholeWithin(double v, long long lo, long long hi) {
    if (std::isnan(v)) v = 0;
    // The bounds are tested on the double before any cast, because converting a double outside
    // long long's range is undefined. For example v=3.7 in [0,10] gives 3, v=-2.5 with lo=0
    // returns 0 at this test, v=1e30 gives hi, and NaN becomes 0, which with lo=1 returns 1.
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return std::clamp(static_cast<long long>(v), lo, hi);
}

} // namespace

// One node of a parsed tree, owned by its parent through args, so the root owns the whole tree and
// freeing it is recursive. type is fixed at parse time and tells which evaluator may read the
// node; text, number and logical hold literal values, and the field members copy the DbfField's
// offset, width and type.
struct Expression::Node {
    Op op;
    Type type;
    std::vector<std::unique_ptr<Node>> args;
    // leaves
    std::string text;
    double number = 0;
    bool logical = false;
    // Join and Adopt raise this above the tallest child and refuse a tree taller than
    // kMaxExpressionDepth.
    int height = 1; // levels of the tree from this node down
    int fieldOffset = 0;
    int fieldWidth = 0;
    char fieldType = 'C';
};

namespace {

using Node = Expression::Node;
using Type = Expression::Type;

// pos is the 0-based byte offset where the token starts, kept for error messages.
struct Token {
    enum Kind { End, Ident, String, Num, Dot, Sym } kind = End;
    std::string text; // identifier, string value, dotted word (upper case, without dots), symbol
    double number = 0;
    std::size_t pos = 0;
};

// Keeps one token of lookahead in tok_: the constructor reads the first token and each Next()
// replaces it. Each parsing function starts with tok_ at its first token and leaves tok_ at the
// first token it did not consume. used_ is the caller's vector, appended to as field names
// resolve.
class Parser {
public:
    Parser(std::string_view src, const std::vector<DbfField>& fields, std::vector<int>& used)
        : src_(src), fields_(fields), used_(used) {
        Next();
    }

    // Anything left after a complete expression is refused, so "A = B C" or a stray ")" fails here
    // instead of being ignored.
    std::unique_ptr<Node> ParseAll() {
        auto n = ParseOr();
        if (tok_.kind != Token::End) Fail("\"" + tok_.text + "\"이(가) 올 자리가 아닙니다");
        return n;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { FailAt(tok_.pos, what); }
    // The message gives the 0-based pos as 1-based. Each failure throws, and the unique_ptrs then
    // free any partly built tree.
    [[noreturn]] static void FailAt(std::size_t pos, const std::string& what) {
        throw ExpressionError("식의 " + std::to_string(pos + 1) + "번째 글자: " + what);
    }

    // Parsing descends once per parenthesis, operator and call, and evaluating and freeing the tree
    // do the same per level: a bound on both keeps a crafted expression (thousands of parentheses,
    // a filter typed or passed on the command line) from running the stack out.
    struct Depth {
        Parser& p;
        // Each Depth counts one level for as long as it lives; the destructor gives the level back
        // both on a normal return and when Fail throws.
        explicit Depth(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxExpressionDepth)
                p.Fail("식이 너무 깊게 중첩되어 있습니다(괄호, 연산, 함수가 " +
                       std::to_string(kMaxExpressionDepth) + "단계를 넘습니다)");
        }
        ~Depth() { --p.depth_; }
    };

    // Joins two operands under an operator, keeping the tree within the depth bound.
    std::unique_ptr<Node> Join(Op op, Type type, std::unique_ptr<Node> left, std::unique_ptr<Node> right) {
        // The loops in ParseOr, ParseSum and the like build left-deep trees without recursing, so
        // "A+A+A+..." stays shallow on the parser's stack yet grows the tree one level per
        // operator. The height check catches this, because evaluating and freeing recurse once per
        // level.
        auto n = Make(op, type);
        n->height = 1 + std::max(left->height, right->height);
        if (n->height > kMaxExpressionDepth)
            Fail("식이 너무 깊게 중첩되어 있습니다(연산이 " + std::to_string(kMaxExpressionDepth) +
                 "단계를 넘습니다)");
        n->args.push_back(std::move(left));
        n->args.push_back(std::move(right));
        return n;
    }

    // One operand under a unary operator or a call's arguments: the node is one level above them.
    void Adopt(Node& n, std::unique_ptr<Node> arg) {
        // max keeps a taller earlier argument: a call whose first argument has height 3 and second
        // height 1 gets height 4.
        n.height = std::max(n.height, 1 + arg->height);
        if (n.height > kMaxExpressionDepth)
            Fail("식이 너무 깊게 중첩되어 있습니다(연산이 " + std::to_string(kMaxExpressionDepth) +
                 "단계를 넘습니다)");
        n.args.push_back(std::move(arg));
    }

    void Next() {
        // Skips spaces, tabs and line breaks, so tok_.pos points at the token itself, or at the
        // end of the text for End.
        while (i_ < src_.size() &&
               (src_[i_] == ' ' || src_[i_] == '\t' || src_[i_] == '\r' || src_[i_] == '\n'))
            ++i_;
        tok_ = Token();
        tok_.pos = i_;
        if (i_ >= src_.size()) return;
        char c = src_[i_];
        // An identifier starts with an ASCII letter or underscore. Whether it names a field or a
        // function is decided later by whether "(" follows it.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            std::size_t b = i_;
            while (i_ < src_.size() &&
                   (std::isalnum(static_cast<unsigned char>(src_[i_])) || src_[i_] == '_'))
                ++i_;
            tok_.kind = Token::Ident;
            tok_.text = std::string(src_.substr(b, i_ - b));
            return;
        }
        // A string ends at the first matching delimiter and has no escapes: "it's" is one string
        // because only " closes it, and [a'b"c] can hold both quote marks.
        if (c == '"' || c == '\'' || c == '[') {
            char close = c == '[' ? ']' : c;
            std::size_t e = src_.find(close, i_ + 1);
            if (e == std::string_view::npos) Fail("문자값을 닫는 따옴표가 없습니다");
            tok_.kind = Token::String;
            tok_.text = std::string(src_.substr(i_ + 1, e - i_ - 1));
            i_ = e + 1;
            return;
        }
        // A dot starts a number only when a digit follows it, so .5 is a number while .T. goes on
        // to the dotted words. The scan takes every digit and dot, and ParseFieldNumber decides
        // whether the run is a number.
        if ((c >= '0' && c <= '9') ||
            (c == '.' && i_ + 1 < src_.size() && src_[i_ + 1] >= '0' && src_[i_ + 1] <= '9')) {
            std::size_t b = i_;
            while (i_ < src_.size() && ((src_[i_] >= '0' && src_[i_] <= '9') || src_[i_] == '.'))
                ++i_;
            tok_.kind = Token::Num;
            tok_.text = std::string(src_.substr(b, i_ - b));
            if (!ParseFieldNumber(tok_.text, tok_.number))
                Fail("\"" + tok_.text + "\"은(는) 올바른 숫자가 아닙니다");
            return;
        }
        if (c == '.') {
            std::size_t e = src_.find('.', i_ + 1);
            // Dotted words match without regard to case, so .and. and .AND. give the same token;
            // .X. or a lone dot fails.
            if (e != std::string_view::npos && e > i_ + 1) {
                const std::string word = AsciiUpper(std::string(src_.substr(i_ + 1, e - i_ - 1)));
                if (word == "AND" || word == "OR" || word == "NOT" || word == "T" || word == "F" ||
                    word == "Y" || word == "N") {
                    tok_.kind = Token::Dot;
                    tok_.text = word;
                    i_ = e + 1;
                    return;
                }
            }
            Fail("\".\"이(가) 올 자리가 아닙니다");
        }
        // Two-character symbols are tried first so that "<=" is not read as "<" then "=", and "!="
        // is not read as negation.
        static const char* const twoChar[] = {"==", "<>", "!=", "<=", ">="};
        for (const char* s : twoChar) {
            if (src_.substr(i_, 2) == s) {
                tok_.kind = Token::Sym;
                tok_.text = s;
                i_ += 2;
                return;
            }
        }
        // "#" is one more spelling of not-equal, and "$" is the containment test.
        if (std::strchr("+-*/(),=<>#!$", c)) {
            tok_.kind = Token::Sym;
            tok_.text = std::string(1, c);
            ++i_;
            return;
        }
        Fail(std::string("\"") + Printable(c) + "\"은(는) 식에 쓸 수 없는 글자입니다");
    }

    bool IsSym(const char* s) const { return tok_.kind == Token::Sym && tok_.text == s; }
    bool IsDot(const char* s) const { return tok_.kind == Token::Dot && tok_.text == s; }

    void Expect(const char* s) {
        if (!IsSym(s)) Fail(std::string("\"") + s + "\"이(가) 있어야 합니다");
        Next();
    }

    static std::unique_ptr<Node> Make(Op op, Type type) {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->type = type;
        return n;
    }

    static const char* TypeName(Type t) {
        return t == Type::Text ? "문자값" : t == Type::Number ? "숫자" : "참/거짓";
    }

    // The type checks run after both operands are parsed, so the reported position is that of the
    // token after them.
    void Require(const Node& n, Type t, const char* where) const {
        if (n.type != t)
            Fail(std::string(where) + "에는 " + TypeName(n.type) + "이(가) 아니라 " + TypeName(t) +
                 "이(가) 와야 합니다");
    }

    // Only this level takes a Depth for binary operators, and parentheses and call arguments come
    // back in here, so each nesting costs one level.
    std::unique_ptr<Node> ParseOr() {
        Depth depth(*this);
        auto left = ParseAnd();
        // .OR. binds loosest and groups to the left: A .OR. B .OR. C becomes (A .OR. B) .OR. C.
        while (IsDot("OR")) {
            Next();
            auto right = ParseAnd();
            Require(*left, Type::Logical, ".OR.");
            Require(*right, Type::Logical, ".OR.");
            left = Join(Op::Or, Type::Logical, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> ParseAnd() {
        auto left = ParseNot();
        while (IsDot("AND")) {
            Next();
            auto right = ParseNot();
            Require(*left, Type::Logical, ".AND.");
            Require(*right, Type::Logical, ".AND.");
            left = Join(Op::And, Type::Logical, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> ParseNot() {
        // "!" and .NOT. bind tighter than .AND. but looser than comparisons, so !A = B negates the
        // whole comparison. Each negation recurses and takes its own Depth.
        if (IsDot("NOT") || IsSym("!")) {
            Depth depth(*this);
            Next();
            auto arg = ParseNot();
            Require(*arg, Type::Logical, ".NOT.");
            auto n = Make(Op::Not, Type::Logical);
            Adopt(*n, std::move(arg));
            return n;
        }
        return ParseCompare();
    }

    std::unique_ptr<Node> ParseCompare() {
        // At most one comparison is taken: a second one, as in A < B < C, is left unconsumed and
        // ParseAll refuses it.
        auto left = ParseSum();
        static const struct {
            const char* sym;
            Op op;
        } ops[] = {{"=", Op::Eq}, {"==", Op::ExactEq}, {"<>", Op::Ne}, {"#", Op::Ne},  {"!=", Op::Ne},
                   {"<", Op::Lt}, {"<=", Op::Le},      {">", Op::Gt},  {">=", Op::Ge}, {"$", Op::Contains}};
        // The tokenizer already yields "==", "<=" and "!=" as whole tokens, so matching this table
        // by exact text does not depend on its order.
        for (const auto& o : ops) {
            if (!IsSym(o.sym)) continue;
            Next();
            auto right = ParseSum();
            // Both sides must have the same type; "$" also needs texts, and logical values allow
            // only equal and not-equal.
            if (left->type != right->type)
                Fail(std::string("\"") + o.sym + "\"은(는) " + TypeName(left->type) + "과(와) " +
                     TypeName(right->type) + "을(를) 비교할 수 없습니다");
            if (o.op == Op::Contains && left->type != Type::Text) Fail("\"$\"에는 문자값이 와야 합니다");
            if (left->type == Type::Logical && o.op != Op::Eq && o.op != Op::ExactEq && o.op != Op::Ne)
                Fail("참/거짓은 같은지 다른지만 비교할 수 있습니다");
            return Join(o.op, Type::Logical, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> ParseSum() {
        auto left = ParseTerm();
        while (IsSym("+") || IsSym("-")) {
            bool plus = IsSym("+");
            Next();
            auto right = ParseTerm();
            // "+" and "-" apply to two numbers or two texts, never to logical values. For texts
            // "+" joins them as they are, and "-" becomes ConcatTrim.
            if (left->type != right->type || left->type == Type::Logical)
                Fail(std::string("\"") + (plus ? "+" : "-") +
                     "\"은(는) 문자값 둘을 잇거나 숫자 둘을 계산합니다");
            Op op =
                left->type == Type::Text ? (plus ? Op::Concat : Op::ConcatTrim) : (plus ? Op::Add : Op::Sub);
            const Type type = left->type;
            left = Join(op, type, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> ParseTerm() {
        auto left = ParseUnary();
        while (IsSym("*") || IsSym("/")) {
            Op op = IsSym("*") ? Op::Mul : Op::Div;
            Next();
            auto right = ParseUnary();
            Require(*left, Type::Number, op == Op::Mul ? "\"*\"" : "\"/\"");
            Require(*right, Type::Number, op == Op::Mul ? "\"*\"" : "\"/\"");
            left = Join(op, Type::Number, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> ParseUnary() {
        // Each unary minus recurses and takes a Depth. Unary plus only checks the type and returns
        // the operand itself, adding no node.
        if (IsSym("-")) {
            Depth depth(*this);
            Next();
            auto arg = ParseUnary();
            Require(*arg, Type::Number, "\"-\"");
            auto n = Make(Op::Neg, Type::Number);
            Adopt(*n, std::move(arg));
            return n;
        }
        if (IsSym("+")) {
            Depth depth(*this);
            Next();
            auto arg = ParseUnary();
            Require(*arg, Type::Number, "\"+\"");
            return arg;
        }
        return ParsePrimary();
    }

    std::unique_ptr<Node> ParsePrimary() {
        switch (tok_.kind) {
        case Token::String: {
            auto n = Make(Op::Text, Type::Text);
            n->text = tok_.text;
            Next();
            return n;
        }
        case Token::Num: {
            auto n = Make(Op::Number, Type::Number);
            n->number = tok_.number;
            Next();
            return n;
        }
        case Token::Dot: {
            // .Y. and .N. are further spellings of true and false.
            if (tok_.text == "T" || tok_.text == "F" || tok_.text == "Y" || tok_.text == "N") {
                auto n = Make(Op::Logical, Type::Logical);
                n->logical = tok_.text == "T" || tok_.text == "Y";
                Next();
                return n;
            }
            Fail("\"." + tok_.text + ".\"이(가) 올 자리가 아닙니다");
        }
        case Token::Sym:
            // A parenthesised expression returns the inner node itself, so the parentheses leave
            // nothing in the tree.
            if (IsSym("(")) {
                Next();
                auto n = ParseOr();
                Expect(")");
                return n;
            }
            // Fail never returns, so no case falls through into the next.
            Fail("\"" + tok_.text + "\"이(가) 올 자리가 아닙니다");
        case Token::Ident: {
            std::string name = tok_.text;
            // The position is taken before Next() so that an unknown field or function is reported
            // where its name starts.
            const std::size_t at = tok_.pos;
            Next();
            if (IsSym("(")) return ParseCall(name, at);
            return MakeField(name, at);
        }
        case Token::End:
            break;
        }
        Fail("식이 도중에 끝납니다");
    }

    std::unique_ptr<Node> MakeField(const std::string& name, std::size_t at) {
        // Names match without regard to ASCII case, and the first match wins. N and F fields
        // become numbers, L fields logical values, and any other type is text read as raw bytes.
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const DbfField& f = fields_[i];
            if (!EqualIgnoringAsciiCase(f.name, name)) continue;
            Type t = (f.type == 'N' || f.type == 'F') ? Type::Number
                     : f.type == 'L'                  ? Type::Logical
                                                      : Type::Text;
            auto n = Make(Op::Field, t);
            n->fieldOffset = f.offset;
            n->fieldWidth = f.width;
            n->fieldType = f.type;
            // Each field index enters used_ only once, however often the expression names it.
            if (std::find(used_.begin(), used_.end(), static_cast<int>(i)) == used_.end())
                used_.push_back(static_cast<int>(i));
            return n;
        }
        FailAt(at, "필드 " + name + "이(가) 테이블에 없습니다");
    }

    std::unique_ptr<Node> ParseCall(const std::string& name, std::size_t at) {
        // TRIM and RTRIM share one operation. argTypes gives the type for each argument position,
        // and entries beyond the counted arguments are never read.
        static const struct {
            const char* name;
            Op op;
            Type result;
            int minArgs, maxArgs;
            Type argTypes[3];
        } funcs[] = {
            {"SUBSTR", Op::SubStr, Type::Text, 2, 3, {Type::Text, Type::Number, Type::Number}},
            {"STR", Op::Str, Type::Text, 1, 3, {Type::Number, Type::Number, Type::Number}},
            {"UPPER", Op::Upper, Type::Text, 1, 1, {Type::Text}},
            {"TRIM", Op::RTrim, Type::Text, 1, 1, {Type::Text}},
            {"RTRIM", Op::RTrim, Type::Text, 1, 1, {Type::Text}},
            {"LTRIM", Op::LTrim, Type::Text, 1, 1, {Type::Text}},
            {"ALLTRIM", Op::AllTrim, Type::Text, 1, 1, {Type::Text}},
            {"LEFT", Op::Left, Type::Text, 2, 2, {Type::Text, Type::Number}},
            {"RIGHT", Op::Right, Type::Text, 2, 2, {Type::Text, Type::Number}},
            {"VAL", Op::Val, Type::Number, 1, 1, {Type::Text}},
            {"LEN", Op::Len, Type::Number, 1, 1, {Type::Text}},
        };
        for (const auto& f : funcs) {
            if (!EqualIgnoringAsciiCase(name, f.name)) continue;
            auto n = Make(f.op, f.result);
            // Consumes the "(" that ParsePrimary saw. An empty list, as in LEN(), leaves args
            // empty and then fails the count check.
            Next(); // "("
            if (!IsSym(")")) {
                for (;;) {
                    // A fourth argument is refused before it is parsed; no function takes more
                    // than three.
                    if (n->args.size() == 3) Fail(name + "()의 인수가 너무 많습니다");
                    // Each argument is a full expression parsed through ParseOr, so it counts
                    // against the depth bound.
                    Adopt(*n, ParseOr());
                    if (!IsSym(",")) break;
                    Next();
                }
            }
            Expect(")");
            int count = static_cast<int>(n->args.size());
            // For example LEFT(x) has 1 argument against 2..2 and fails, naming the exact count;
            // STR accepts 1 to 3.
            if (count < f.minArgs || count > f.maxArgs)
                Fail(name + "()의 인수는 " + std::to_string(f.minArgs) +
                     (f.minArgs == f.maxArgs ? "" : "~" + std::to_string(f.maxArgs)) + "개입니다");
            for (int i = 0; i < count; ++i)
                Require(*n->args[static_cast<std::size_t>(i)], f.argTypes[i], (name + "()").c_str());
            return n;
        }
        FailAt(at, name + "()은(는) 모르는 함수입니다");
    }

    std::string_view src_;
    std::size_t i_ = 0;
    int depth_ = 0;
    Token tok_;
    const std::vector<DbfField>& fields_;
    std::vector<int>& used_;
};

// --- evaluation ------------------------------------------------------------------------------

double Number(const Node& n, const char* rec);
bool Logical(const Node& n, const char* rec);
void TextInto(const Node& n, const char* rec, std::string& out);

std::string Text(const Node& n, const char* rec) {
    std::string s;
    TextInto(n, rec, s);
    return s;
}

// A field or a literal is read where it stands (a filter compares one on every row); any other
// text is built in buffer.
std::string_view TextView(const Node& n, const char* rec, std::string& buffer) {
    // The view points into rec, into the node, or into buffer, so it is valid only while those
    // live.
    if (n.op == Op::Field) return {rec + n.fieldOffset, static_cast<std::size_t>(n.fieldWidth)};
    if (n.op == Op::Text) return n.text;
    TextInto(n, rec, buffer);
    return buffer;
}

// Appends rather than returns, so nested joins build a single string. Types were checked at parse,
// so the default case leaves out untouched.
void TextInto(const Node& n, const char* rec, std::string& out) {
    switch (n.op) {
    case Op::Field:
        out.append(rec + n.fieldOffset, static_cast<std::size_t>(n.fieldWidth));
        return;
    case Op::Text:
        out += n.text;
        return;
    case Op::Concat:
        TextInto(*n.args[0], rec, out);
        TextInto(*n.args[1], rec, out);
        return;
    case Op::ConcatTrim: {
        // Text "-" text: the left side's trailing blanks are moved after the right side, so the
        // total length stays the same. For example "AB  " - "CD" gives "ABCD  ".
        std::string left = Text(*n.args[0], rec);
        std::string_view kept = TrimRight(left, TrimRule::Blanks);
        out.append(kept);
        TextInto(*n.args[1], rec, out);
        out.append(left.size() - kept.size(), ' ');
        return;
    }
    case Op::SubStr: {
        std::string s = Text(*n.args[0], rec);
        const auto size = static_cast<long long>(s.size());
        // The start is 1-based and clamped to 1..size+1. With s="HELLO", start 0 acts as 1, start
        // 2 with length 3 gives "ELL", and start 7 becomes 6 and yields "". The length is then
        // clamped to what remains.
        const long long start = WholeWithin(std::floor(Number(*n.args[1], rec)), 1, size + 1);
        if (start > size) return;
        const auto from = static_cast<std::size_t>(start - 1);
        std::size_t len = s.size() - from;
        if (n.args.size() > 2)
            len = static_cast<std::size_t>(
                WholeWithin(std::floor(Number(*n.args[2], rec)), 0, static_cast<long long>(len)));
        out.append(s, from, len);
        return;
    }
    case Op::Str: {
        double v = Number(*n.args[0], rec);
        // Width defaults to 10 and is clamped to 1..255, the size of text below; decimals default
        // to 0 and are clamped to 0..18.
        const int width =
            n.args.size() > 1 ? static_cast<int>(WholeWithin(Number(*n.args[1], rec), 1, 255)) : 10;
        const int decimals =
            n.args.size() > 2 ? static_cast<int>(WholeWithin(Number(*n.args[2], rec), 0, 18)) : 0;
        // As XbaseStr, written straight onto the text (index keys take one on every record).
        char text[255];
        // When FormatFieldNumberInto reports failure the result is width asterisks, so either way
        // exactly width bytes are appended.
        if (FormatFieldNumberInto(v, width, decimals, text))
            out.append(text, static_cast<std::size_t>(width));
        else
            out.append(static_cast<std::size_t>(width), '*');
        return;
    }
    case Op::Upper: {
        std::string s = Text(*n.args[0], rec);
        // Only single-byte letters: the second byte of a double-byte character may look like one.
        for (std::size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            // A byte in 0x81..0xFE is taken as a lead byte, and the byte after it is passed over
            // untouched.
            if (c >= 0x81 && c <= 0xFE)
                ++i;
            else
                s[i] = AsciiUpper(s[i]);
        }
        out += s;
        return;
    }
    case Op::RTrim:
        out += TrimRight(Text(*n.args[0], rec), TrimRule::Blanks);
        return;
    case Op::LTrim:
        out += TrimLeft(Text(*n.args[0], rec), TrimRule::Blanks);
        return;
    case Op::AllTrim:
        out += Trim(Text(*n.args[0], rec), TrimRule::Blanks);
        return;
    case Op::Left:
    case Op::Right: {
        std::string s = Text(*n.args[0], rec);
        // The count is clamped to 0..size: LEFT("ABC", 5) gives "ABC", and RIGHT("ABC", -1) gives
        // "".
        const auto count = static_cast<std::size_t>(
            WholeWithin(std::floor(Number(*n.args[1], rec)), 0, static_cast<long long>(s.size())));
        out += n.op == Op::Left ? s.substr(0, count) : s.substr(s.size() - count);
        return;
    }
    default:
        return; // not a text node: parsing checked the types
    }
}

double FieldNumber(const Node& n, const char* rec) {
    double v = 0;
    // Field bytes that ParseFieldNumber does not accept read as 0 instead of raising, so one bad
    // record cannot stop a filter or a key.
    if (!ParseFieldNumber(std::string_view(rec + n.fieldOffset, static_cast<std::size_t>(n.fieldWidth)), v))
        return 0;
    return v;
}

double Number(const Node& n, const char* rec) {
    switch (n.op) {
    case Op::Field:
        return FieldNumber(n, rec);
    case Op::Number:
        return n.number;
    case Op::Add:
        return Number(*n.args[0], rec) + Number(*n.args[1], rec);
    case Op::Sub:
        return Number(*n.args[0], rec) - Number(*n.args[1], rec);
    case Op::Mul:
        return Number(*n.args[0], rec) * Number(*n.args[1], rec);
    case Op::Div:
        return Number(*n.args[0], rec) / Number(*n.args[1], rec);
    case Op::Neg:
        return -Number(*n.args[0], rec);
    case Op::Val: {
        // VAL reads the number at the start of the text and ignores what follows.
        const std::string s = Text(*n.args[0], rec);
        const std::string_view t = TrimLeft(s, TrimRule::Blanks);
        if (t.empty()) return 0;
        // One optional sign, then a run of digits and dots: "  -12.5KG" reads "-12.5". When
        // ParseFieldNumber refuses the run, for example an empty run from text that starts with a
        // letter, the result is 0.
        std::size_t e = 0;
        if (t[e] == '-' || t[e] == '+') ++e;
        while (e < t.size() && ((t[e] >= '0' && t[e] <= '9') || t[e] == '.'))
            ++e;
        double v = 0;
        return ParseFieldNumber(t.substr(0, e), v) ? v : 0;
    }
    case Op::Len:
        // LEN counts bytes, trailing blanks included, so a field gives its width and a double-byte
        // character counts 2.
        return static_cast<double>(Text(*n.args[0], rec).size());
    default:
        return 0;
    }
}

// "=" between texts: exactly after ignoring trailing blanks, or the xBase prefix rule.
// Byte by byte: the texts a filter compares on every row are a few bytes long, shorter than a
// library call costs.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool TextEquals(std::string_view a, std::string_view b, bool exact) {
    // With exact on, trailing blanks on both sides are ignored and the rest must match byte for
    // byte, so "AB " equals "AB".
    if (exact) return SameText(TrimRight(a, TrimRule::Blanks), TrimRight(b, TrimRule::Blanks));
    // Otherwise b must be a prefix of a: an empty right side matches anything, and "ABC" = "AB" is
    // true while "AB" = "ABC" is false unless the rest of b is blank.
    if (b.empty()) return true;
    if (a.size() >= b.size()) return a.substr(0, b.size()) == b;
    // The left side is shorter: it matches when the rest of the right side is blank.
    return b.substr(0, a.size()) == a && TrimRight(b.substr(a.size()), TrimRule::Blanks).empty();
}

int TextCompare(std::string_view a, std::string_view b, bool exact) {
    if (exact) {
        a = TrimRight(a, TrimRule::Blanks);
        b = TrimRight(b, TrimRule::Blanks);
    } else if (a.size() > b.size()) {
        // Without exact only a is cut to b's length, so "ABCD" compares equal to "ABC" (making <=
        // and >= true), while "AB" stays below "ABC".
        a = a.substr(0, b.size());
    }
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool Compare(const Node& n, const char* rec) {
    const Node& l = *n.args[0];
    const Node& r = *n.args[1];
    // The exact setting is asked for on every evaluation, not stored in the tree.
    bool exact = ExactCompare();
    if (l.type == Type::Text) {
        // Two separate buffers, because both sides may be built text and each view must keep its
        // own storage.
        std::string left, right;
        const std::string_view a = TextView(l, rec, left);
        const std::string_view b = TextView(r, rec, right);
        switch (n.op) {
        case Op::Eq:
            return TextEquals(a, b, exact);
        case Op::ExactEq:
            // "==" compares bytes, trailing blanks included, whatever the exact setting.
            return a == b;
        case Op::Ne:
            return !TextEquals(a, b, exact);
        case Op::Lt:
            return TextCompare(a, b, exact) < 0;
        case Op::Le:
            return TextCompare(a, b, exact) <= 0;
        case Op::Gt:
            return TextCompare(a, b, exact) > 0;
        case Op::Ge:
            return TextCompare(a, b, exact) >= 0;
        case Op::Contains:
            // "a $ b" is true when a occurs inside b; an empty a is found in any b.
            return b.find(a) != std::string::npos;
        default:
            return false;
        }
    }
    if (l.type == Type::Number) {
        double a = Number(l, rec), b = Number(r, rec);
        switch (n.op) {
        case Op::Eq:
        case Op::ExactEq:
            // For numbers "=" and "==" are the same plain double equality.
            return a == b;
        case Op::Ne:
            return a != b;
        case Op::Lt:
            return a < b;
        case Op::Le:
            return a <= b;
        case Op::Gt:
            return a > b;
        case Op::Ge:
            return a >= b;
        default:
            return false;
        }
    }
    // Only logical operands reach here, and parsing let them use only "=", "==" and the not-equal
    // spellings.
    bool a = Logical(l, rec), b = Logical(r, rec);
    return n.op == Op::Ne ? a != b : a == b;
}

bool Logical(const Node& n, const char* rec) {
    switch (n.op) {
    case Op::Field: {
        char c = rec[n.fieldOffset];
        // T, t, Y and y count as true; any other byte, a blank included, counts as false.
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case Op::Logical:
        return n.logical;
    case Op::And:
        return Logical(*n.args[0], rec) && Logical(*n.args[1], rec);
    case Op::Or:
        return Logical(*n.args[0], rec) || Logical(*n.args[1], rec);
    case Op::Not:
        return !Logical(*n.args[0], rec);
    default:
        // Every comparison node is typed Logical, so it reaches Compare through this default.
        return Compare(n, rec);
    }
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

// Throws ExpressionError at the first error. On success, fieldsUsed_ lists each named field's
// index once, in order of first appearance.
Expression Expression::Parse(std::string_view text, const std::vector<DbfField>& fields) {
    Expression e;
    Parser p(text, fields, e.fieldsUsed_);
    e.root_ = p.ParseAll();
    auto plainText = [](const Node& n) {
        return n.type == Type::Text && (n.op == Op::Field || n.op == Op::Text);
    };
    // Marks a root "=" between two text fields or literals. EvalLogical then compares such a root
    // straight from the record without building a string, and one shared buffer is enough there
    // because TextView never writes to it for these operands.
    e.plainTextEquality_ = e.root_ && e.root_->op == Op::Eq && e.root_->args.size() == 2 &&
                           plainText(*e.root_->args[0]) && plainText(*e.root_->args[1]);
    return e;
}

Expression::Type Expression::ResultType() const {
    // An empty Expression reports Logical, and EvalLogical gives false for it.
    return root_ ? root_->type : Type::Logical;
}

std::optional<Expression::FieldSpan> Expression::LeadingField() const {
    if (!root_ || root_->type != Type::Text) return std::nullopt;
    const Node* n = root_.get();
    // Follows only the left side of "+" joins: F_A + F_B + "X" leans left and finds F_A, while a
    // function or ConcatTrim at the front gives no field.
    while (n->op == Op::Concat)
        n = n->args[0].get();
    if (n->op != Op::Field) return std::nullopt;
    return FieldSpan{n->fieldOffset, n->fieldWidth};
}

std::optional<Expression::FieldEqualsText> Expression::AsFieldEqualsText() const {
    // Only "=" with a literal on the right is recognised; "==" and other shapes give nullopt.
    if (!root_ || root_->op != Op::Eq || root_->args.size() != 2) return std::nullopt;
    const Node* l = root_->args[0].get();
    const Node& r = *root_->args[1];
    if (r.op != Op::Text) return std::nullopt;
    int width = 0;
    // The start must be the literal 1 and the length a literal whose floor lies in 1..width. For a
    // 10-byte field SubStr(F, 1, 4.9) gives a 4-byte span, while a length of 0 or 11 gives no
    // match.
    if (l->op == Op::SubStr && l->args.size() == 3 && l->args[1]->op == Op::Number &&
        l->args[1]->number == 1 && l->args[2]->op == Op::Number) {
        // SubStr(field, 1, n): the first n bytes of the field (SubStr(F_PART,1,1)="T")
        const double n = std::floor(l->args[2]->number);
        l = l->args[0].get();
        if (l->op != Op::Field || !(n >= 1 && n <= l->fieldWidth)) return std::nullopt;
        width = static_cast<int>(n);
    } else {
        width = l->fieldWidth;
    }
    // A field of numeric or logical type, or any other left side, is refused here.
    if (l->op != Op::Field || l->type != Type::Text) return std::nullopt;
    return FieldEqualsText{{l->fieldOffset, width}, r.text};
}

bool Expression::Uses(int fieldIndex) const {
    return std::find(fieldsUsed_.begin(), fieldsUsed_.end(), fieldIndex) != fieldsUsed_.end();
}

std::string Expression::EvalText(const char* record) const {
    // Each Eval method returns a neutral value ("", 0 or false) for an empty expression or a
    // result of another type, so callers must choose the one that matches ResultType.
    if (!root_ || root_->type != Type::Text) return {};
    return Text(*root_, record);
}

double Expression::EvalNumber(const char* record) const {
    if (!root_ || root_->type != Type::Number) return 0;
    return Number(*root_, record);
}

bool Expression::EvalLogical(const char* record) const {
    if (!root_ || root_->type != Type::Logical) return false;
    if (plainTextEquality_) {
        std::string unused;
        return TextEquals(TextView(*root_->args[0], record, unused),
                          TextView(*root_->args[1], record, unused), ExactCompare());
    }
    return Logical(*root_, record);
}

} // namespace zel
