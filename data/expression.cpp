#include "data/expression.h"

#include "data/dbf_environment.h"
#include "data/dbf_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace zel {

namespace {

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

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

inline std::string_view TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ')
        --e;
    return s.substr(0, e);
}

} // namespace

struct Expression::Node {
    Op op;
    Type type;
    std::vector<std::unique_ptr<Node>> args;
    // leaves
    std::string text;
    double number = 0;
    bool logical = false;
    int fieldOffset = 0;
    int fieldWidth = 0;
    char fieldType = 'C';
};

namespace {

using Node = Expression::Node;
using Type = Expression::Type;

struct Token {
    enum Kind { End, Ident, String, Num, Dot, Sym } kind = End;
    std::string text; // identifier, string value, dotted word (upper case, without dots), symbol
    double number = 0;
    std::size_t pos = 0;
};

class Parser {
public:
    Parser(std::string_view src, const std::vector<DbfField>& fields, std::vector<int>& used)
        : src_(src), fields_(fields), used_(used) {
        Next();
    }

    std::unique_ptr<Node> ParseAll() {
        auto n = ParseOr();
        if (tok_.kind != Token::End) Fail("unexpected \"" + tok_.text + "\"");
        return n;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw ExpressionError(what + " at position " + std::to_string(tok_.pos + 1));
    }

    void Next() {
        while (i_ < src_.size() &&
               (src_[i_] == ' ' || src_[i_] == '\t' || src_[i_] == '\r' || src_[i_] == '\n'))
            ++i_;
        tok_ = Token();
        tok_.pos = i_;
        if (i_ >= src_.size()) return;
        char c = src_[i_];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            std::size_t b = i_;
            while (i_ < src_.size() &&
                   (std::isalnum(static_cast<unsigned char>(src_[i_])) || src_[i_] == '_'))
                ++i_;
            tok_.kind = Token::Ident;
            tok_.text = std::string(src_.substr(b, i_ - b));
            return;
        }
        if (c == '"' || c == '\'' || c == '[') {
            char close = c == '[' ? ']' : c;
            std::size_t e = src_.find(close, i_ + 1);
            if (e == std::string_view::npos) Fail("text without its closing quote");
            tok_.kind = Token::String;
            tok_.text = std::string(src_.substr(i_ + 1, e - i_ - 1));
            i_ = e + 1;
            return;
        }
        if ((c >= '0' && c <= '9') ||
            (c == '.' && i_ + 1 < src_.size() && src_[i_ + 1] >= '0' && src_[i_ + 1] <= '9')) {
            std::size_t b = i_;
            while (i_ < src_.size() && ((src_[i_] >= '0' && src_[i_] <= '9') || src_[i_] == '.'))
                ++i_;
            tok_.kind = Token::Num;
            tok_.text = std::string(src_.substr(b, i_ - b));
            if (!ParseFieldNumber(tok_.text, tok_.number)) Fail("bad number \"" + tok_.text + "\"");
            return;
        }
        if (c == '.') {
            std::size_t e = src_.find('.', i_ + 1);
            if (e != std::string_view::npos && e > i_ + 1) {
                std::string word(src_.substr(i_ + 1, e - i_ - 1));
                for (char& ch : word)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                if (word == "AND" || word == "OR" || word == "NOT" || word == "T" || word == "F" ||
                    word == "Y" || word == "N") {
                    tok_.kind = Token::Dot;
                    tok_.text = word;
                    i_ = e + 1;
                    return;
                }
            }
            Fail("unexpected \".\"");
        }
        static const char* const twoChar[] = {"==", "<>", "!=", "<=", ">="};
        for (const char* s : twoChar) {
            if (src_.substr(i_, 2) == s) {
                tok_.kind = Token::Sym;
                tok_.text = s;
                i_ += 2;
                return;
            }
        }
        if (std::strchr("+-*/(),=<>#!$", c)) {
            tok_.kind = Token::Sym;
            tok_.text = std::string(1, c);
            ++i_;
            return;
        }
        Fail(std::string("unexpected character \"") + c + "\"");
    }

