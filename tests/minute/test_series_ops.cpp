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

constexpr double M = kMissing;

TEST(SeriesOps, EdgesGiveMissingValuesInsideTheSeries) {
    const Series x{1, 2, 3, 4};
    const Series none{M, M, M};
    struct Case {
        std::string name;
        std::function<Series()> op;
        Series expected;
    };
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
        {"deviation of 1", [&] { return movingStdDev(x, 1); }, {M, M, M, M}},
        {"deviation of 0", [&] { return movingStdDev(x, 0); }, {M, M, M, M}},
        {"smooth without values", [&] { return smoothAverage(none, 3, 1); }, {M, M, M}},
        {"smooth from first value", [&] { return smoothAverage(Series{M, 3, 6}, 3, 1); }, {M, 3, 4}},
        {"subtract shorter operand", [&] { return subtract(x, Series{1, 1}); }, {0, 1, M, M}},
        {"add from later first value", [&] { return add(x, Series{M, M, 1, 1}); }, {M, M, 4, 5}},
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
    EXPECT_TRUE(movingStdDev(empty, 3).empty());
    EXPECT_TRUE(smoothAverage(empty, 3, 1).empty());
    EXPECT_TRUE(subtract(empty, Series{1}).empty());
    EXPECT_EQ(firstValid(Series{M, M}), 2u);
}

// Sample deviation of each window around its own mean.
TEST(SeriesOps, MovingDeviationFollowsTheWindow) {
    const Series x{2, 4, 4, 4, 5, 5, 7, 9};
    const Series deviation = movingStdDev(x, 4);
    EXPECT_TRUE(deviation[2] == M);
    EXPECT_DOUBLE_EQ(deviation[3], 1.0);                  // 2 4 4 4: mean 3.5, squares 3 -> sqrt(3 / 3)
    EXPECT_DOUBLE_EQ(deviation[7], std::sqrt(11.0 / 3));  // 5 5 7 9: mean 6.5, squares 11
}

}  // namespace
