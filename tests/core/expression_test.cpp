// The expression grammar on one record: the key, the view filters, the exact-comparison rule and
// the functions, and the errors of expressions that do not parse or have the wrong type.
#include "data/dbf_environment.h"
#include "data/expression.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

std::vector<DbfField> Fields() {
    return {{"F_SEQ", 'N', 1, 6, 0},
            {"F_PART", 'C', 7, 2, 0},
            {"F_REMK", 'C', 9, 12, 0},
            {"F_QQTY", 'N', 21, 8, 3},
            {"F_OK", 'L', 29, 1, 0}};
}

//                      flag seq     part remk          qqty      ok
const std::string kRecord = std::string(" ") + "    42" + "U1" + "ab  \xB0\xA1     *" + "  -1.500" + "T";

TEST(Expression, TextResults) {
    const struct {
        const char* expr;
        const char* result;
    } cases[] = {
        {"F_PART + str(F_Seq,6)", "U1    42"},
        {"f_part+STR(f_seq, 3)", "U1 42"},
        {"str(F_QQTY)", "        -2"}, // no decimals: rounded half away from zero
        {"str(F_QQTY, 8, 2)", "   -1.50"},
        {"str(F_SEQ * 100000, 6)", "******"}, // does not fit: the xBase asterisks
        {"SubStr(F_REMK,12,1)", "*"},
        {"SubStr(F_REMK,5,2)", "\xB0\xA1"},
        {"SubStr(F_REMK,13,1)", ""},
        {"SubStr(F_REMK,11)", " *"},
        {"Upper(F_REMK)", "AB  \xB0\xA1     *"},
        {"Trim(F_PART + \"  \") + 'x'", "U1x"},
        {"AllTrim(\"  a b  \")", "a b"},
        {"Left(F_REMK, 2) + Right(F_REMK, 1)", "ab*"},
        {"\"ab  \" - \"cd\"", "abcd  "},
        {"[br]", "br"},
    };
    for (const auto& c : cases) {
        Expression e = Expression::Parse(c.expr, Fields());
        ASSERT_EQ(e.ResultType(), Expression::Type::Text) << c.expr;
        EXPECT_EQ(e.EvalText(kRecord.data()), c.result) << c.expr;
    }
}

TEST(Expression, LogicalResultsUnderBothComparisonRules) {
    const struct {
        const char* expr;
        bool exact, nonExact;
    } cases[] = {
        {"F_PART=\"U1\"", true, true},
        {"F_PART=\"U\"", false, true},    // the prefix rule only without exactness
        {"F_PART=\"U1   \"", true, true}, // trailing blanks ignored
        {"\"U\"=F_PART", false, false},   // the right side's length decides
        {"F_PART=\"\"", false, true},
        {"F_PART==\"U\"", false, false},
        {"F_PART<>\"U\"", true, false},
        {"SubStr(F_REMK,12,1)=\"*\" .and. F_PART=\"U1\"", true, true},
        {"SubStr(F_REMK,12,1)=\"*\" .AND. .NOT. F_PART=\"U1\"", false, false},
        {"F_PART=\"U2\" .or. (F_SEQ > 40 .and. F_QQTY < 0)", true, true},
        {"F_OK .and. \"b\" $ F_REMK", true, true},
        {"Val(\" 12abc\") = 12 .and. Len(F_REMK) = 12", true, true},
        {"F_SEQ = 42.0 .and. !(F_SEQ # 42)", true, true},
        {".T. = .t. .and. .F. <> .T.", true, true},
    };
    for (const auto& c : cases) {
        Expression e = Expression::Parse(c.expr, Fields());
        ASSERT_EQ(e.ResultType(), Expression::Type::Logical) << c.expr;
        SetExact(true);
        EXPECT_EQ(e.EvalLogical(kRecord.data()), c.exact) << c.expr;
        SetExact(false);
        EXPECT_EQ(e.EvalLogical(kRecord.data()), c.nonExact) << c.expr << " (not exact)";
    }
    SetExact(true);
}

TEST(Expression, ErrorsSayWhatIsWrong) {
    const struct {
        const char* expr;
        const char* says;
    } cases[] = {
        {"F_NONE = \"x\"", "unknown field F_NONE"},
        {"Foo(F_PART)", "unknown function Foo()"},
        {"F_PART + 1", "joins two texts or adds two numbers"},
        {"str(F_PART, 6)", "needs a number"},
        {"SubStr(F_PART)", "takes 2 to 3 arguments"},
        {"F_PART = \"U1", "closing quote"},
        {"F_PART = ", "ends too early"},
        {"(F_PART = \"U1\"", "\")\" expected"},
        {"F_PART .and. .T.", "needs a logical value"},
        {"F_PART \"x\"", "unexpected \"x\""},
        {"F_PART = 1", "compares a text with a number"},
        {"F_PART @ 1", "unexpected character \"@\""},
    };
    for (const auto& c : cases) {
        try {
            Expression::Parse(c.expr, Fields());
            ADD_FAILURE() << c.expr;
        } catch (const ExpressionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.expr << ": " << e.what();
        }
    }
}

} // namespace
} // namespace zel
