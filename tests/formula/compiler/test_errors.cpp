// Source text against the first error: its code, line and column (both 0-based).
#include "compile_fixture.h"
#include "gbk.h"

#include "formula/errors.h"

#include <gtest/gtest.h>

using namespace compiler_test;
using namespace formula;

namespace {

// Holds a source text with the error and the position expected for it. The last two fields have
// defaults, so a row for an indicator without parameters ends after the column.
struct ErrorCase {
    const char* label;
    std::string source;
    int error;
    int line;
    // Counts bytes, not characters. In the row with the GBK name, the two characters take four
    // bytes, so :=MA(A,5 ends at byte 12, where the parenthesis is missing; counted in characters
    // it would be 10.
    int column;
    // Some rules hold for certain kinds of formula only. Two output lines are fine in an
    // indicator, for example, but give kErrSelectorOutputs in a selector.
    std::int32_t type = kIndicatorType;
    // Comes after type, so a row that needs parameters has to spell out kIndicatorType first.
    // Declaring A, B and C lets X:A>B>C; get as far as the second comparison instead of failing on
    // an undefined name.
    std::vector<std::string> params = {};
};

class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

// Compiles the row under its own type and parameters and checks where the compiler gave up.
TEST_P(CompileErrors, StopAtFirstError) {
    const ErrorCase& c = GetParam();
    Options options;
    options.type = c.type;
    options.params = c.params;
    // The SelfReference row depends on this name: its source refers to self.X, which must match
    // SELF in spite of the case.
    options.name = "SELF";
    const Compilation result = compile(c.source, options);
    // Three separate expectations that do not stop the test, so a failing row shows code, line and
    // column together.
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.column, c.column);
}

