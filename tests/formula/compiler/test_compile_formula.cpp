// CFormula::compile: the error position, the packed code and the store lookup.
#include "compile_fixture.h"

#include "formula/errors.h"
#include "formula/formula_store.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace compiler_test;
using namespace formula;

namespace {

// Runs the packed form through a round trip and expects it to restore the compiled instructions
// byte for byte.
TEST(CompileFormula, PackedCodeUnpacksToTheSameInstructions) {
    CIndicator f;
    f.setSource("VARIABLE: X:=0; WHILE X<10 DO BEGIN X:=X+1; IF X=5 THEN BREAK; END; Y:X; Z:MA(C,5),COLORRED;");
    // Starting at -1 shows that compile itself writes the zeros expected below.
    int column = -1, reserved = -1, line = -1;
    ASSERT_EQ(f.compile(column, reserved, line), 0);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(line, 0);
    ASSERT_FALSE(f.packedCode().empty());
    const int count = f.getInstructionCount();
    // Copied before unpackCode, so that the comparison cannot read one buffer against itself. An
    // instruction takes eight bytes here.
    const std::vector<std::uint8_t> compiled(f.code(), f.code() + count * 8);
    ASSERT_TRUE(f.unpackCode());
    ASSERT_EQ(f.getInstructionCount(), count);
    EXPECT_EQ(std::memcmp(f.code(), compiled.data(), compiled.size()), 0);
}

TEST(CompileFormula, JumpsHoldInstructionIndexesAfterFinish) {
    CIndicator f;
    f.setSource("VARIABLE: S:=0; FOR I:=1 TO 5 DO BEGIN IF I=2 THEN CONTINUE; S:=S+I; END;"
                "REPEAT S:=S-1; UNTIL S<0; X:S;");
    int column, reserved, line;
    ASSERT_EQ(f.compile(column, reserved, line), 0);
    EXPECT_TRUE(f.jumpLabels().empty());
    int jumps = 0;
    for (int i = 0; i < f.getInstructionCount(); ++i) {
        const Instruction ins = readInstruction(f.code(), i);
        if (ins.code != kOpJump && ins.code != kOpJumpIfNot) continue;
        ++jumps;
        EXPECT_GE(ins.target(), 0);
        // A target equal to the instruction count is allowed: it is the place just past the last
        // instruction.
        EXPECT_LE(ins.target(), f.getInstructionCount());
        // Every loop jumps back to a test or on past its end: never onto itself.
        EXPECT_NE(ins.target(), i);
    }
    // The FOR loop gives two, its exit and its way back; the IF gives one, CONTINUE one and UNTIL
    // one.
    EXPECT_EQ(jumps, 5);
}

TEST(CompileFormula, ErrorReportsLineAndColumnAndKeepsNoCode) {
    CIndicator f;
    f.setFlags(0x10);
    f.setSource("X:=1;\n  Y:X+Z;");
    int column = -1, reserved = -1, line = -1;
    EXPECT_EQ(f.compile(column, reserved, line), kErrUndefined);
    EXPECT_EQ(line, 1);
    // Both positions count from 0: the second line is 1, and Z follows two blanks and the four
    // characters Y:X+.
    EXPECT_EQ(column, 6);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(f.getInstructionCount(), 0);
    EXPECT_EQ(f.getFlags(), 0x10);  // an error leaves the flag word as it was
    ASSERT_TRUE(f.unpackCode());
    EXPECT_EQ(f.getInstructionCount(), 0);
}

// Unlike an undefined name, a formula without an output line returns its error and still keeps its
// code: the push of 1 and the store to X.
TEST(CompileFormula, MissingOutputStillPacksTheCode) {
    CIndicator f;
    f.setSource("X:=1;");
    int column, reserved, line;
    EXPECT_EQ(f.compile(column, reserved, line), kErrNoOutput);
    ASSERT_TRUE(f.unpackCode());
    EXPECT_EQ(f.getInstructionCount(), 2);
}

// Uses the shared store instead of the fixture's lookup. MACD finds the formula stored as Macd, so
// case is ignored, and DIF is accepted although that formula was given no source. Deleting it and
// releasing the instance keeps the entry from reaching later tests.
TEST(CompileFormula, ReferencesAreLookedUpInTheStore) {
    auto macd = std::make_shared<CIndicator>();
    macd->setName("Macd");
    CFormulaMgr* store = CFormulaMgr::getInstance();
    ASSERT_TRUE(store->addFormula(macd));
    CIndicator f;
    f.setName("USER");
    f.setSource("X:\"MACD.DIF\";");
    int column, reserved, line;
    EXPECT_EQ(f.compile(column, reserved, line), 0);
    f.setSource("X:\"NOPE.DIF\";");
    EXPECT_EQ(f.compile(column, reserved, line), kErrUnknownReference);
    store->deleteFormula("Macd");
    CFormulaMgr::releaseInstance();
}

}  // namespace
