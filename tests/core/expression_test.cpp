// The expression grammar on one record: the key, the view filters, the exact-comparison rule and
// the functions, and the errors of expressions that do not parse or have the wrong type.
#include "data/dbf_environment.h"
#include "data/expression.h"
#include "tests/support/xbase_settings.h"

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
    const test::XbaseSettingsGuard settings;
    for (const auto& c : cases) {
        Expression e = Expression::Parse(c.expr, Fields());
        ASSERT_EQ(e.ResultType(), Expression::Type::Logical) << c.expr;
        SetExact(true);
        EXPECT_EQ(e.EvalLogical(kRecord.data()), c.exact) << c.expr;
        SetExact(false);
        EXPECT_EQ(e.EvalLogical(kRecord.data()), c.nonExact) << c.expr << " (not exact)";
    }
}

TEST(Expression, ErrorsSayWhatIsWrong) {
    const struct {
        const char* expr;
        const char* says;
    } cases[] = {
        {"F_NONE = \"x\"", "1번째 글자: 필드 F_NONE이(가) 테이블에 없습니다"},
        {"Foo(F_PART)", "Foo()은(는) 모르는 함수입니다"},
        {"F_PART + 1", "\"+\"은(는) 문자값 둘을 잇거나 숫자 둘을 계산합니다"},
        {"str(F_PART, 6)", "str()에는 문자값이(가) 아니라 숫자이(가) 와야 합니다"},
        {"SubStr(F_PART)", "SubStr()의 인수는 2~3개입니다"},
        {"SubStr(F_PART, 1, 2, 3)", "SubStr()의 인수가 너무 많습니다"},
        {"F_PART = \"U1", "문자값을 닫는 따옴표가 없습니다"},
        {"F_PART = ", "식이 도중에 끝납니다"},
        {"(F_PART = \"U1\"", "\")\"이(가) 있어야 합니다"},
        {"F_PART .and. .T.", "참/거짓이(가) 와야 합니다"},
        {"F_PART \"x\"", "8번째 글자: \"x\"이(가) 올 자리가 아닙니다"},
        {"F_PART = 1", "문자값과(와) 숫자을(를) 비교할 수 없습니다"},
        {"F_PART @ 1", "\"@\"은(는) 식에 쓸 수 없는 글자입니다"},
        {"F_PART = \"a\"\x01", "\"0x01\"은(는) 식에 쓸 수 없는 글자입니다"},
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

// Nesting beyond kMaxExpressionDepth is an error, not a stack overflow, whichever way it nests:
// parentheses, signs, negations, function calls, or a long chain of one operator (whose tree is as
// deep as the chain is long, and is evaluated and freed recursively). Up to the bound it parses.
TEST(Expression, NestingIsBoundedWithAClearError) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const int deep = 3812;
    const std::string cases[] = {
        repeat("(", deep) + "F_PART = \"U1\"" + repeat(")", deep),
        repeat("-", deep) + "F_SEQ = 1",
        repeat(".not. ", deep) + ".T.",
        repeat("Trim(", deep) + "F_PART" + repeat(")", deep) + " = \"U1\"",
        "F_PART" + repeat(" + F_PART", 100000) + " = \"x\"",
        "F_SEQ = 1" + repeat(" .and. F_SEQ = 1", 100000),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        try {
            Expression::Parse(text, Fields());
            ADD_FAILURE() << "parsed";
        } catch (const ExpressionError& e) {
            EXPECT_NE(std::string(e.what()).find("식이 너무 깊게 중첩되어 있습니다"), std::string::npos)
                << e.what();
        }
    }
    const int fits = kMaxExpressionDepth - 2;
    const Expression nested =
        Expression::Parse(repeat("(", fits) + "F_PART = \"U1\"" + repeat(")", fits), Fields());
    EXPECT_TRUE(nested.EvalLogical(kRecord.data()));
    const Expression chain = Expression::Parse("F_SEQ" + repeat(" + 1", kMaxExpressionDepth - 1), Fields());
    EXPECT_EQ(chain.EvalNumber(kRecord.data()), 42 + kMaxExpressionDepth - 1);
}

// Widths, positions and counts that are no whole number in range (a division by zero, a huge or
// negative value) are taken as the nearest bound, never converted out of range.
TEST(Expression, WidthsPositionsAndCountsOutOfRangeAreBounded) {
    const struct {
        const char* expr;
        std::string result;
    } cases[] = {
        {"str(F_SEQ, 8/0)", std::string(253, ' ') + "42"},
        {"str(F_SEQ, -8/0)", "*"},
        {"str(F_SEQ, 0/0)", "*"},
        {"str(F_SEQ, 4, 8/0)", "****"},
        {"str(F_SEQ, 6, -1000000000000000000000000000000)", "    42"},
        {"Left(F_PART, 1000000000000000000000000000000)", "U1"},
        {"Left(F_PART, 8/0)", "U1"},
        {"Left(F_PART, 0/0)", ""},
        {"Right(F_PART, -1000000000000000000000000000000)", ""},
        {"Right(F_PART, 8/0)", "U1"},
        {"SubStr(F_PART, 0/0, 1)", "U"},
        {"SubStr(F_PART, 8/0)", ""},
        {"SubStr(F_PART, -8/0, 8/0)", "U1"},
        {"SubStr(F_PART, 2, 0/0)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expression::Parse(c.expr, Fields()).EvalText(kRecord.data()), c.result) << c.expr;
}

} // namespace
} // namespace zel