    bool IsSym(const char* s) const { return tok_.kind == Token::Sym && tok_.text == s; }
    bool IsDot(const char* s) const { return tok_.kind == Token::Dot && tok_.text == s; }

    void Expect(const char* s) {
        if (!IsSym(s)) Fail(std::string("\"") + s + "\" expected");
        Next();
    }

    static std::unique_ptr<Node> Make(Op op, Type type) {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->type = type;
        return n;
    }

    static const char* TypeName(Type t) {
        return t == Type::Text ? "text" : t == Type::Number ? "number" : "logical value";
    }

    void Require(const Node& n, Type t, const char* where) const {
        if (n.type != t) Fail(std::string(where) + " needs a " + TypeName(t) + ", not a " + TypeName(n.type));
    }

    std::unique_ptr<Node> ParseOr() {
        auto left = ParseAnd();
        while (IsDot("OR")) {
            Next();
            auto right = ParseAnd();
            Require(*left, Type::Logical, ".OR.");
            Require(*right, Type::Logical, ".OR.");
            auto n = Make(Op::Or, Type::Logical);
            n->args.push_back(std::move(left));
            n->args.push_back(std::move(right));
            left = std::move(n);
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
            auto n = Make(Op::And, Type::Logical);
            n->args.push_back(std::move(left));
            n->args.push_back(std::move(right));
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> ParseNot() {
        if (IsDot("NOT") || IsSym("!")) {
            Next();
            auto arg = ParseNot();
            Require(*arg, Type::Logical, ".NOT.");
            auto n = Make(Op::Not, Type::Logical);
            n->args.push_back(std::move(arg));
            return n;
        }
        return ParseCompare();
    }

    std::unique_ptr<Node> ParseCompare() {
        auto left = ParseSum();
        static const struct {
            const char* sym;
            Op op;
        } ops[] = {{"=", Op::Eq}, {"==", Op::ExactEq}, {"<>", Op::Ne}, {"#", Op::Ne},  {"!=", Op::Ne},
                   {"<", Op::Lt}, {"<=", Op::Le},      {">", Op::Gt},  {">=", Op::Ge}, {"$", Op::Contains}};
        for (const auto& o : ops) {
            if (!IsSym(o.sym)) continue;
            Next();
            auto right = ParseSum();
            if (left->type != right->type)
                Fail(std::string("\"") + o.sym + "\" compares a " + TypeName(left->type) + " with a " +
                     TypeName(right->type));
            if (o.op == Op::Contains && left->type != Type::Text) Fail("\"$\" needs texts");
            if (left->type == Type::Logical && o.op != Op::Eq && o.op != Op::ExactEq && o.op != Op::Ne)
                Fail("logical values can only be compared for equality");
            auto n = Make(o.op, Type::Logical);
            n->args.push_back(std::move(left));
            n->args.push_back(std::move(right));
            return n;
        }
        return left;
    }

    std::unique_ptr<Node> ParseSum() {
        auto left = ParseTerm();
        while (IsSym("+") || IsSym("-")) {
            bool plus = IsSym("+");
            Next();
            auto right = ParseTerm();
            if (left->type != right->type || left->type == Type::Logical)
                Fail(std::string("\"") + (plus ? "+" : "-") + "\" joins two texts or adds two numbers");
            Op op =
                left->type == Type::Text ? (plus ? Op::Concat : Op::ConcatTrim) : (plus ? Op::Add : Op::Sub);
            auto n = Make(op, left->type);
            n->args.push_back(std::move(left));
            n->args.push_back(std::move(right));
            left = std::move(n);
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
            auto n = Make(op, Type::Number);
            n->args.push_back(std::move(left));
            n->args.push_back(std::move(right));
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> ParseUnary() {
        if (IsSym("-")) {
            Next();
            auto arg = ParseUnary();
            Require(*arg, Type::Number, "\"-\"");
            auto n = Make(Op::Neg, Type::Number);
            n->args.push_back(std::move(arg));
            return n;
        }
        if (IsSym("+")) {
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
            if (tok_.text == "T" || tok_.text == "F" || tok_.text == "Y" || tok_.text == "N") {
                auto n = Make(Op::Logical, Type::Logical);
                n->logical = tok_.text == "T" || tok_.text == "Y";
                Next();
                return n;
            }
            Fail("unexpected \"." + tok_.text + ".\"");
        }
        case Token::Sym:
            if (IsSym("(")) {
                Next();
                auto n = ParseOr();
                Expect(")");
                return n;
            }
            Fail("unexpected \"" + tok_.text + "\"");
        case Token::Ident: {
            std::string name = tok_.text;
            Next();
            if (IsSym("(")) return ParseCall(name);
            return MakeField(name);
        }
        case Token::End:
            break;
        }
        Fail("expression ends too early");
    }

    std::unique_ptr<Node> MakeField(const std::string& name) {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const DbfField& f = fields_[i];
            if (!EqualNoCase(f.name, name)) continue;
            Type t = (f.type == 'N' || f.type == 'F') ? Type::Number
                     : f.type == 'L'                  ? Type::Logical
                                                      : Type::Text;
            auto n = Make(Op::Field, t);
            n->fieldOffset = f.offset;
            n->fieldWidth = f.width;
            n->fieldType = f.type;
            if (std::find(used_.begin(), used_.end(), static_cast<int>(i)) == used_.end())
                used_.push_back(static_cast<int>(i));
            return n;
        }
        Fail("unknown field " + name);
    }

    std::unique_ptr<Node> ParseCall(const std::string& name) {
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
            if (!EqualNoCase(name, f.name)) continue;
            auto n = Make(f.op, f.result);
            Next(); // "("
            if (!IsSym(")")) {
                for (;;) {
                    n->args.push_back(ParseOr());
                    if (!IsSym(",")) break;
                    Next();
                }
            }
            Expect(")");
            int count = static_cast<int>(n->args.size());
            if (count < f.minArgs || count > f.maxArgs)
                Fail(name + "() takes " + std::to_string(f.minArgs) +
                     (f.minArgs == f.maxArgs ? "" : " to " + std::to_string(f.maxArgs)) + " arguments");
            for (int i = 0; i < count; ++i)
                Require(*n->args[static_cast<std::size_t>(i)], f.argTypes[i], (name + "()").c_str());
            return n;
        }
        Fail("unknown function " + name + "()");
    }

    std::string_view src_;
    std::size_t i_ = 0;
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
    if (n.op == Op::Field) return {rec + n.fieldOffset, static_cast<std::size_t>(n.fieldWidth)};
    if (n.op == Op::Text) return n.text;
    TextInto(n, rec, buffer);
    return buffer;
}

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
        std::string left = Text(*n.args[0], rec);
        std::string_view kept = TrimRight(left);
        out.append(kept);
        TextInto(*n.args[1], rec, out);
        out.append(left.size() - kept.size(), ' ');
        return;
    }
    case Op::SubStr: {
        std::string s = Text(*n.args[0], rec);
        double start = std::floor(Number(*n.args[1], rec));
        if (start < 1) start = 1;
        if (start > static_cast<double>(s.size())) return;
        std::size_t from = static_cast<std::size_t>(start) - 1;
        std::size_t len = s.size() - from;
        if (n.args.size() > 2) {
            double l = std::floor(Number(*n.args[2], rec));
            if (l <= 0) return;
            if (l < static_cast<double>(len)) len = static_cast<std::size_t>(l);
        }
        out.append(s, from, len);
        return;
    }
    case Op::Str: {
        double v = Number(*n.args[0], rec);
        int width = n.args.size() > 1 ? static_cast<int>(Number(*n.args[1], rec)) : 10;
        int decimals = n.args.size() > 2 ? static_cast<int>(Number(*n.args[2], rec)) : 0;
        // As XbaseStr, written straight onto the text (index keys take one on every record).
        width = std::clamp(width, 1, 255);
        char text[255];
        if (FormatFieldNumberInto(v, width, std::clamp(decimals, 0, 18), text))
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
            if (c >= 0x81 && c <= 0xFE)
                ++i;
            else if (c >= 'a' && c <= 'z')
                s[i] = static_cast<char>(c - 32);
        }
        out += s;
        return;
    }
    case Op::RTrim:
        out += TrimRight(Text(*n.args[0], rec));
        return;
    case Op::LTrim:
    case Op::AllTrim: {
        std::string s = Text(*n.args[0], rec);
        std::size_t b = s.find_first_not_of(' ');
        std::string_view v = b == std::string::npos ? std::string_view() : std::string_view(s).substr(b);
        out += n.op == Op::AllTrim ? TrimRight(v) : v;
        return;
    }
    case Op::Left:
    case Op::Right: {
        std::string s = Text(*n.args[0], rec);
        double c = std::floor(Number(*n.args[1], rec));
        std::size_t count = c <= 0 ? 0 : std::min(s.size(), static_cast<std::size_t>(c));
        out += n.op == Op::Left ? s.substr(0, count) : s.substr(s.size() - count);
        return;
    }
    default:
        return; // not a text node: parsing checked the types
    }
}

