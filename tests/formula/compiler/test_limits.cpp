// The limits of a formula: loop depth, code size, distinct literals.
#include "compile_fixture.h"

#include "formula/errors.h"
#include "compiler/translator.h"

#include <gtest/gtest.h>

using namespace compiler_test;
using namespace formula;

namespace {

std::string nestedLoops(int depth) {
    std::string source = "VARIABLE: I:=0;";
    for (int i = 0; i < depth; ++i) source += " WHILE I<1 DO";
    return source + " I:=1; X:I;";
}

TEST(CompilerLimits, LoopsNestTwentyNineDeep) {
    EXPECT_EQ(compile(nestedLoops(29)).error, 0);
    const Compilation deeper = compile(nestedLoops(30));
    EXPECT_EQ(deeper.error, kErrSyntax);
    EXPECT_EQ(deeper.column, 15 + 29 * 13 + 1);  // at the thirtieth WHILE
}

TEST(CompilerLimits, CodeBeyondTheBufferIsRefused) {
    // n ones added up take 2n - 1 instructions, plus the store.
    const auto sumOfOnes = [](int n) {
        std::string source = "X:1";
        for (int i = 1; i < n; ++i) source += "+1";
        return source + ";";
    };
    const Compilation full = compile(sumOfOnes(128000));
    ASSERT_EQ(full.error, 0);
    EXPECT_EQ(full.formula->getInstructionCount(), 256000);
    // Refused by a code of its own, whose text names the limit, not as a syntax error.
    EXPECT_EQ(compile(sumOfOnes(128001)).error, kErrCodeTooLong);
    EXPECT_NE(formulaErrorText(kErrCodeTooLong).find("256000"), std::string::npos);
}

TEST(CompilerLimits, AtMost65535DistinctLiterals) {
    const auto literals = [](int n) {
        std::string source = "X:=STRLEN('0'";
        for (int i = 1; i < n; ++i) source += "+'" + std::to_string(i) + "'";
        return source + "); Y:X;";
    };
    const Compilation most = compile(literals(65535));
    ASSERT_EQ(most.error, 0);
    EXPECT_EQ(compile(literals(65536)).error, kErrTooManyTexts);
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Each way of nesting, at the deepest accepted, one level deeper and far deeper (the compiler
// once recursed until its stack ran out): refused with the nesting error at the token where the
// level past the limit starts. A statement is a level and its expression another.
TEST(CompilerLimits, NestingDeeperThanTheLimitIsACompileErrorAtItsPlace) {
    struct Case {
        const char* name;
        std::string head;   // before the nested part
        std::string open;   // one level
        std::string inner;  // at the bottom
        std::string close;  // one level's end
        std::string tail;
        int deepestAccepted;
        int columnOneDeeper;
        int columnFarDeeper;
    };
    constexpr int n = formula::compiler::Translator::kMaxNesting;
    const Case cases[] = {
        {"parentheses", "X:", "(", "1", ")", ";", n - 2, 2 + (n - 1), 2 + (n - 1)},
        {"signs", "X:", "-", "C", "", ";", n - 1, 2 + (n - 1), 2 + (n - 1)},
        {"calls", "X:", "MA(", "C", ",5)", ";", n - 2, 2 + (n - 1) * 3, 2 + (n - 1) * 3},
        {"indexes", "VARIABLE: A[3]:=0; X:A[", "A[", "1", "]", "];", n - 3, 23 + (n - 2) * 2, 23 + (n - 2) * 2},
        {"IF statements", "", "IF 1>0 THEN ", "X:1", "", ";", n - 2, (n - 1) * 12 + 2, (n - 1) * 12 + 3},
        {"blocks", "", "BEGIN ", "X:1;", " END", ";", n - 2, (n - 1) * 6 + 2, n * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto nested = [&](int depth) {
            return c.head + repeated(c.open, depth) + c.inner + repeated(c.close, depth) + c.tail;
        };
        EXPECT_EQ(compile(nested(c.deepestAccepted)).error, 0);
        const Compilation deeper = compile(nested(c.deepestAccepted + 1));
        EXPECT_EQ(deeper.error, kErrNestedTooDeep);
        EXPECT_EQ(deeper.line, 0);
        EXPECT_EQ(deeper.column, c.columnOneDeeper);
        const Compilation farther = compile(nested(c.name == std::string("signs") ? 1000000 : 100000));
        EXPECT_EQ(farther.error, kErrNestedTooDeep);
        EXPECT_EQ(farther.column, c.columnFarDeeper);
    }
}

TEST(CompilerLimits, VariableIndexesFitTheirSixteenBits) {
    // Each bare expression is an unnamed output line of its own.
    std::string source;
    for (int i = 0; i < 65536; ++i) source += "1;";
    EXPECT_EQ(compile(source).error, 0);
    EXPECT_EQ(compile(source + "1;").error, kErrSyntax);
}

}  // namespace
