// What compilation leaves in the formula beside the code: output map, line records with
// their attributes, flags, literal text and name list.
#include "compile_fixture.h"
#include "gbk.h"

#include <gtest/gtest.h>

using namespace compiler_test;
using namespace formula;

namespace {

// The index counts output lines only, in source order; internal variables have no record. A
// missing record makes at() throw, which GoogleTest reports as a failure. The result is a
// reference into the formula, so the Compilation must stay alive while it is used.
const FormulaLine& lineAt(const CFormula& f, std::size_t i) { return *f.lineRecords().at(i).line; }

// The map has one entry for each variable in order of first appearance. Outputs count up from 0
// and internal variables from 0x10000, each on its own count.
TEST(CompilerOutputs, OutputMapNumbersOutputsAndOthersApart) {
    const Compilation a = compile("A:=1;B:A+2;");
    ASSERT_EQ(a.error, 0);
    EXPECT_EQ(a.formula->outputMap(), (std::vector<std::uint32_t>{0x10000, 0}));

    // X, Y and the unnamed C>O become outputs 0, 1 and 2, while A and N2 become 0x10000 and
    // 0x10001. The parameter N has no entry, although it does take a variable slot in the code.
    const Compilation b = compile("X:C; A:=1; Y:O; N2:=A; C>O;", {kIndicatorType, {"N"}});
    ASSERT_EQ(b.error, 0);
    EXPECT_EQ(b.formula->outputMap(), (std::vector<std::uint32_t>{0, 0x10000, 1, 0x10001, 2}));
    ASSERT_EQ(b.formula->lineRecords().size(), 3u);
    EXPECT_EQ(lineAt(*b.formula, 0).name, "X");
    EXPECT_EQ(lineAt(*b.formula, 1).name, "Y");
    EXPECT_EQ(lineAt(*b.formula, 2).name, "");
}

// Both spellings mean one variable, so the map has a single entry. The later output line turns the
// internal variable into output 0, and the name is kept in upper case.
TEST(CompilerOutputs, NamesAreCaseInsensitive) {
    const Compilation c = compile("x:=1; X:2;");
    ASSERT_EQ(c.error, 0);
    EXPECT_EQ(c.formula->outputMap(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(lineAt(*c.formula, 0).name, "X");
}

// Fixes the values that stand for an attribute not given; the attribute rows below expect them in
// the fields they leave alone.
TEST(CompilerOutputs, LineRecordWithoutAttributes) {
    const Compilation c = compile("X:C;");
    ASSERT_EQ(c.error, 0);
    const FormulaLine& line = lineAt(*c.formula, 0);
    EXPECT_EQ(line.lineStyle, -1);
    EXPECT_EQ(line.shift, 0);
    EXPECT_EQ(line.thickness, 0.0f);
    EXPECT_EQ(line.colour, 0xFFFFFFFFu);
}

// Each row states all four fields, so an attribute that disturbs a field it has no business with
// fails as well.
struct AttributeCase {
    const char* attributes;
    // Shared by line styles and alignment: STICK gives 2, while ALIGN3 is stored as -3. Large
    // alignments stop at -127, as ALIGN200 shows.
    std::int32_t lineStyle;
    // Limited to 255 although the type could hold more: SHIFT300 gives 255.
    std::uint16_t shift;
    // LINETHICK, PXUP and PXDN write the same field, so the last one wins: LINETHICK3,PXDN2 ends
    // as -2. LINETHICK numbers are converted, 3 to 4 and 12 to 16, whereas PXUP5 stays 5.
    float thickness;
    // Black is stored as 1, not 0, whether written COLORBLACK or COLOR000000.
    std::uint32_t colour;
};

class Attributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(Attributes, SetTheLineRecord) {
    const AttributeCase& a = GetParam();
    const Compilation c = compile(std::string("X:C,") + a.attributes + ";");
    ASSERT_EQ(c.error, 0) << a.attributes;
    const FormulaLine& line = lineAt(*c.formula, 0);
    EXPECT_EQ(line.lineStyle, a.lineStyle);
    EXPECT_EQ(line.shift, a.shift);
    EXPECT_EQ(line.thickness, a.thickness);
    EXPECT_EQ(line.colour, a.colour);
}

// The colour of a line that was given none.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// There is no name function here, so tests are numbered by position and a row put in the middle
// renumbers those after it. The last row shows that an empty place between commas and a blank in
// place of a comma are both accepted.
INSTANTIATE_TEST_SUITE_P(Compiler, Attributes,
                         ::testing::Values(AttributeCase{"COLORRED,LINETHICK3", -1, 0, 4.0f, 0xFF0000},
                                           AttributeCase{"LINETHICK0", -1, 0, -2.0f, kNone},
                                           AttributeCase{"LINETHICK12", -1, 0, 16.0f, kNone},
                                           AttributeCase{"COLORBLACK", -1, 0, 0.0f, 1},
                                           AttributeCase{"COLOR000000", -1, 0, 0.0f, 1},
                                           AttributeCase{"COLOR00ff00", -1, 0, 0.0f, 0x00FF00},
                                           AttributeCase{"COLORPINK", -1, 0, 0.0f, 1},
                                           AttributeCase{"COLORBROWN", -1, 0, 0.0f, 0x800000},
                                           AttributeCase{"STICK", 2, 0, 0.0f, kNone},
                                           AttributeCase{"VOLSTICK", 4, 0, 0.0f, kNone},
                                           AttributeCase{"LINEDASHDOT", 11, 0, 0.0f, kNone},
                                           AttributeCase{"ALIGN3", -3, 0, 0.0f, kNone},
                                           AttributeCase{"ALIGN200", -127, 0, 0.0f, kNone},
                                           AttributeCase{"SHIFT300", -1, 255, 0.0f, kNone},
                                           AttributeCase{"PXUP5", -1, 0, 5.0f, kNone},
                                           AttributeCase{"PXDN5", -1, 0, -5.0f, kNone},
                                           AttributeCase{"LINETHICK3,PXDN2", -1, 0, -2.0f, kNone},
                                           AttributeCase{"PRECISION2,NOAXIS,,TFILTER COLORBLUE", -1, 0, 0.0f,
                                                         0x0000FF}));

// Attributes on an internal variable are accepted but leave no record. Record 0 is therefore X,
// and the red given to A must not show up in it.
TEST(CompilerOutputs, InternalVariablesTakeAttributesToo) {
    const Compilation c = compile("A:=C,COLORRED; X:A,STICK;");
    ASSERT_EQ(c.error, 0);
    ASSERT_EQ(c.formula->lineRecords().size(), 1u);
    EXPECT_EQ(lineAt(*c.formula, 0).colour, 0xFFFFFFFFu);
    EXPECT_EQ(lineAt(*c.formula, 0).lineStyle, 2);
}

// In this kind of formula a line without a colour gets red instead of the usual unset value, and
// an explicit colour still replaces it.
TEST(CompilerOutputs, ColouredKLineOutputsStartRed) {
    const Compilation c = compile("X:C>O; Y:C<O,COLORGREEN;", {kColourKLineType, {}});
    ASSERT_EQ(c.error, 0);
    EXPECT_EQ(lineAt(*c.formula, 0).colour, 0xFF0000u);
    EXPECT_EQ(lineAt(*c.formula, 1).colour, 0x00FF00u);
}

// Each source sets the bits of what it uses, and bits combine: BUYVOL gives 0x140, which is 0x100
// and 0x40 together. Plain C sets none, while DATA3.CLOSE sets 0x80.
TEST(CompilerOutputs, FlagsFollowTheFunctionsUsed) {
    struct Case {
        const char* source;
        std::uint16_t flags;
    };
    for (const Case& c : {Case{"X:VOL;", 0x100}, Case{"X:AMOUNT;", 0x100}, Case{"X:BUYVOL;", 0x140},
                          Case{"X:BIDPRICE(1);", 0x40}, Case{"X:ADVANCE-DECLINE;", 0x20},
                          Case{"X:DATA3.CLOSE;", 0x80}, Case{"X:C;", 0}}) {
        const Compilation result = compile(c.source);
        ASSERT_EQ(result.error, 0) << c.source;
        EXPECT_EQ(result.formula->getFlags(), c.flags) << c.source;
    }
    const Compilation overlay = compile("X:DATA3.CLOSE;");
    EXPECT_EQ(overlay.code().at(0), bytes(864, 1, 3, 0, 0));
}

TEST(CompilerOutputs, CompilingAgainReplacesWhatTheLastCompileLeft) {
    const Compilation c = compile("X:VOL; Y:=1;");
    // Neither bit belongs to this source, so a successful compile must drop both and leave just
    // the 0x100 of VOL. After a failed compile the flag word would stay as it was.
    c.formula->setFlags(0x10 | 0x40);
    FuncParser parser;
    parser.attach(c.formula.get());
    // The second pass would show anything appended instead of replaced: two records in place of
    // one, or eight instructions instead of the four that push and store VOL and 1.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(parser.compile(), 0) << "pass " << pass;
        EXPECT_EQ(c.formula->getFlags(), 0x100);
        EXPECT_EQ(c.formula->outputMap(), (std::vector<std::uint32_t>{0, 0x10000}));
        EXPECT_EQ(c.formula->lineRecords().size(), 1u);
        EXPECT_EQ(c.formula->getInstructionCount(), 4);
    }
}

TEST(CompilerOutputs, EqualLiteralsAreStoredOnce) {
    const Compilation c = compile("X:=STRLEN('abc')+STRLEN('de')+STRLEN('abc'); Y:X;");
    ASSERT_EQ(c.error, 0);
    // 0xFF ends each literal. The string is written in two pieces because d and e are hex digits
    // and would otherwise be read as part of the escape.
    EXPECT_EQ(c.formula->getLiteralText(), "abc\xFF" "de\xFF");
    std::vector<std::uint16_t> literalSlots;
    for (const Instruction& ins : c.code()) {
        if (ins.code == kOpPushText) literalSlots.push_back(ins.slot());
    }
    // The third STRLEN pushes slot 0 again instead of adding a third literal.
    EXPECT_EQ(literalSlots, (std::vector<std::uint16_t>{0, 1, 0}));
    EXPECT_EQ(c.formula->getStringConstant(1), "de");
}

TEST(CompilerOutputs, NameListCollectsInternalVariables) {
    // A name first met in an assignment is followed by a blank; B is an output line and is not
    // listed.
    EXPECT_EQ(compile("A:=1;B:A+2;").formula->getNameList(), "A ");
    // Declared names are followed by 0xFF; one that becomes an output line leaves the list.
    EXPECT_EQ(compile("VARIABLE: A:=1, X:=2; X:C;").formula->getNameList(), "A\xFF");
    // The FOR variable is listed like a declared one, with 0xFF after it, although no declaration
    // names it.
    EXPECT_EQ(compile("VARIABLE: S:=0; FOR I:=1 TO 3 DO S:=S+I; X:S;").formula->getNameList(), "S\xFFI\xFF");
    // The list as it has always been written: a name assigned again while it is the newest
    // variable is listed again unless a blank stands before it, a list that holds names is
    // marked once an assignment adds one, and an output leaves only from between two marks.
    EXPECT_EQ(compile("A:=1;A:=2;B:=1;B:=2;X:A+B;").formula->getNameList(), "\xFF" "A A B ");
    // After the declarations the list is X, mark, Y, mark. X has no mark before it and stays when
    // it becomes an output; Y stands between two marks and leaves.
    EXPECT_EQ(compile("VARIABLE: X:=1, Y:=2; X:C; Y:O;").formula->getNameList(), "X\xFF");
    // R follows the blank after Q, so it stays although it becomes an output, while S stands
    // between two marks and is removed.
    EXPECT_EQ(compile("VARIABLE: P:=1; Q:=2; VARIABLE: R:=3, S:=4; R:C; S:O; Z:P+Q;").formula->getNameList(),
              "\xFFP\xFFQ R\xFF");
}

// Four characters of two bytes each make 16 bytes, the longest name accepted; one byte more gives
// kErrNameTooLong.
TEST(CompilerOutputs, SixteenByteGbkNameIsAccepted) {
    const std::string name = gbk("指标指标指标指标");
    ASSERT_EQ(name.size(), 16u);
    const Compilation c = compile(name + ":C;");
    ASSERT_EQ(c.error, 0);
    EXPECT_EQ(lineAt(*c.formula, 0).name, name);
}

TEST(CompilerOutputs, UpperCasingLeavesGbkTrailBytesAlone) {
    // 0x81 0x61 and 0x81 0x41 are two different characters; only lone ASCII letters fold.
    const Compilation c = compile("\x81" "a:C; \x81" "A:O; b\x81" "a:H;");
    ASSERT_EQ(c.error, 0);
    // If the trail byte were folded, the first two names would be the same and the second output
    // would be refused as defined twice.
    ASSERT_EQ(c.formula->lineRecords().size(), 3u);
    EXPECT_EQ(lineAt(*c.formula, 0).name, "\x81" "a");
    EXPECT_EQ(lineAt(*c.formula, 1).name, "\x81" "A");
    // The leading b is a letter of its own and is folded; the final a belongs to the character
    // begun by 0x81 and is not.
    EXPECT_EQ(lineAt(*c.formula, 2).name, "B\x81" "a");
}

TEST(CompilerOutputs, GbkCharacterWithPunctuationTrailStaysInTheName) {
    // 0x81 0x5B has '[' as its second byte: it is one character of the name, no bracket.
    const Compilation c = compile("\x81[:C;");
    ASSERT_EQ(c.error, 0);
    EXPECT_EQ(lineAt(*c.formula, 0).name, "\x81[");
}

// Only output lines are restricted to the signal names, so the internal X:=1 is allowed and adds
// no fifth record.
TEST(CompilerOutputs, TradingSystemAcceptsTheFourSignals) {
    const Compilation c = compile(
        "ENTERLONG: CROSS(C, MA(C,5)); EXITLONG: CROSS(MA(C,5), C); ENTERSHORT: 0; EXITSHORT: 0; X:=1;",
        {kTraderType, {}});
    ASSERT_EQ(c.error, 0);
    EXPECT_EQ(c.formula->lineRecords().size(), 4u);
}

// A is internal and does not count towards the single output a selector may have.
TEST(CompilerOutputs, SelectorWithOneOutput) {
    EXPECT_EQ(compile("A:=C>O; X:A AND C>MA(C,5);", {kSelectorType, {}}).error, 0);
}

}  // namespace