double FieldNumber(const Node& n, const char* rec) {
    double v = 0;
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
        std::string s = Text(*n.args[0], rec);
        std::size_t b = s.find_first_not_of(' ');
        if (b == std::string::npos) return 0;
        std::size_t e = b;
        if (e < s.size() && (s[e] == '-' || s[e] == '+')) ++e;
        while (e < s.size() && ((s[e] >= '0' && s[e] <= '9') || s[e] == '.'))
            ++e;
        double v = 0;
        return ParseFieldNumber(std::string_view(s).substr(b, e - b), v) ? v : 0;
    }
    case Op::Len:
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
    if (exact) return SameText(TrimRight(a), TrimRight(b));
    if (b.empty()) return true;
    if (a.size() >= b.size()) return a.substr(0, b.size()) == b;
    // The left side is shorter: it matches when the rest of the right side is blank.
    return b.substr(0, a.size()) == a && TrimRight(b.substr(a.size())).empty();
}

int TextCompare(std::string_view a, std::string_view b, bool exact) {
    if (exact) {
        a = TrimRight(a);
        b = TrimRight(b);
    } else if (a.size() > b.size()) {
        a = a.substr(0, b.size());
    }
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool Compare(const Node& n, const char* rec) {
    const Node& l = *n.args[0];
    const Node& r = *n.args[1];
    bool exact = ExactCompare();
    if (l.type == Type::Text) {
        std::string left, right;
        const std::string_view a = TextView(l, rec, left);
        const std::string_view b = TextView(r, rec, right);
        switch (n.op) {
        case Op::Eq:
            return TextEquals(a, b, exact);
        case Op::ExactEq:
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
    bool a = Logical(l, rec), b = Logical(r, rec);
    return n.op == Op::Ne ? a != b : a == b;
}

bool Logical(const Node& n, const char* rec) {
    switch (n.op) {
    case Op::Field: {
        char c = rec[n.fieldOffset];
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
        return Compare(n, rec);
    }
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::Parse(std::string_view text, const std::vector<DbfField>& fields) {
    Expression e;
    Parser p(text, fields, e.fieldsUsed_);
    e.root_ = p.ParseAll();
    auto plainText = [](const Node& n) {
        return n.type == Type::Text && (n.op == Op::Field || n.op == Op::Text);
    };
    e.plainTextEquality_ = e.root_ && e.root_->op == Op::Eq && e.root_->args.size() == 2 &&
                           plainText(*e.root_->args[0]) && plainText(*e.root_->args[1]);
    return e;
}

Expression::Type Expression::ResultType() const {
    return root_ ? root_->type : Type::Logical;
}

bool Expression::Uses(int fieldIndex) const {
    return std::find(fieldsUsed_.begin(), fieldsUsed_.end(), fieldIndex) != fieldsUsed_.end();
}

std::string Expression::EvalText(const char* record) const {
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
