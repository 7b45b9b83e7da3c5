// Calls of built-in functions: arguments as evaluated, results onto the stack.
#include "formula/errors.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

using namespace formula;
using namespace interp;

namespace {

// Runs hand-assembled instruction lists over a few closes and checks the values and the first
// valid bar of the single output. Operands go on the stack before the call or operator that takes
// them, and the closing store(2) hands over the line that result() returns.
class CallTest : public ::testing::Test {
protected:
    CallTest() {
        runner.setListener(&host);
        setBars({10, 11, 12, 13, 14});
    }

    void setBars(const std::vector<double>& closes) {
        host.bars = makeBars(closes);
        runner.setSecurity("SH600000", kDayPeriod, 1);
    }
    // Slots 0 and 1 are internal variables, slot 2 the output.
    const CDataArray& result(const Code& code) {
        EXPECT_EQ(runner.run(assemble(code, {0x10000, 0x10000, 0})), 0);
        // EXPECT rather than ASSERT, as this method returns a value; the static empty array gives
        // the reference something lasting to bind to when there is not exactly one output.
        static const CDataArray none;
        return runner.resultCount() == 1 ? lineData(runner, 0) : none;
    }

    BarHost host;
    CFormulaRunner runner;
};

TEST_F(CallTest, ArgumentsArePoppedAndTheResultTakesTheirPlace) {
    // 100 + REF(CLOSE, 2)
    const CDataArray& r = result({num(100), call(kClose), num(2), call(kRef), op(kOpAdd), store(2)});
    EXPECT_EQ(r.firstValid(), 2);
    // Bar 2 reads the close of bar 0: 100 + 10. Bar 4 reads bar 2: 100 + 12.
    EXPECT_EQ(r.valueAt(2), 110);
    EXPECT_EQ(r.valueAt(4), 112);
}

TEST_F(CallTest, SeriesResultsDoNotShareArrays) {
    // CLOSE - REF(CLOSE, 1): both results pass through the work array.
    const CDataArray& r = result({call(kClose), call(kClose), num(1), call(kRef), op(kOpSubtract), store(2)});
    EXPECT_EQ(r.firstValid(), 1);
    // Bar 0 lies before the first valid bar, so it is compared with itself and only the
    // differences after it count.
    EXPECT_EQ(valuesOf(r), (std::vector<double>{r.values()[0], 1, 1, 1, 1}));
    // MA(MA(CLOSE, 2), 2)
    const CDataArray& nested = result({call(kClose), num(2), call(kMa), num(2), call(kMa), store(2)});
    EXPECT_EQ(nested.firstValid(), 2);
    // The inner averages are 10.5 at bar 1 and 11.5 at bar 2, whose mean is 11.
    EXPECT_DOUBLE_EQ(nested.valueAt(2), 11);
}

TEST_F(CallTest, AConstantWhereASeriesIsNeededHoldsItAtEveryBar) {
    const CDataArray& r = result({num(5), num(2), call(kMa), store(2)});
    EXPECT_EQ(r.firstValid(), 1);
    EXPECT_EQ(r.valueAt(1), 5);
    EXPECT_EQ(r.valueAt(4), 5);
}

TEST_F(CallTest, TwoSeriesOfWhichOneHasNoValuesGiveNoValues) {
    // Slot 0 is never stored: it reads as a series without valid values.
    EXPECT_EQ(result({call(kClose), load(0), call(kMa), store(2)}).firstValid(), -1);
    EXPECT_EQ(result({load(0), call(kClose), call(kRef), store(2)}).firstValid(), -1);
    // REF(CLOSE, CLOSE - 4): the shifts run from 6 to 10, beyond the first bar, yet with two valid
    // series the result counts as valid from bar 0.
    EXPECT_EQ(result({call(kClose), call(kClose), num(4), op(kOpSubtract), call(kRef), store(2)}).firstValid(), 0);
}

TEST_F(CallTest, BarSeriesFollowTheCurrentBars) {
    EXPECT_EQ(result({call(kClose), call(kClose), op(kOpAdd), store(2)}).valueAt(4), 28);
    setBars({1, 2});
    const CDataArray& r = result({call(kClose), store(2)});
    EXPECT_EQ(r.count(), 2);
    EXPECT_EQ(valuesOf(r), (std::vector<double>{1, 2}));
}

}  // namespace
