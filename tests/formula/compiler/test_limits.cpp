// The limits of a formula: loop depth, code size, distinct literals.
#include "compile_fixture.h"

#include "formula/errors.h"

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
    EXPECT_EQ(compile(sumOfOnes(128001)).error, kErrSyntax);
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

TEST(CompilerLimits, VariableIndexesFitTheirSixteenBits) {
    // Each bare expression is an unnamed output line of its own.
    std::string source;
    for (int i = 0; i < 65536; ++i) source += "1;";
    EXPECT_EQ(compile(source).error, 0);
    EXPECT_EQ(compile(source + "1;").error, kErrSyntax);
}

}  // namespace
