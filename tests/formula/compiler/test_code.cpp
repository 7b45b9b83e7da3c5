// Source text against the exact instruction stream it compiles to.
#include "compile_fixture.h"
#include "gbk.h"

#include <gtest/gtest.h>

using namespace compiler_test;
using namespace formula;

namespace {

// Pairs one source text with the instructions it must compile to. The table fills the fields by
// position, so a new field belongs at the end with a default, as params has; put anywhere else it
// would shift the values of the existing rows.
struct CodeCase {
    // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores and refuses duplicates.
    const char* label;
    std::string source;
    // Jump targets are indexes into this list, counted from 0, so adding or removing an
    // instruction in a row means recounting them. In WhileLoop the condition starts at index 4,
    // jump(768, 14) stands at 8 and leaves for the first instruction after the loop, and jump(769,
    // 4) at 13 goes back to the condition.
    std::vector<Instruction> code;
    // Parameters take the first variable slots. With N in slot 0, the X of IfThenElse is stored to
    // slot 1 and Y to slot 2; without parameters the first variable gets slot 0.
    std::vector<std::string> params = {};
};

class CodeStream : public ::testing::TestWithParam<CodeCase> {};

// Compiles the row's source as an indicator, the default type in Options, and compares the whole
// stream, so a surplus instruction at the end fails as surely as a wrong one.
TEST_P(CodeStream, Instructions) {
    const CodeCase& c = GetParam();
    Options options;
    options.params = c.params;
    const Compilation result = compile(c.source, options);
    // Stops here on a compile error, so that the position is printed instead of a long difference
    // between two streams.
    ASSERT_EQ(result.error, 0) << "line " << result.line << " column " << result.column;
    // Instructions are equal when the code and each operand element are equal; numbers get no
    // tolerance, which is why 1.25 is written as a float.
    EXPECT_EQ(result.code(), c.code);
    // Labels serve only while jumps are being resolved; one left over would mean that a jump never
    // received its final index.
    EXPECT_TRUE(result.formula->jumpLabels().empty());
}

// Names for the function codes used in the rows; the remaining codes are written as plain numbers.
constexpr std::uint32_t kClose = 5, kOpen = 2, kMa = 23, kIf = 29, kStrlen = 45318, kSetLBound = 65288;

// Operands come before their operator. X:-3*2; pushes 0, 3 and 2, multiplies, then subtracts,
// giving 0-(3*2), while the minus in 3*-2 is folded into the constant -2. A store, code 68,
// carries 1 as its second operand after := and 0 for an output line; a further 1 marks an element
// store, whose index is pushed before the value, as in A[2]:=5.
const CodeCase kCodeCases[] = {
    {"AssignThenOutput", "A:=1;B:A+2;",
     {num(65, 1), slot(68, 0, 1), slot(67, 0), num(65, 2), op(31), slot(68, 1, 0)}},
    {"LeadingMinusSubtractsTheTermFromZero", "X:-3*2;",
     {num(65, 0), num(65, 3), num(65, 2), op(33), op(32), slot(68, 0)}},
    {"MinusBeforeANumberIsANegativeConstant", "X:3*-2;", {num(65, 3), num(65, -2), op(33), slot(68, 0)}},
    {"MinusBeforeAnOperandNegatesIt", "X:3*-C;",
     {num(65, 3), num(65, 0), op(kClose), op(32), op(33), slot(68, 0)}},
    {"PrecedenceOfLogicalOperators", "X:C>O AND C>1 OR 0;",
     {op(kClose), op(kOpen), op(41), op(kClose), num(65, 1), op(41), op(45), num(65, 0), op(46), slot(68, 0)}},
    {"SymbolicAndOr", "X:C>=O && C<=1 || C<>O;",
     {op(kClose), op(kOpen), op(42), op(kClose), num(65, 1), op(44), op(45), op(kClose), op(kOpen), op(40), op(46),
      slot(68, 0)}},
    {"TextComparisonGivesASingleValue", "X:'a'='b';", {slot(71, 0), slot(71, 1), op(39), slot(68, 0)}},
    {"FunctionCallAfterItsArguments", "X:MA(C,5)/2;",
     {op(kClose), num(65, 5), op(kMa), num(65, 2), op(34), slot(68, 0)}},
    {"IfFunctionForm", "X:IF(C>O,1,0);",
     {op(kClose), op(kOpen), op(41), num(65, 1), num(65, 0), op(kIf), slot(68, 0)}},
    {"AliasAndTitleNameTheFunction", "X:" + gbk("收盘价") + "+o;",
     {op(kClose), op(kOpen), op(31), slot(68, 0)}},
    {"ParameterPush", "X:C*N;", {op(kClose), slot(66, 0), op(33), slot(68, 1)}, {"N"}},
    {"NumbersHexAndPercent", "X:=0x1F+1.25; Y:=0XFFG; Z:=5%; W:X;",
     {num(65, 31), num(65, 1.25f), op(31), slot(68, 0, 1), num(65, 0xFF0), slot(68, 1, 1), num(72, 5),
      slot(68, 2, 1), slot(67, 0), slot(68, 3)}},
    {"WhileLoop", "VARIABLE: X:=0; WHILE X<10 DO X:=X+1; Y:X;",
     {op(819), num(65, 0), slot(68, 0, 1), op(820), slot(67, 0), num(65, 10), op(43), op(794), jump(768, 14),
      slot(67, 0), num(65, 1), op(31), slot(68, 0, 1), jump(769, 4), slot(67, 0), slot(68, 1)}},
    {"ForLoopTo", "VARIABLE: S:=0; FOR I:=1 TO 3 DO S:=S+I; X:S;",
     {op(819), num(65, 0), slot(68, 0, 1), op(820), num(65, 1), slot(68, 1, 1), slot(67, 1), num(65, 3), op(44),
      op(794), jump(768, 19), op(786), slot(67, 0), slot(67, 1), op(31), slot(68, 0, 1), slot(773, 1), op(787),
      jump(769, 6), slot(67, 0), slot(68, 2)}},
    {"ForLoopDownToWithEqualSign", "VARIABLE: S:=0; FOR I=3 DOWNTO 1 DO S:=S+I; X:S;",
     {op(819), num(65, 0), slot(68, 0, 1), op(820), num(65, 3), slot(68, 1, 1), slot(67, 1), num(65, 1), op(42),
      op(794), jump(768, 19), op(786), slot(67, 0), slot(67, 1), op(31), slot(68, 0, 1), slot(774, 1), op(787),
      jump(769, 6), slot(67, 0), slot(68, 2)}},
    {"BreakAndContinueJumpToTheLoopsLabels",
     "VARIABLE: X:=0; WHILE X<5 DO BEGIN X:=X+1; IF X=3 THEN BREAK; CONTINUE; END; Y:X;",
     {op(819), num(65, 0), slot(68, 0, 1), op(820), slot(67, 0), num(65, 5), op(43), op(794), jump(768, 24),
      op(786), slot(67, 0), num(65, 1), op(31), slot(68, 0, 1), slot(67, 0), num(65, 3), op(39), jump(768, 20),
      op(797), jump(769, 24), op(797), jump(769, 4), op(787), jump(769, 4), slot(67, 0), slot(68, 1)}},
    {"IfThenElse", "IF N>1 THEN X:=1 ELSE X:=2; Y:X;",
     {slot(66, 0), num(65, 1), op(41), jump(768, 7), num(65, 1), slot(68, 1, 1), jump(769, 9), num(65, 2),
      slot(68, 1, 1), slot(67, 1), slot(68, 2)},
     {"N"}},
    {"IfThenWithoutElse", "X:=0; IF N>1 THEN X:=1; Y:X;",
     {num(65, 0), slot(68, 1, 1), slot(66, 0), num(65, 1), op(41), jump(768, 8), num(65, 1), slot(68, 1, 1),
      slot(67, 1), slot(68, 2)},
     {"N"}},
    {"RepeatUntil", "VARIABLE: X:=0; REPEAT X:=X+1; UNTIL X>=3; Y:X;",
     {op(819), num(65, 0), slot(68, 0, 1), op(820), slot(67, 0), num(65, 1), op(31), slot(68, 0, 1), slot(67, 0),
      num(65, 3), op(42), op(794), jump(768, 4), slot(67, 0), slot(68, 1)}},
    {"BlockWithSemicolonBeforeEnd", "BEGIN X:=1; END; Y:X;",
     {op(786), num(65, 1), slot(68, 0, 1), op(787), slot(67, 0), slot(68, 1)}},
    {"IfFunctionStatementThenIfStatement", "IF(C>O,1,0); IF N>1 THEN X:=1; Y:1;",
     {op(kClose), op(kOpen), op(41), num(65, 1), num(65, 0), op(kIf), slot(68, 1), slot(66, 0), num(65, 1), op(41),
      jump(768, 13), num(65, 1), slot(68, 2, 1), num(65, 1), slot(68, 3)},
     {"N"}},
    {"ExitStatement", "X:C; EXIT; Y:O;", {op(kClose), slot(68, 0), op(770), op(kOpen), slot(68, 1)}},
    {"ArrayDeclarationStoreAndElement", "VARIABLE: A[3]:=0; A[2]:=5; X:A[2];",
     {op(819), num(65, 3), slot(848, 0), num(65, 0), slot(849, 0), op(820), num(65, 2), num(65, 5),
      slot(68, 0, 1, 1), num(65, 2), slot(67, 0, 1), slot(68, 1)}},
    {"TextArrayDeclaration", "VARIABLE: S[3]:='x'; X:STRLEN(S[1]);",
     {op(819), num(65, 3), slot(848, 0, 0, 1), slot(71, 0), slot(849, 0), op(820), num(65, 1), slot(67, 0, 1),
      op(kStrlen), slot(68, 1)}},
    {"SeriesElementStoreAndBareElement", "X:=C; X[1]:=0; X[1];",
     {op(kClose), slot(68, 0, 1), num(65, 1), num(65, 0), slot(68, 0, 1, 1), num(65, 1), slot(67, 0, 1, 1),
      slot(68, 1)}},
    {"ElementExpressionIsNoBareElement", "X:=C; X[1]+1;",
     {op(kClose), slot(68, 0, 1), num(65, 1), slot(67, 0, 1), num(65, 1), op(31), slot(68, 1)}},
    {"VariableArgumentPassesItsIndex", "N2:=1; X:=C; Y:SETLBOUND(X,5);",
     {num(65, 1), slot(68, 0, 1), op(kClose), slot(68, 1, 1), num(65, 1), num(65, 5), op(kSetLBound),
      slot(68, 2)}},
    {"OverlayData", "X:DATA3.CLOSE+DATA10.VOL;",
     {bytes(864, 1, 3, 0, 0), bytes(864, 8, 4, 0, 0), op(31), slot(68, 0)}},
    {"CommentsAndBlanks", "// first\r\nX:C; // second\n\tY:O;{Z:H;",
     {op(kClose), slot(68, 0), op(kOpen), slot(68, 1), op(3), slot(68, 2)}},
};

// The label replaces the default running number, giving names such as
// Compiler/CodeStream.Instructions/WhileLoop that can be filtered for and stay the same when rows
// are added.
INSTANTIATE_TEST_SUITE_P(Compiler, CodeStream, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.label); });

}  // namespace
