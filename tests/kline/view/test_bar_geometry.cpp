// The geometry the chart's panes share: plot margins, bar width and gap, and the mapping of
// values to rows in the numeric and logarithmic coordinates, with its degenerate cases.
#include <gtest/gtest.h>

#include <cmath>

#include "kline/view/bar_geometry.h"

namespace {

// A bar's slot is its width plus a gap of 0.4 widths, so 100 bars in 700 pixels give 700 / (100 *
// 1.4) = 5 and a gap of 2. At the newest bar the same width is shared by two slots more, 102.
TEST(BarGeometry, GivesWidthAndGapOfOneBar) {
    struct Case {
        int plotWidth;
        int count;
        bool atNewest;
        float width;
        float gap;
    };
    const Case cases[] = {
        {700, 100, false, 5.0f, 2.0f},
        {700, 100, true, 700.0f / (102 * 1.4f), 0.4f * 700.0f / (102 * 1.4f)},
        // Nothing to divide by: no bar slot, no room.
        {700, 0, false, 0.0f, 0.0f},
        {0, 100, true, 0.0f, 0.0f},
        {-5, 100, false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that both results are written even where 0 is expected; a call
        // that returned early without setting them would fail.
        float width = -1, gap = -1;
        computeBarGeometry(c.plotWidth, c.count, c.atNewest, width, gap);
        EXPECT_FLOAT_EQ(width, c.width) << c.plotWidth << " " << c.count;
        EXPECT_FLOAT_EQ(gap, c.gap) << c.plotWidth << " " << c.count;
    }
    float width = 0, gap = 0;
    computeBarGeometry(700, 100, true, width, gap);
    EXPECT_NEAR(width, 4.90, 0.005);
}

TEST(BarGeometry, LeavesTheTitleRowAndTheBottomMarginOutOfThePlot) {
    struct Case {
        juce::Rectangle<int> pane;
        int style;
        juce::Rectangle<int> plot;
    };
    // The height is what the two margins leave: 400 - 20 - 5 = 375 in style 6, 400 - 1 - 5 = 394
    // in style 8. In the pane of 15 rows the bottom margin of 2 begins at row 13, above where the
    // title row ends, so the plot collapses there instead of getting a negative height.
    const Case cases[] = {
        {{0, 0, 300, 400}, 6, {0, 20, 300, 375}},  // 400 / 80 = 5 at the bottom
        {{0, 0, 300, 100}, 6, {0, 20, 300, 78}},   // 100 / 80 = 1, raised to 2
        {{0, 0, 300, 400}, 8, {0, 1, 300, 394}},
        {{10, 50, 300, 400}, 6, {10, 70, 300, 375}},
        {{0, 0, 300, 15}, 6, {0, 13, 300, 0}},     // too low: empty, at the bottom margin
    };
    for (const auto& c : cases)
        EXPECT_EQ(kline::plotAreaOf(c.pane, c.style), c.plot) << c.pane.toString() << " style " << c.style;
}

TEST(ValueScale, MapsValuesToRowsAndBack) {
    const juce::Rectangle<float> plot(0, 20, 700, 200);  // bottom at 220
    // The maximum is passed before the minimum. Ten units over 200 rows make 20 rows a unit, so 15
    // lies 100 rows above the bottom, at 120.
    const kline::ValueScale numeric(plot, 20, 10, kline::numericCoordinates);
    EXPECT_FLOAT_EQ(numeric.rowOf(15), 120.0f);
    EXPECT_FLOAT_EQ(numeric.rowOf(20), 20.0f);
    EXPECT_NEAR(numeric.valueAt(120.0f), 15.0, 1e-9);

    const kline::ValueScale logarithmic(plot, 20, 10, kline::logarithmicCoordinates);
    // ln 1.5 / ln 2 is about 0.585, or 117 of the 200 rows, which puts 15 at row 103, higher than
    // its numeric row of 120.
    const double expected = 220 - (std::log(15.0) - std::log(10.0)) * 200 / (std::log(20.0) - std::log(10.0));
    EXPECT_NEAR(logarithmic.rowOf(15), expected, 1e-3);
    EXPECT_NEAR(logarithmic.rowOf(15), 103.0, 0.05);
    // The way back raises 2.718282, not e: close, not exact.
    EXPECT_NEAR(logarithmic.valueAt(logarithmic.rowOf(15)), 15.0, 1e-4);
}

TEST(ValueScale, MissingValuesStayMissing) {
    const kline::ValueScale scale({0, 20, 700, 200}, 20, 10, kline::numericCoordinates);
    // A missing value may come as the double or the float marker; both give the float marker as
    // row, and the way back widens it to the double one.
    EXPECT_EQ(scale.rowOf(-DBL_MAX), -FLT_MAX);
    EXPECT_EQ(scale.rowOf(-FLT_MAX), -FLT_MAX);
    EXPECT_EQ(scale.valueAt(-FLT_MAX), -DBL_MAX);
}

TEST(ValueScale, DegenerateScalesAreFlatNeverNaN) {
    struct Case {
        const char* name;
        juce::Rectangle<float> plot;
        double max;
        double min;
        int type;
        double value;
    };
    // Each case would otherwise divide by zero or take the logarithm of zero or of a negative
    // number.
    const Case cases[] = {
        {"flat range", {0, 20, 700, 200}, 10, 10, kline::numericCoordinates, 10},
        {"no range yet", {0, 20, 700, 200}, -DBL_MAX, -DBL_MAX, kline::numericCoordinates, 10},
        {"plot without height", {0, 20, 700, 0}, 20, 10, kline::numericCoordinates, 15},
        {"logarithm of max 1 over min near 0", {0, 20, 700, 200}, 1, 1e-9, kline::logarithmicCoordinates, 0.5},
        {"logarithm of a price of 0", {0, 20, 700, 200}, 20, 10, kline::logarithmicCoordinates, 0},
        {"logarithm of a negative price", {0, 20, 700, 200}, 20, -5, kline::logarithmicCoordinates, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kline::ValueScale scale(c.plot, c.max, c.min, c.type);
        const float row = scale.rowOf(c.value);
        EXPECT_TRUE(std::isfinite(row));
        // Finite is not enough: 0 lies far below the minimum of 10, yet its row must stay within
        // the plot. Without height both edges are 20, so only row 20 passes.
        EXPECT_GE(row, c.plot.getY());
        EXPECT_LE(row, c.plot.getBottom());
        EXPECT_TRUE(std::isfinite(scale.valueAt(c.plot.getCentreY())));
    }
}

}  // namespace
