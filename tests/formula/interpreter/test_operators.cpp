// Operators on single values, whole series and texts.
#include "formula/errors.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace formula;
using namespace interp;

namespace {

// Runs short hand-written instruction programs and compares the line they store with expected
// values, covering tolerance, truth values, missing bars and texts. A test first sets its bars,
// because they fix how many values a result has, and then hands its code to result, which
// assembles it, runs it and returns the line of slot 2. Operands are pushed left one first and the
// operator follows them. Slots 0 and 1 serve as scratch variables for series. The text test
// assembles and runs its programs itself.
class OperatorTest : public ::testing::Test {
protected:
    OperatorTest() { runner.setListener(&host); }

    // Call this before result. One bar is made for each close, and the length of a result follows
    // from that.
    void setBars(const std::vector<double>& closes, const std::vector<double>& opens = {}) {
        host.bars = makeBars(closes, opens);
        runner.setSecurity("SH600000", kDayPeriod, 1);
    }

    // Runs code whose last store (slot 2, the only output) is the result.
    const CDataArray& result(const std::vector<Instruction>& code) {
        // An entry of 0x10000 keeps slots 0 and 1 out of the results, and the 0 makes slot 2 an
        // output, so a good run has exactly one result.
        const int error = runner.run(assemble(code, {0x10000, 0x10000, 0}));
        EXPECT_EQ(error, 0);
        static const CDataArray none;
        // The static empty array stands in when the run left no single line, so a failed run is
        // reported without reading a result that is not there, and the returned reference stays
        // valid. Read the result before the next run, as the tests here do.
        return runner.resultCount() == 1 ? lineData(runner, 0) : none;
    }

