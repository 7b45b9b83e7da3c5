// The kind of a function's result as the compiler sees it. A WHILE condition must be a
// single value, so it tells single values from everything else.
#include "compile_fixture.h"

#include "formula/errors.h"

#include <gtest/gtest.h>

using namespace compiler_test;
using namespace formula;

namespace {

// An expression and whether the compiler must take it for a single value.
struct KindCase {
    const char* expression;
    bool single;
};

class ResultKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ResultKinds, DecideWhetherAWhileConditionIsAccepted) {
    const KindCase& k = GetParam();
    // S is a single number, T a text and X a series, so the expressions can mix all three. The
    // formula is only compiled, so the loop never runs.
    const Compilation c = compile(std::string("VARIABLE: S:=0, T:='a'; X:=C; WHILE ") + k.expression +
                                  " DO BREAK; Y:1;");
    // Only the condition changes from case to case, so a syntax error here means that it was
    // refused.
    EXPECT_EQ(c.error, k.single ? kErrNone : kErrSyntax) << k.expression;
}

// Pairs that differ in one argument show which argument decides the kind. POW(2,C) is single but
// POW(C,2) is not, so the first one counts there, whereas MAX(S,C) is refused for its second.
// OPTION may take C in its third, fourth and sixth places, but not in its second.
INSTANTIATE_TEST_SUITE_P(Compiler, ResultKinds,
                         ::testing::Values(KindCase{"SORT(X,0,0,1)<0", true}, KindCase{"SORTPOS(X,0,0,1)", true},
                                           KindCase{"SETLBOUND(X,2)", true}, KindCase{"COLORRGB(1,2,3)", true},
                                           KindCase{"CAPITAL", true}, KindCase{"STRLEN(T)", true},
                                           KindCase{"ABS(S)", true}, KindCase{"ABS(C)", false},
                                           KindCase{"POW(2,C)", true}, KindCase{"POW(C,2)", false},
                                           KindCase{"MAX(S,1)", true}, KindCase{"MAX(S,C)", false},
                                           KindCase{"BETWEEN(S,1,2)", true}, KindCase{"BETWEEN(S,C,2)", false},
                                           KindCase{"IF(S,1,2)", true}, KindCase{"IF(C>O,1,2)", false},
                                           KindCase{"OPTION(1,2,C,C,1,C,1)", true},
                                           KindCase{"OPTION(1,C,C,C,1,C,1)", false}, KindCase{"MA(C,5)", false},
                                           KindCase{"X", false}, KindCase{"X[1]", true}, KindCase{"S+C", false},
                                           KindCase{"S AND 1", true}, KindCase{"T='a'", true}));

TEST(ResultKinds, TextResultsAreTexts) {
    // STRLEN takes X only if the joined text is still a text, so a clean compile proves the kind.
    EXPECT_EQ(compile("X:=STRLEFT(STKLABEL,2)+'x'; Y:STRLEN(X);").error, 0);
    EXPECT_EQ(compile("X:=IF(C>O,'a','b'); Y:STRLEN(X);").error, 0);
    // Here X is an output line, and a text may not be one.
    EXPECT_EQ(compile("X:NUMTOSTR(C,2);").error, kErrTextOutput);
}

}  // namespace
