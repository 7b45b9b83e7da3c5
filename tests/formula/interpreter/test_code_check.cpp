// Stored code is checked before it runs: faulty code ends the run with an error, it never
// reads or writes outside the interpreter's tables.
#include "formula/errors.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

using namespace formula;
using namespace interp;

namespace {

// Feeds small instruction lists to the runner and compares the code that run() returns: an error
// for faulty lists, 0 for sound ones. Each call assembles a new formula with the same three slots
// and one reference, while the runner is shared, so a case also runs after the failures before it.
class CodeCheckTest : public ::testing::Test {
protected:
    CodeCheckTest() {
        runner.setListener(&host);
        host.bars = makeBars({1, 2, 3});
        runner.setSecurity("SH600000", kDayPeriod, 1);
    }

    // One parameter, then an internal variable (slot 1) and an output (slot 2).
    int run(const Code& code) {
        auto f = assemble(code, {0x10000, 0});
        FormulaParam p;
        p.name = "N";
        p.defaultValue = 3;
        f->params().push_back(p);
        // A single entry: reference 0 is within the list, reference 1 is the first one past it.
        f->references().push_back({"MACD", "DIF"});
        return runner.run(f);
    }

    BarHost host;
    CFormulaRunner runner;
};

TEST_F(CodeCheckTest, FaultyCodeIsARunError) {
    // The parameter takes slot 0, the variable slot 1 and the output slot 2, so 3 is the first
    // slot outside.
    const Instruction outside = Instruction::withSlot(kOpStore, 3);
    // Jump targets are instruction indices from 0. In the case of different depths, a taken jump
    // reaches index 3 with nothing on the stack, while the path through num(2) arrives there with
    // one operand. The loop adds one operand on each pass.
    const struct Case {
        const char* what;
        Code code;
        int error;
    } cases[] = {
        {"jump before the code", {jump(-1)}, kErrRun},
        {"jump past the end", {num(1), jumpIfNot(5), num(1), store(2)}, kErrRun},
        {"parameter slot of a variable", {param(1), store(2)}, kErrRun},
        {"variable slot past the table", {num(1), outside}, kErrRun},
        {"read past the table", {load(3), store(2)}, kErrRun},
        {"raise past the table", {slotOp(kOpRaise, 9)}, kErrRun},
        {"array past the table", {num(2), slotOp(kOpDeclareArray, 3)}, kErrRun},
        {"reference past the list", {Instruction::withBytes(kOpReference, 1, 0, 0, 0), store(2)}, kErrRun},
        {"operator on an empty stack", {num(1), op(kOpAdd), store(2)}, kErrRun},
        {"store from an empty stack", {store(2)}, kErrRun},
        {"element store with one operand", {num(1), store(2, 0, 1)}, kErrRun},
        {"function without its arguments", {num(1), call(23), store(2)}, kErrRun},  // MA takes two
        {"condition from an empty stack", {jumpIfNot(0)}, kErrRun},
        {"paths meeting with different depths", {num(1), jumpIfNot(3), num(2), num(3), store(2)}, kErrRun},
        {"a loop that grows the stack", {num(1), jump(0)}, kErrRun},
        {"an array read without index", {num(2), slotOp(kOpDeclareArray, 1), load(1), store(2)}, kErrRun},
        {"more than 1,023 operands", Code(1024, num(1)), kErrStackOverflow},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.code), c.error) << c.what;
}

TEST_F(CodeCheckTest, ACountBeyondTheCodeBufferIsARunError) {
    auto f = assemble({num(1), store(2)}, {0x10000, 0});
    // Only the count is false, as two instructions are stored: it is one more than the whole
    // instructions that fit the buffer, the smallest count that must be refused.
    f->setInstructionCount(static_cast<int>(kCodeBufferBytes / kInstructionBytes) + 1);
    EXPECT_EQ(runner.run(f), kErrRun);
}

TEST_F(CodeCheckTest, SoundCodeRuns) {
    // The counterparts of the faulty cases: a jump may target the index just after the last
    // instruction, here 3, and both paths of the fourth case reach index 5 with one operand. The
    // call(1) behind the exit is an error only when reached, as the next test shows.
    const struct Case {
        const char* what;
        Code code;
    } cases[] = {
        {"a jump to the end", {num(1), store(2), jump(3)}},
        {"a parameter", {param(0), store(2)}},
        {"a function beyond an exit", {num(1), store(2), op(kOpExit), call(1)}},
        {"paths meeting with equal depths", {num(1), jumpIfNot(4), num(2), jump(5), num(3), store(2)}},
        {"a path ending with operands left", {num(1), num(2), store(2)}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.code), 0) << c.what;
}

TEST_F(CodeCheckTest, ReachedFunctionsThatDoNotExistStopTheRun) {
    EXPECT_EQ(run({num(1), store(2), call(1)}), kErrRun);      // not in the table
    EXPECT_EQ(run({num(1), store(2), call(65535)}), kErrRun);  // in the table, not callable
}

TEST_F(CodeCheckTest, ReferenceToAFormulaTheStoreLacksEndsTheRun) {
    // Index 0 passes the check of the list, so the run fails later, at the lookup of the formula,
    // and with its own error code.
    EXPECT_EQ(run({Instruction::withBytes(kOpReference, 0, 0, 0, 0), store(2)}), kErrFormulaDeleted);
}

}  // namespace
