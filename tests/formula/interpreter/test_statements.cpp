// Variables, element stores, arrays, loops and the bounds of a run.
#include "formula/errors.h"
#include "formula/run_stop.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>

using namespace formula;
using namespace interp;

namespace {

class StatementTest : public ::testing::Test {
protected:
    StatementTest() {
        runner.setListener(&host);
        host.bars = makeBars({10, 11, 12, 13, 14});
        runner.setSecurity("SH600000", kDayPeriod, 1);
    }

    // Slots 0 to 2 are internal variables, slot 3 the output.
    int run(const Code& code) { return runner.run(assemble(code, {0x10000, 0x10000, 0x10000, 0})); }
    const CDataArray& output() { return lineData(runner, 0); }

    BarHost host;
    CFormulaRunner runner;
};

TEST_F(StatementTest, ReadingAVariableLeavesItAsItWas) {
    // S := CLOSE; T := S + 1; OUT : S * S
    ASSERT_EQ(run({call(kClose), store(0, 1), load(0), num(1), op(kOpAdd), store(1, 1), load(0), load(0),
                   op(kOpMultiply), store(3)}),
              0);
    EXPECT_EQ(valuesOf(output()), (std::vector<double>{100, 121, 144, 169, 196}));
    ASSERT_EQ(run({num(4), store(0, 1), load(0), num(1), op(kOpAdd), store(1, 1), load(0), store(3)}), 0);
    EXPECT_EQ(valuesOf(output()), (std::vector<double>{4, 4, 4, 4, 4}));
}

TEST_F(StatementTest, ElementStoresIntoASeriesGoForward) {
    const Code close = {call(kClose), store(3)};
    struct Case {
        Code code;
        int error;
        std::vector<double> values;
        int firstValid;
    } cases[] = {
        {close + Code{num(1), num(0), store(3, 0, 1)}, 0, {0, 11, 12, 13, 14}, 0},
        {close + Code{num(0), num(1), store(3, 0, 1)}, 0, {1, 11, 12, 13, 14}, 0},  // index 0 is the first bar
        {close + Code{num(-1), num(1), store(3, 0, 1)}, kErrIndexRange, {}, 0},
        {close + Code{num(6), num(1), store(3, 0, 1)}, kErrIndexRange, {}, 0},
        // A fresh variable: bars before the first stored one stay invalid and cannot follow.
        {{num(3), num(5), store(3, 0, 1), num(5), num(7), store(3, 0, 1)}, 0, {0, 0, 5, 0, 7}, 2},
        {{num(3), num(5), store(3, 0, 1), num(2), num(7), store(3, 0, 1)}, kErrIndexRange, {}, 0},
        // A single value held before is replaced by a series.
        {{num(9), store(3), num(2), num(5), store(3, 0, 1)}, 0, {0, 5, 0, 0, 0}, 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_EQ(run(c.code), c.error) << "case " << i;
        if (c.error) continue;
        EXPECT_EQ(valuesOf(output()), c.values) << "case " << i;
        EXPECT_EQ(output().firstValid(), c.firstValid) << "case " << i;
    }
}

TEST_F(StatementTest, ElementReads) {
    ASSERT_EQ(run({call(kClose), store(0, 1), num(2), load(0, 1), store(3)}), 0);
    EXPECT_EQ(output().valueAt(4), 11);
    EXPECT_EQ(run({call(kClose), store(0, 1), num(6), load(0, 1), store(3)}), kErrIndexRange);
    EXPECT_EQ(run({num(3), num(5), store(0, 1, 1), num(2), load(0, 1), store(3)}), kErrIndexRange);  // before bar 3
    ASSERT_EQ(run({num(7), store(0, 1), num(2), load(0, 1), store(3)}), 0);  // a single value reads as 0
    EXPECT_EQ(output().valueAt(0), 0);
}

TEST_F(StatementTest, Arrays) {
    // VARIABLE: A[3]:=0;  A[2]:=5;  OUT: A[index]
    const Code declare = {num(3), slotOp(kOpDeclareArray, 0), num(0), slotOp(kOpFillArray, 0), num(2), num(5),
                          store(0, 1, 1)};
    ASSERT_EQ(run(declare + Code{num(2), load(0, 1), store(3)}), 0);
    EXPECT_EQ(valuesOf(output()), (std::vector<double>{5, 5, 5, 5, 5}));
    ASSERT_EQ(run(declare + Code{num(1), load(0, 1), store(3)}), 0);
    EXPECT_EQ(output().valueAt(0), 0);
    EXPECT_EQ(run(declare + Code{num(4), load(0, 1), store(3)}), kErrIndexRange);
    EXPECT_EQ(run(declare + Code{num(4), num(1), store(0, 1, 1)}), kErrIndexRange);
    // Storing without an index sets every element.
    ASSERT_EQ(run(declare + Code{num(8), store(0, 1), num(3), load(0, 1), store(3)}), 0);
    EXPECT_EQ(output().valueAt(0), 8);

    // A text array: S[2] := 'b'; OUT: S[2] = 'b'
    const Code texts = {num(2), slotOp(kOpDeclareArray, 1, 1), text(0), slotOp(kOpFillArray, 1), num(2), text(1),
                        store(1, 1, 1), num(2), load(1, 1), text(1), op(kOpEqual), num(1), load(1, 1), text(0),
                        op(kOpEqual), op(kOpAnd), store(3)};
    auto f = assemble(texts, {0x10000, 0x10000, 0x10000, 0});
    f->setLiteralText("a\xFF" "b\xFF");
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(output().valueAt(0), 1);
}

TEST_F(StatementTest, BadArraysAreRunErrors) {
    EXPECT_EQ(run({num(0), slotOp(kOpDeclareArray, 0), num(1), store(3)}), kErrRun);
    EXPECT_EQ(run({num(65536), slotOp(kOpDeclareArray, 0), num(1), store(3)}), kErrRun);
    EXPECT_EQ(run({num(65535), slotOp(kOpDeclareArray, 0), num(1), store(3)}), 0);
    EXPECT_EQ(run({num(2), slotOp(kOpDeclareArray, 0), call(kClose), slotOp(kOpFillArray, 0), num(1), store(3)}),
              kErrRun);
}

TEST_F(StatementTest, Loops) {
    // X := 0; WHILE X < 10 DO X := X + 1; OUT: X
    const Code whileLoop = {num(0), store(0, 1), load(0), num(10), op(kOpLess), op(kOpLoopMark), jumpIfNot(12),
                            load(0), num(1), op(kOpAdd), store(0, 1), jump(2), load(0), store(3)};
    ASSERT_EQ(run(whileLoop), 0);
    EXPECT_EQ(output().valueAt(0), 10);

    // S := 0; FOR I := 1 TO 5 DO S := S + I; OUT: S
    const Code forLoop = {num(0), store(0, 1), num(1), store(1, 1),
                          load(1), num(5), op(kOpLessEqual), op(kOpLoopMark), jumpIfNot(16),   // 4..8
                          op(kOpBlockBegin), load(0), load(1), op(kOpAdd), store(0, 1),        // 9..13
                          slotOp(kOpRaise, 1), jump(4),                                        // 14, 15
                          load(0), store(3)};                                                  // 16, 17
    ASSERT_EQ(run(forLoop), 0);
    EXPECT_EQ(output().valueAt(0), 15);
}

TEST_F(StatementTest, ExitEndsTheRunWithItsOutputs) {
    ASSERT_EQ(run({num(1), store(3), op(kOpExit), num(2), store(3)}), 0);
    EXPECT_EQ(output().valueAt(0), 1);
}

TEST_F(StatementTest, ALoopThatNeverEndsIsStopped) {
    runner.setInstructionLimit(10000);
    EXPECT_EQ(run({num(1), store(3), jump(0)}), kErrTimeLimit);
    EXPECT_EQ(runner.resultCount(), 0);
    EXPECT_EQ(formulaErrorText(kErrTimeLimit), "超过时间限制");
    // Work within the bound ends normally.
    EXPECT_EQ(run({num(1), store(3)}), 0);
}

// A loop that never ends within any instruction count (a user's WHILE 1 DO ... once held the
// program's message thread for good) ends once its time budget is spent, and at once when the
// program ends (stopAllRuns), whatever its budget. Each run is waited for in a thread of the test,
// with a generous bound.
TEST_F(StatementTest, ARunPastItsTimeBudgetOrStoppedForTheProgramsEndIsStopped) {
    runner.setInstructionLimit(std::numeric_limits<std::uint64_t>::max());
    const Code endless{num(1), store(3), jump(0)};
    const auto runInThread = [&] { return std::async(std::launch::async, [&] { return run(endless); }); };

    runner.setTimeBudget(std::chrono::milliseconds(50));
    auto budgeted = runInThread();
    ASSERT_EQ(budgeted.wait_for(std::chrono::minutes(2)), std::future_status::ready) << "the budget did not end the run";
    EXPECT_EQ(budgeted.get(), kErrTimeLimit);
    EXPECT_EQ(runner.resultCount(), 0);

    runner.setTimeBudget(std::chrono::hours(24));
    auto stopped = runInThread();
    stopAllRuns();
    const auto outcome = stopped.wait_for(std::chrono::minutes(2));
    resumeRuns();
    ASSERT_EQ(outcome, std::future_status::ready) << "stopAllRuns did not end the run";
    EXPECT_EQ(stopped.get(), kErrTimeLimit);

    // Once runs may go on, work within the bounds ends normally.
    EXPECT_EQ(run({num(1), store(3)}), 0);
}

TEST_F(StatementTest, TheStackHolds1023Operands) {
    auto sum = [](int operands) {
        Code code(static_cast<std::size_t>(operands), num(1));
        code.insert(code.end(), static_cast<std::size_t>(operands - 1), op(kOpAdd));
        code.push_back(store(3));
        return code;
    };
    ASSERT_EQ(run(sum(1023)), 0);
    EXPECT_EQ(output().valueAt(0), 1023);
    EXPECT_EQ(run(sum(1024)), kErrStackOverflow);
}

TEST_F(StatementTest, DataCountIsTheBarCount) {
    ASSERT_EQ(run({call(41223), store(3)}), 0);
    EXPECT_EQ(output().valueAt(0), 5);
}

}  // namespace
