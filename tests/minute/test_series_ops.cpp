// The series operations of the minute indicators at their edges: no valid value, window lengths
// of 0, below 0 or beyond the series, operands of unequal length.
#include "minute/indicators/series_ops.h"
#include "minute/price_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace minute::series;
using minute::kMissing;

namespace {

// The marker must be a value that equals itself. If it were NaN, the comparisons of whole series
// below would fail even on correct results.
constexpr double M = kMissing;

TEST(SeriesOps, EdgesGiveMissingValuesInsideTheSeries) {
    const Series x{1, 2, 3, 4};
    const Series none{M, M, M};
    // The operation is stored and run later in the loop. The lambdas capture the input series by
    // reference, so those must outlive the table.
    struct Case {
        std::string name;
        std::function<Series()> op;
        Series expected;
    };
    // Results keep the length of the first operand, and whatever can't be computed becomes missing
    // instead of being dropped. In the smoothing case the first valid value, 3, is the seed, and
    // the next is (1 * 6 + 2 * 3) / 3 = 4. A shift of -1 gives no values at all; it doesn't look
    // ahead.
    const Case cases[] = {
        {"shift 1", [&] { return shift(x, 1); }, {M, 1, 2, 3}},
        {"shift -1", [&] { return shift(x, -1); }, {M, M, M, M}},
        {"shift past end", [&] { return shift(x, 4); }, {M, M, M, M}},
        {"average of 2", [&] { return movingAverage(x, 2); }, {M, 1.5, 2.5, 3.5}},
        {"average of all", [&] { return movingAverage(x, 4); }, {M, M, M, 2.5}},
        {"average longer than series", [&] { return movingAverage(x, 5); }, {M, M, M, M}},
        {"average of 0", [&] { return movingAverage(x, 0); }, {M, M, M, M}},
        {"average of -2", [&] { return movingAverage(x, -2); }, {M, M, M, M}},
        {"average without values", [&] { return movingAverage(none, 2); }, {M, M, M}},
        {"smooth without values", [&] { return smoothAverage(none, 3, 1); }, {M, M, M}},
        {"smooth from first value", [&] { return smoothAverage(Series{M, 3, 6}, 3, 1); }, {M, 3, 4}},
        {"subtract shorter operand", [&] { return subtract(x, Series{1, 1}); }, {0, 1, M, M}},
        {"add constant where valid", [&] { return addConstant(Series{M, 2, 3}, 1.5); }, {M, 3.5, 4.5}},
        {"add missing constant", [&] { return addConstant(x, M); }, {M, M, M, M}},
        {"divide by zero and missing", [&] { return divide(x, Series{2, 0, 1, 1}); }, {0.5, M, 3, 4}},
        {"divide missing divisor", [&] { return divide(Series{1, 2}, Series{M, 2}); }, {M, 1}},
        {"scale", [&] { return scale(Series{M, 2}, 3); }, {M, 6}},
        {"absolute", [&] { return absolute(Series{M, -2, 3}); }, {M, 2, 3}},
        {"at least", [&] { return atLeast(Series{M, -2, 3}, 0); }, {M, 0, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.op(), c.expected) << c.name;
}

TEST(SeriesOps, EmptyInputsStayEmpty) {
    const Series empty;
    EXPECT_TRUE(shift(empty, 1).empty());
    EXPECT_TRUE(movingAverage(empty, 3).empty());
    EXPECT_TRUE(addConstant(empty, 1).empty());
    EXPECT_TRUE(smoothAverage(empty, 3, 1).empty());
    // The first operand sets the length, so a longer second one adds nothing.
    EXPECT_TRUE(subtract(empty, Series{1}).empty());
    // When no value is valid the result is the series' size, one past the last index, so callers
    // must compare it with the size before indexing.
    EXPECT_EQ(firstValid(Series{M, M}), 2u);
}

// The population deviation of the whole series, with no window; nothing to say for an empty
// series or one with a missing value.
TEST(SeriesOps, DeviationTakesTheWholeSeries) {
    EXPECT_DOUBLE_EQ(stdDev(Series{2, 4, 4, 4, 5, 5, 7, 9}), 2.0);  // mean 5, squares 32 / 8
    // Dividing by the count, not the count less one, is what gives a single value a deviation of 0
    // instead of a division by zero.
    EXPECT_DOUBLE_EQ(stdDev(Series{3}), 0.0);
    EXPECT_EQ(stdDev(Series{}), M);
    EXPECT_EQ(stdDev(Series{1, M, 3}), M);
}

}  // namespace