// The column depends on when the mistake shows. An unknown name is placed at its start: the Z of
// Y:Z+1; is column 2. A wrong operand may be noticed only after it was read: in X:C+'a'; the text
// fills columns 4 to 6 and the error stands at 7. A check of the whole formula lands at the end of
// the source, so X:=1; with no output line gives column 5. SORT wants a bare variable: SORT(C
// fails at the C, SORT(X+1 only at the plus sign.
const ErrorCase kErrorCases[] = {
    // Statements and their ends
    {"SecondComparisonEndsTheExpression", "X:A>B>C;", kErrSyntax, 0, 5, kIndicatorType, {"A", "B", "C"}},
    {"AssignmentNeedsSemicolonBeforeEnd", "BEGIN X:=1 END; Y:X;", kErrMissingSemicolon, 0, 10},
    {"BlockWithoutEnd", "BEGIN X:=1;", kErrSyntax, 0, 11},
    {"MissingSemicolonBetweenOutputs", "X:C Y:O;", kErrMissingSemicolon, 0, 3},
    // A missing mark is placed right after the token before it, lines above the one that showed
    // it missing.
    {"MissingSemicolonAtTheLineEnd", "X:C\nY:O;", kErrMissingSemicolon, 0, 3},
    {"MissingParenthesisAtTheLineEnd", "A:C;\nB:MA(C,5\nD:O;", kErrParenthesis, 1, 8},
    {"MissingParenthesisBeforeAComment", "A:C;\nB:(C+1 // note\n\n;", kErrParenthesis, 1, 6},
    {"MissingParenthesisAfterAGbkName", "A:=C;\n" + gbk("指标") + ":=MA(A,5\n;", kErrParenthesis, 1, 12},
    {"UnknownTokenAfterExpression", "X:C & O;", kErrSyntax, 0, 4},
    {"NoStatementStarterAfterSemicolon", "X:C; THEN;", kErrSyntax, 0, 5},
    {"StrayElse", "X:C; ELSE Y:O;", kErrSyntax, 0, 5},
    {"AttributeWordAsName", "SHIFTX:=1;", kErrReservedName, 0, 0},
    {"FunctionAsName", "X:C; MA:=1;", kErrReservedName, 0, 5},
    {"KeywordAsName", "END:=1;", kErrReservedName, 0, 0},
    {"ParameterAsName", "N:=1;", kErrReservedName, 0, 0, kIndicatorType, {"N"}},
    {"OutputTwice", "X:C; X:O;", kErrDefinedTwice, 0, 5},
    {"UndefinedVariable", "X:=1;\nY:Z+1;", kErrUndefined, 1, 2},
    {"NoOutputLine", "X:=1;", kErrNoOutput, 0, 5},
    {"TextOutputLine", "X:'abc';", kErrTextOutput, 0, 7},
    {"InputSectionIsNotSupported", "INPUT: N(5);", kErrSyntax, 0, 0},
    // Names and numbers
    {"NameOf17Bytes", "ABCDEFGHIJKLMNOPQ:=1;", kErrNameTooLong, 0, 0},
    {"GbkNameOf17Bytes", "X:C;\n" + gbk("指标指标指标指标") + "A:1;", kErrNameTooLong, 1, 0},
    {"DecimalPointWithoutDigit", "X:1.;", kErrBadNumber, 0, 2},
    {"LiteralOver1000Bytes", "X:STRLEN('" + std::string(1001, 'a') + "');", kErrTextTooLong, 0, 9},
    // Expressions and calls
    {"TextInArithmetic", "X:C+'a';", kErrOperandKind, 0, 7},
    {"PercentInArithmetic", "X:C*5%;", kErrOperandKind, 0, 6},
    {"DrawingValueInArithmetic", "X:DRAWTEXT(C>O,L,'up')+1;", kErrOperandKind, 0, 24},
    {"MissingClosingParenthesis", "X:(C+1;", kErrParenthesis, 0, 6},
    {"TooFewArguments", "X:MA(C);", kErrArgumentCount, 0, 6},
    {"CallWithoutParentheses", "X:MA C;", kErrArgumentCount, 0, 5},
    {"TooManyArguments", "X:MA(C,5,6);", kErrParenthesis, 0, 8},
    {"ArgumentOfWrongKind", "X:MA(5,C);", kErrOperandKind, 0, 6},
    {"IfWithOneTextBranch", "X:IF(C>O,'a',1);", kErrOperandKind, 0, 14},
    {"ValueWhenNeedsTwoSeries", "X:VALUEWHEN(C>O,1);", kErrOperandKind, 0, 17},
    {"LineStyleWordInExpression", "X:STICK;", kErrSyntax, 0, 2},
    {"SortOfNoVariable", "X:SORT(C,1,2,3);", kErrBoundArgument, 0, 7},
    {"SortOfExpression", "X:=C; Y:SORT(X+1,1,2,3);", kErrBoundArgument, 0, 14},
    {"SortOfSingleValueVariable", "X:=1; Y:SORT(X,1,2,3);", kErrOperandKind, 0, 13},
    {"OverlayUnknownField", "X:DATA2.OPENINT;", kErrSyntax, 0, 8},
    // Elements and declarations
    {"IndexOnSingleValue", "VARIABLE: A:=1; X:A[1];", kErrIndexOnSingleValue, 0, 19},
    {"BareElementOfSingleValue", "A:=1; A[1];", kErrIndexOnSingleValue, 0, 6},
    {"ArrayWithoutIndex", "VARIABLE: A[2]:=1; X:A;", kErrSyntax, 0, 22},
    {"ElementStoreOfSeries", "X:=C; X[1]:=C;", kErrElementValue, 0, 13},
    {"IndexNotSingle", "X:=C; X[C]:=1;", kErrSyntax, 0, 9},
    {"ArraySizeZero", "VARIABLE: A[0]:=1;", kErrSyntax, 0, 12},
    {"ArraySizeTooLarge", "VARIABLE: A[65536]:=1;", kErrSyntax, 0, 12},
    {"ArrayOfSeries", "VARIABLE: A[2]:=C;", kErrSyntax, 0, 17},
    {"EmptyDeclarationSection", "VARIABLE:;", kErrSyntax, 0, 9},
    // Loops
    {"BreakOutsideLoop", "BREAK;", kErrSyntax, 0, 0},
    {"ContinueOutsideLoop", "X:C; CONTINUE;", kErrSyntax, 0, 5},
    {"WhileConditionIsSeries", "WHILE C>O DO X:=1;", kErrSyntax, 0, 10},
    {"WhileWithoutDo", "VARIABLE: X:=0; WHILE X<1 X:=1;", kErrSyntax, 0, 26},
    {"ForWithoutTo", "FOR I:=1 DO X:=1;", kErrSyntax, 0, 9},
    // Attributes
    {"FunctionAmongAttributes", "X:C, COLORRGB(1,2,3);", kErrMissingSemicolon, 0, 4},
    {"OtherTokenAfterAttributes", "X:C, COLORRED ];", kErrSyntax, 0, 14},
    // Kinds of formula
    {"TradingSystemOtherOutput", "BUY: CROSS(C, MA(C,5));", kErrTraderOutput, 0, 0, kTraderType},
    {"TradingSystemBareExpression", "ENTERLONG: C>O; C<O;", kErrTraderOutput, 0, 16, kTraderType},
    {"SelectorTwoOutputs", "X:C>O; Y:C<O;", kErrSelectorOutputs, 0, 13, kSelectorType},
    {"DrawingInSelector", "X:DRAWTEXT(C>O,L,'up');", kErrDrawingOutsideIndicator, 0, 2, kSelectorType},
    {"DrawingInColouredKLine", "STICKLINE(C>O,C,O,1,0);", kErrDrawingOutsideIndicator, 0, 0, kColourKLineType},
    // References
    {"UnknownPeriod", "X:\"MACD.DIF#MULTIDAY\";", kErrBadPeriod, 0, 12},
    {"UnknownFormula", "X:\"NOPE.DIF\";", kErrUnknownReference, 0, 3},
    {"SelfReference", "X:\"self.X\";", kErrSelfReference, 0, 3},
    {"MissingClosingQuote", "X:\"MACD.DIF", kErrQuote, 0, 11},
    {"ReferenceCutBySemicolon", "X:\"MACD.DIF;", kErrQuote, 0, 11},
    {"StrayMarkInReference", "X:\"MACD.DIF$CLOSE\";", kErrSyntax, 0, 11},
    {"UnknownSecurityField", "X:\"SZ000001$PRICE\";", kErrSecurityDataField, 0, 12},
    {"LibraryCallWithoutFunction", "X:\"LIB@\";", kErrLibraryFunctionName, 0, 7},
    {"ReferenceTooFewArguments", "X:\"MACD.DIF\"(1,2);", kErrArgumentCount, 0, 16},
    {"ReferenceTooManyArguments", "X:\"MACD.DIF\"(1,2,3,4);", kErrArgumentCount, 0, 19},
    {"ReferenceArgumentNotSingle", "X:\"MACD.DIF\"(C,2,3);", kErrOperandKind, 0, 14},
};

