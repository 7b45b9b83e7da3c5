// What the algorithm window's gauges derive from hand-made bars: the visible bars, the
// barometer's lamps, the strength dial's needle, the capital amounts, the dashboard's flow, the
// position states and the chip buckets.
#include <gtest/gtest.h>

#include "algorithm_bars.h"
#include "web/algorithm/gauge_series.h"

namespace {

using namespace algorithm_test;
using namespace Algorithm;

TEST(GaugeSeriesTest, MovingAverageStartsWithTheFirstValueAndGrowsItsWindow) {
    EXPECT_EQ(movingAverage({1, 2, 3, 4, 5}, 2), (std::vector<double>{1, 2, 2.5, 3.5, 4.5}));
    EXPECT_EQ(movingAverage({4, 2, 6, 1}, 13), (std::vector<double>{4, 2, 4, 3}));
    EXPECT_TRUE(movingAverage({}, 3).empty());
}

TEST(GaugeSeriesTest, TheKlineViewShowsExactlyTheBarsThatFit) {
    const struct {
        int count, width, step, first, last;
    } cases[] = {
        {100, 80, 8, 90, 99},  // ten fit: the last ten
        {100, 87, 8, 90, 99},  // a part of a bar does not count
        {5, 80, 8, 0, 4},      // fewer than fit
        {10, 80, 8, 0, 9},     // exactly as many as fit
    };
    for (const auto& c : cases) {
        const auto r = visibleBars(c.count, c.width, c.step);
        EXPECT_EQ(r.first, c.first) << c.count << " bars in " << c.width;
        EXPECT_EQ(r.last, c.last) << c.count << " bars in " << c.width;
        EXPECT_LE(r.last - r.first + 1, c.width / c.step);
    }
}

TEST(GaugeSeriesTest, BarometerLampsFollowTheBreadthAverages) {
    const struct {
        BarometerPoint point;
        int lamp;
    } rules[] = {
        {{1, 2, 3}, 3}, {{3, 2, 1}, 1}, {{3, 1, 3}, 2}, {{2, 2, 2}, 2}, {{1, 3, 2}, 2},
    };
    for (const auto& r : rules)
        EXPECT_EQ(litLamp(r.point), r.lamp) << r.point.m13 << " " << r.point.m10 << " " << r.point.m30;

    // Forty days of balanced breadth, then the market turns.
    const auto series = [](std::int64_t rising, std::int64_t falling) {
        Bars bars;
        for (int i = 0; i < 40; ++i)
            bars.push_back(bar("SH000001", {day(i), 10, 11, 9, 10, 0, 500, 500}));
        for (int i = 40; i < 45; ++i)
            bars.push_back(bar("SH000001", {day(i), 10, 11, 9, 10, 0, rising, falling}));
        return barometerSeries(bars);
    };
    EXPECT_EQ(litLamp(series(900, 100).at(day(44))), 1) << "broad rises";
    EXPECT_EQ(litLamp(series(100, 900).at(day(44))), 3) << "broad falls";
    EXPECT_EQ(litLamp(series(500, 500).at(day(44))), 2) << "nothing moves";
    // No securities counted: breadth 0.
    EXPECT_EQ(breadth(bar("SH000001", {0, 1, 1, 1, 1, 0, 0, 0})), 0);
    EXPECT_DOUBLE_EQ(breadth(bar("SH000001", {0, 1, 1, 1, 1, 0, 300, 100})), 50);
}

TEST(GaugeSeriesTest, TheStrengthNeedleStaysOnTheDial) {
    const struct {
        double value, smallest, largest, degrees;
    } cases[] = {
        {-20, -20, 60, 0}, {60, -20, 60, 180}, {20, -20, 60, 90}, {-30, -20, 60, 0}, {5, 5, 5, 0},
        {45, 40, 50, 90},  // all values above 0: the needle still spans the dial
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(strengthNeedleDegrees(c.value, c.smallest, c.largest), c.degrees) << c.value;

    Bars bars;
    for (int i = 0; i < 3; ++i)
        bars.push_back(bar("SH000001", {day(i), 10, 11, 9, 10, 0, 100 + 100 * i, 300}));
    const auto s = strengthSeries(bars);
    EXPECT_DOUBLE_EQ(s.values.at(day(0)), 40 - 50);
    EXPECT_DOUBLE_EQ(s.values.at(day(1)), 40 - 20);
    EXPECT_DOUBLE_EQ(s.smallest, -10);
    EXPECT_DOUBLE_EQ(s.largest, 40 - 10);  // (−20 + 0) / 2 + 40
}

TEST(GaugeSeriesTest, CapitalAmountsInWanAndYi) {
    const struct {
        double amount;
        const char* shown;
    } cases[] = {
        {123456789, "1.23亿"}, {10000000, "0.10亿"}, {9999999, "1000.00万"},
        {12345, "1.23万"},     {1000, "0.10万"},     {999.5, "999.50"}, {0, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatAmount(c.amount), juce::String::fromUTF8(c.shown)) << c.amount;

    DDXRecord r{};
    r.time = 1780300800;
    r.retailBuy[0] = 1;
    r.retailBuy[1] = 2;
    r.mainBuy[0] = 10;
    r.mainBuy[1] = 20;
    r.retailSell[0] = 100;
    r.retailSell[1] = 200;
    r.mainSell[0] = 1000;
    r.mainSell[1] = 2000;
    const auto series = capitalSeries({r});
    ASSERT_EQ(series.count(1780300800 - 28800), 1u) << "samples are in Beijing time";
    const auto& v = series.at(1780300800 - 28800).values;
    EXPECT_EQ(std::vector<double>(v, v + 6), (std::vector<double>{33, 3300, 30, 3000, 3, 300}));
}

TEST(GaugeSeriesTest, DashboardFlowSkipsFlatBarsAndStaysWithinItsScale) {
    // Close at the high: the whole volume flows in; a flat bar adds nothing.
    Bars bars;
    bars.push_back(bar("SH600085", {day(0), 10, 11, 9, 11, 1000000}));
    bars.push_back(bar("SH600085", {day(1), 10, 10, 10, 10, 99999999}));
    bars.push_back(bar("SH600085", {day(2), 10, 11, 9, 9, 500000}));
    const auto stock = controlSeries("SH600085", bars);
    EXPECT_DOUBLE_EQ(stock.at(day(0)), 20);  // 2 × 1,000,000 / 100,000
    EXPECT_DOUBLE_EQ(stock.at(day(1)), 20);
    EXPECT_DOUBLE_EQ(stock.at(day(2)), 10);  // 2 × (10 − 5)

    const auto index = controlSeries("SH000001", bars);
    EXPECT_DOUBLE_EQ(index.at(day(0)), 2 * 1000000 / 1e8);

    Bars heavy;
    for (int i = 0; i < 15; ++i)
        heavy.push_back(bar("SZ000001", {day(i), 10, 11, 9, i < 12 ? 11.0 : 9.0, 10000000}));
    const auto clamped = controlSeries("SZ000001", heavy);
    EXPECT_DOUBLE_EQ(clamped.at(day(5)), 100);
    // From the twelfth bar on, only the last ten bars count: 2 × (8 × 100 − 2 × 100) clamps too.
    EXPECT_DOUBLE_EQ(clamped.at(day(13)), 100);

    Bars falling;
    for (int i = 0; i < 15; ++i)
        falling.push_back(bar("SZ000001", {day(i), 10, 11, 9, i < 12 ? 9.0 : 10.9, 100000}));
    const auto low = controlSeries("SZ000001", falling);
    EXPECT_DOUBLE_EQ(low.at(day(3)), 0) << "outflow clamps at 0";
    // The last ten bars: seven out (−1 each), three in (+0.9 each): still below 0.
    EXPECT_DOUBLE_EQ(low.at(day(14)), 0);
}

TEST(GaugeSeriesTest, PositionStatesFromTheDailyAndWeeklyPairs) {
    const struct {
        double dk, dd, wk, wd;
        int state;
    } rules[] = {
        {40, 50, 60, 50, 1}, {60, 50, 40, 50, 2}, {60, 50, 60, 50, 3}, {40, 50, 40, 50, 4},
        {50, 50, 60, 40, 4},  // daily K equals daily D
        {60, 40, 50, 50, 4},  // weekly K equals weekly D
    };
    for (const auto& r : rules)
        EXPECT_EQ(positionState(r.dk, r.dd, r.wk, r.wd), r.state) << r.dk << " " << r.dd << " " << r.wk << " " << r.wd;

    // Monday to Friday, then Monday and Tuesday of the next week.
    Bars daily;
    const double closes[] = {10, 11, 12, 11, 13, 12, 14};
    const int days[] = {0, 1, 2, 3, 4, 7, 8};
    for (int i = 0; i < 7; ++i)
        daily.push_back(bar("SH000001", {day(days[i]), closes[i] - 0.5, closes[i] + 1, closes[i] - 1, closes[i], 100}));
    std::vector<int> weekOfDay;
    const auto weeks = weeklyBars(daily, &weekOfDay);
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weekOfDay, (std::vector<int>{0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(weeks[0].ShiJian, day(0));
    EXPECT_DOUBLE_EQ(weeks[0].KaiPanJia, 9.5);
    EXPECT_DOUBLE_EQ(weeks[0].ShouPanJia, 13);
    EXPECT_DOUBLE_EQ(weeks[0].ZuiGaoJia, 14);
    EXPECT_DOUBLE_EQ(weeks[0].ZuiDiJia, 9);
    EXPECT_EQ(weeks[0].ChengJiaoLiang, 500);

    // RSV over n + 1 bars; K and D smoothed from the first value.
    const auto pair = kd(daily, 1, 3, 3);
    // Bar 1: low 9, high 12 over bars 0..1 → RSV = (11 − 9) / 3 × 100.
    EXPECT_NEAR(pair.k[1], (200.0 / 3 + 50) / 2, 1e-9);
    EXPECT_NEAR(pair.d[1], (pair.k[1] + pair.k[0]) / 2, 1e-9);

    // Closing at the high every day keeps K = D = 100: state 4 whatever the weeks say.
    Bars rising;
    for (int i = 0; i < 30; ++i)
        rising.push_back(bar("SH000001", {day(i), 10.0 + i, 11.0 + i, 9.0 + i, 11.0 + i, 100}));
    for (const auto& [time, state] : positionStates(rising))
        EXPECT_EQ(state, 4) << time;
}

TEST(GaugeSeriesTest, ChipBucketsSpreadEachVolumeOnce) {
    // The range 10 to 20 in ten buckets of 1.
    Bars bars;
    bars.push_back(bar("SH600085", {day(0), 11, 12, 10, 11, 3000000}));
    bars.push_back(bar("SH600085", {day(1), 19, 20, 18, 19, 6000000}));
    bars.push_back(bar("SH600085", {day(2), 15, 15.5, 15, 15, 1000000}));
    const auto chips = chipBuckets(bars, 2, 0, 2, 10);
    ASSERT_EQ(chips.buckets.size(), 10u);
    EXPECT_DOUBLE_EQ(chips.step, 1);
    EXPECT_DOUBLE_EQ(chips.rangeLow, 10);
    EXPECT_DOUBLE_EQ(chips.rangeHigh, 20);
    // 3 (units of 10,000 lots) over buckets 0..2; 6 over 8..10, the last taken as 9; 1 over 5..6.
    const std::vector<double> expected{1, 1, 1, 0, 0, 0.5, 0.5, 0, 2, 4};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(chips.buckets[i], expected[i]) << "bucket " << i;
    double sum = 0;
    for (const double v : chips.buckets)
        sum += v;
    EXPECT_DOUBLE_EQ(sum, 10) << "every bar's volume counts exactly once";

    EXPECT_TRUE(chipBuckets(bars, 3, 0, 2, 10).buckets.empty()) << "cursor outside the bars";
    EXPECT_TRUE(chipBuckets(Bars{bars[2]}, 0, 0, 0, 10).buckets.size() == 10u);
    Bars flat{bar("SH600085", {day(0), 10, 10, 10, 10, 100})};
    EXPECT_TRUE(chipBuckets(flat, 0, 0, 0, 10).buckets.empty()) << "a flat range has no buckets";
}

}  // namespace