    // Declared before runner and so destroyed after it, since the runner is given this object's
    // address.
    BarHost host;
    CFormulaRunner runner;
};

struct SingleCase {
    std::uint32_t op;
    float left;
    float right;
    double expected;
};

TEST_F(OperatorTest, SingleValues) {
    // Comparisons allow a difference of 1e-6: 1 and 1.0000005 differ by about 5e-7, so they are
    // equal and neither is greater, while 0.99 is far enough away to count. Logical operators turn
    // operands into truth values first: 5 AND 2 gives 1, and the last row shows that -3 counts as
    // false.
    const SingleCase cases[] = {
        {kOpAdd, 2, 3, 5},
        {kOpSubtract, 2, 3, -1},
        {kOpMultiply, 2, 3, 6},
        {kOpDivide, 6, 3, 2},
        {kOpDivide, 5, 0, 0},
        {kOpDivide, 5, 1e-7f, 0},  // a divisor within 1e-6 of 0 gives 0
        {kOpEqual, 1, 1.0000005f, 1},
        {kOpNotEqual, 1, 1.0000005f, 0},
        {kOpGreater, 1, 0.9999995f, 0},
        {kOpGreater, 1, 0.99f, 1},
        {kOpGreaterEqual, 1, 1.0000005f, 1},
        {kOpLess, 1, 1.0000005f, 0},
        {kOpLess, 1, 1.01f, 1},
        {kOpLessEqual, 1.0000005f, 1, 1},
        {kOpAnd, 5, 2, 1},
        {kOpAnd, 5, 0, 0},
        {kOpOr, 5, 0, 1},
        {kOpOr, 0, 0, 0},
        {kOpOr, -3, 0, 0},
    };
    setBars({1, 2});
    for (const SingleCase& c : cases) {
        const CDataArray& r = result({num(c.left), num(c.right), op(c.op), store(2)});
        EXPECT_EQ(r.valueAt(1), c.expected) << "op " << c.op << " on " << c.left << ", " << c.right;
        // Two single operands still give a line that is valid from the first bar.
        EXPECT_EQ(r.firstValid(), 0);
    }
}

TEST_F(OperatorTest, SeriesWithSingleValuesOnEitherSide) {
    setBars({1, 2, 3, 4});
    // Put in front of each program below, because each one is assembled and run separately.
    const auto s = seriesInto(0, {1, 2, 3, 4});
    EXPECT_EQ(valuesOf(result(s + std::vector<Instruction>{load(0), num(2), op(kOpMultiply), store(2)})),
              (std::vector<double>{2, 4, 6, 8}));
    // Operand order matters here: 10 is pushed first, so bar 0 is 10 - 1 = 9, not 1 - 10.
    EXPECT_EQ(valuesOf(result(s + std::vector<Instruction>{num(10), load(0), op(kOpSubtract), store(2)})),
              (std::vector<double>{9, 8, 7, 6}));
    EXPECT_EQ(valuesOf(result(s + std::vector<Instruction>{num(12), load(0), op(kOpDivide), store(2)})),
              (std::vector<double>{12, 6, 4, 3}));
    EXPECT_EQ(valuesOf(result(s + std::vector<Instruction>{load(0), num(2.5f), op(kOpGreater), store(2)})),
              (std::vector<double>{0, 0, 1, 1}));
}

TEST_F(OperatorTest, TwoSeriesAreValidWhereBothAre) {
    setBars({1, 2, 3, 4});
    // A is valid from bar 1, B from bar 0.
    const std::vector<Instruction> a = {num(2), num(10), store(0, 1, 1), num(3), num(20), store(0, 1, 1), num(4),
                                  num(30), store(0, 1, 1)};
    // Element indexes count from 1, so storing 10 at index 2 fills bar 1. Slot 0 then holds 10, 20
    // and 30 on bars 1 to 3.
    const auto both = a + seriesInto(1, {1, 2, 3, 4});
    const CDataArray& sum = result(both + std::vector<Instruction>{load(0), load(1), op(kOpAdd), store(2)});
    // The sum starts at the later of the two first valid bars: 10 + 2 = 12 on bar 1 and 30 + 4 =
    // 34 on bar 3.
    EXPECT_EQ(sum.firstValid(), 1);
    EXPECT_EQ(sum.valueAt(1), 12);
    EXPECT_EQ(sum.valueAt(3), 34);

    // OR of the same: bar 0 takes the truth value of B alone, and the result is valid from 0.
    const CDataArray& either = result(both + std::vector<Instruction>{load(1), num(1), op(kOpSubtract), load(0),
                                                                      op(kOpOr), store(2)});
    EXPECT_EQ(either.firstValid(), 0);
    // B - 1 is 0, 1, 2, 3. Bar 0 has only that 0 to go by, and the later bars are true on both
    // sides.
    EXPECT_EQ(valuesOf(either), (std::vector<double>{0, 1, 1, 1}));
}

TEST_F(OperatorTest, SeriesWithoutValidValues) {
    setBars({1, 2, 3});
    const auto s = seriesInto(0, {0, 3, 0});
    // Slot 1 is never stored: reading it gives a series without valid values.
    EXPECT_EQ(result({num(5), load(1), op(kOpAdd), store(2)}).firstValid(), -1);
    EXPECT_EQ(result({num(5), load(1), op(kOpAnd), store(2)}).firstValid(), -1);
    EXPECT_EQ(result(s + std::vector<Instruction>{load(0), load(1), op(kOpMultiply), store(2)}).firstValid(), -1);

    // OR gives the truth values of the other operand, 0 or 1.
    const CDataArray& single = result({num(5), load(1), op(kOpOr), store(2)});
    EXPECT_EQ(valuesOf(single), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(single.firstValid(), 0);
    EXPECT_EQ(valuesOf(result({load(1), num(0), op(kOpOr), store(2)})), (std::vector<double>{0, 0, 0}));
    // Slot 0 becomes 0, 21, 0, so a result of 1 on bar 1 shows that OR returns a truth value and
    // not the operand itself.
    const auto scaled = s + std::vector<Instruction>{load(0), num(7), op(kOpMultiply), store(0, 1)};
    EXPECT_EQ(valuesOf(result(scaled + std::vector<Instruction>{load(1), load(0), op(kOpOr), store(2)})),
              (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(valuesOf(result(scaled + std::vector<Instruction>{load(0), load(1), op(kOpOr), store(2)})),
              (std::vector<double>{0, 1, 0}));
}

TEST_F(OperatorTest, LogicalOperatorsOnSeries) {
    setBars({1, 2, 3}, {2, 1, 3});
    // Close above open holds on bar 1 only (2 > 1). Bar 2 has 3 on both sides, which is not
    // greater.
    const std::vector<Instruction> up = {call(kClose), call(kOpen), op(kOpGreater)};
    EXPECT_EQ(valuesOf(result(up + std::vector<Instruction>{num(0), op(kOpAnd), store(2)})),
              (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(valuesOf(result(std::vector<Instruction>{num(0)} + up + std::vector<Instruction>{op(kOpOr), store(2)})),
              (std::vector<double>{0, 1, 0}));
}

TEST_F(OperatorTest, MissingValuesTakeNoPartInArithmetic) {
    setBars({4, -DBL_MAX, 8});
    for (const std::uint32_t o : {kOpAdd, kOpSubtract, kOpMultiply, kOpDivide}) {
        // Plain arithmetic would turn -DBL_MAX into minus infinity when doubled and into an
        // ordinary number when halved, so the operators have to carry the missing mark through.
        const CDataArray& right = result({call(kClose), num(2), op(o), store(2)});
        EXPECT_EQ(right.valueAt(1), kMissing) << "op " << o;
        EXPECT_NE(right.valueAt(2), kMissing);
        const CDataArray& left = result({num(2), call(kClose), op(o), store(2)});
        EXPECT_EQ(left.valueAt(1), kMissing) << "op " << o;
        // Computed plainly, the missing bar minus itself would be 0 and divided by itself 1, both
        // of which would pass for real values.
        const CDataArray& both = result({call(kClose), call(kClose), op(o), store(2)});
        EXPECT_EQ(both.valueAt(1), kMissing) << "op " << o;
        // A missing bar taken out as a single value.
        const CDataArray& element = result({call(kClose), store(0, 1), num(2), load(0, 1), num(3), op(o), store(2)});
        // Index 2 picks bar 1, the missing one. As a single value it makes the result missing on
        // bar 0 too, although that bar has a close.
        EXPECT_EQ(element.valueAt(0), kMissing) << "op " << o;
    }
    EXPECT_EQ(result({call(kClose), num(2), op(kOpMultiply), store(2)}).valueAt(2), 16);
}

TEST_F(OperatorTest, Texts) {
    setBars({1});
    struct TextCase {
        std::vector<Instruction> code;
        double expected;
    } cases[] = {
        {{text(0), text(1), op(kOpAdd), text(2), op(kOpEqual)}, 1},       // "ab" + "c" = "abc"
        {{text(3), text(0), op(kOpSubtract), text(4), op(kOpEqual)}, 1},  // "abxab" - "ab" = "x"
        {{text(1), text(0), op(kOpGreater)}, 1},                          // "c" > "ab"
        {{text(5), text(0), op(kOpGreater)}, 1},                          // bytes compare unsigned
        {{text(0), text(2), op(kOpGreaterEqual)}, 0},
        {{text(0), text(0), op(kOpNotEqual)}, 0},
        {{text(0), num(1), op(kOpAdd), text(0), op(kOpEqual)}, 1},  // a text and a number: left unchanged
    };
    for (const TextCase& c : cases) {
        // Assembled here and not through result, because the literals must be set between
        // assembling and running.
        auto f = assemble(c.code + std::vector<Instruction>{store(2)}, {0x10000, 0x10000, 0});
        // Each literal ends with the byte FF, and text(n) picks them counting from 0. The strings
        // are split after \xFF because a hex escape would swallow a following a or c as another
        // digit.
        f->setLiteralText("ab\xFF" "c\xFF" "abc\xFF" "abxab\xFF" "x\xFF" "\xB0\xA1\xFF");
        ASSERT_EQ(runner.run(f), 0);
        EXPECT_EQ(lineData(runner, 0).valueAt(0), c.expected);
    }
}

}  // namespace