// The identifier an unknown name or a misused reserved word is about, as the source writes it;
// no name for the other errors.
TEST(CompileErrorNames, NameTheIdentifier) {
    // The expected name keeps the spelling of the source: Ma stays Ma, although it is refused
    // because it matches the function MA whatever the case. An empty name stands for an error that
    // is not about an identifier.
    const struct {
        std::string source;
        int error;
        std::string name;
    } cases[] = {
        {"X:FOO(C);", kErrUndefined, "FOO"},
        {"X:=1;\nY:zz+1;", kErrUndefined, "zz"},
        {"X:C+" + gbk("未知") + ";", kErrUndefined, gbk("未知")},
        {"X:C; Ma:=1;", kErrReservedName, "Ma"},
        {"X:C Y:O;", kErrMissingSemicolon, ""},
        {"X:MA(C);", kErrArgumentCount, ""},
    };
    // Calls CFormula::compile directly because the fixture's Compilation has no place for the
    // name. Each case gets a fresh formula, so nothing carries over from the one before.
    for (const auto& c : cases) {
        formula::CFormula f;
        f.setSource(c.source);
        int column = 0, reserved = 0, line = 0;
        // Filled beforehand so that the rows expecting an empty name prove that compile clears the
        // string, and not merely that it leaves it alone.
        std::string name = "stale";
        // The source is added to both messages because all the cases share one test and the loop
        // goes on after a failure.
        EXPECT_EQ(f.compile(column, reserved, line, &name), c.error) << c.source;
        EXPECT_EQ(name, c.name) << c.source;
    }
}

// Test names come from the labels, so a label must be unique within the table; GoogleTest rejects
// a suite with repeated names.
INSTANTIATE_TEST_SUITE_P(Compiler, CompileErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

}  // namespace
