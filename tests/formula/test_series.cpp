/*
 * Checks how a CDataArray reports bars that hold no value. A read is limited by the array bounds
 * and by the first valid index, and valueAt gives kMissing outside either. getMinMax refuses
 * ranges that break these limits.
 */
#include "formula/series.h"

#include <gtest/gtest.h>

#include <cmath>

using formula::CDataArray;
using formula::kDrawNothing;
using formula::kMissing;

TEST(Series, NewBarsAreMissingUntilFilled) {
    CDataArray s(5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.valueAt(i), kMissing) << i;
    EXPECT_EQ(s.lastValue(), kMissing);
    s.fill(1.0);
    EXPECT_EQ(s.valueAt(4), 1.0);
    EXPECT_EQ(s.lastValue(), 1.0);
    EXPECT_EQ(s.valueAt(5), kMissing);
    EXPECT_EQ(s.valueAt(-1), kMissing);
}

TEST(Series, SizeZeroHidesOldValues) {
    CDataArray s(3);
    s.fill(7.0);
    s.setSize(0);
    EXPECT_EQ(s.firstValid(), -1);
    EXPECT_EQ(s.valueAt(0), kMissing);
    EXPECT_EQ(s.lastValue(), kMissing);
    EXPECT_EQ(s.validBegin(), s.end());
}

TEST(Series, BarsBelowFirstValidAreMissing) {
    CDataArray s(4);
    s.fill(2.0);
    s.setFirstValid(2);
    EXPECT_EQ(s.valueAt(1), kMissing);
    EXPECT_EQ(s.valueAt(2), 2.0);
    EXPECT_EQ(s.validBegin() - s.values().begin(), 2);
}

TEST(Series, FillRangeStopsAtTheArray) {
    CDataArray s(4);
    s.fill(0.0);
    s.fillRange(2, -1, 9.0);
    // Bar 3 is written by this call last, so the result shows 100 being cut at the array's end and
    // the earlier -1 reaching at least bar 2.
    s.fillRange(3, 100, 8.0);
    EXPECT_EQ(s.values(), (std::vector<double>{0.0, 0.0, 9.0, 8.0}));
}

TEST(Series, MinMaxSkipsMissingAndDrawNothing) {
    CDataArray s(5);
    s.values() = {kMissing, 3.0, kDrawNothing, 5.0, NAN};
    double min = 0, max = 0;
    ASSERT_TRUE(s.getMinMax(min, max, 0, 4));
    EXPECT_EQ(min, 3.0);
    EXPECT_EQ(max, 5.0);

    s.values() = {kMissing, kDrawNothing, kMissing, kMissing, kMissing};
    // True means the range was acceptable, not that it held a value: min and max still carry their
    // markers.
    ASSERT_TRUE(s.getMinMax(min, max, 0, 4));
    EXPECT_EQ(min, kMissing);
    EXPECT_EQ(max, kDrawNothing);
}

TEST(Series, MinMaxRefusesRangesOutsideTheValidBars) {
    CDataArray s(5);
    s.fill(1.0);
    s.setFirstValid(1);
    CDataArray none;
    struct Case {
        // In order: an end past the last index 4, a start below the first valid bar 1, a reversed
        // range, and an empty series.
        const CDataArray* series;
        int from, to;
    } cases[] = {{&s, 1, 5}, {&s, 0, 3}, {&s, 3, 2}, {&none, 0, 0}};
    for (const Case& c : cases) {
        double min = 0, max = 0;
        EXPECT_FALSE(c.series->getMinMax(min, max, c.from, c.to)) << c.from << ".." << c.to;
        EXPECT_EQ(min, kMissing);
        EXPECT_EQ(max, kDrawNothing);
    }
    CDataArray noValue(3);
    noValue.fill(1.0);
    noValue.setFirstValid(-1);
    double min = 0, max = 0;
    EXPECT_FALSE(noValue.getMinMax(min, max, 0, 2));
}
