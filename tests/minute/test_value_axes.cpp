// The value axes: intervals from the height, the percent and price ticks of the price pane, the
// widening of a flat price, the lower pane's scaled labels, and heights too small for ticks.
#include "chart_test_support.h"

#include "minute/axes/formula_number_y.h"
#include "minute/axes/main_number_y.h"
#include "minute/axes/main_percent_y.h"
#include "minute/overlay/min_formula_data.h"

#include "look/skin/colour_ids.h"

#include <cmath>
#include <limits>
#include <set>

using namespace minute_test;

namespace {

TEST(ValueAxes, IntervalsFollowTheHeight) {
    const std::pair<int, int> cases[] = {{300, 10}, {500, 16}, {45, 2}, {44, 0}, {30, 0}, {0, 0}, {75, 2}, {105, 4}};
    for (const auto& [height, intervals] : cases) EXPECT_EQ(BasicYCoodinate::intervalsFor(height), intervals) << height;
}

class PriceAxesTest : public ChartTest {
protected:
    PriceAxesTest()
        : percentAxis(std::make_unique<MainPercentY>(model, BasicYCoodinate::rightSide)),
          priceAxis(std::make_unique<MainNumberY>(BasicYCoodinate::leftSide, *percentAxis)) {}
    void show(const std::string& code, double prevClose, const std::vector<double>& prices, int height) {
        load(code, prevClose, {{kTradingDay, prices}});
        percentAxis->setSize(50, height);
        priceAxis->setSize(50, height);
        percentAxis->refresh();
    }
    static std::vector<juce::String> texts(const BasicYCoodinate& axis) {
        std::vector<juce::String> result;
        for (const auto& tick : axis.getTicks()) result.push_back(tick.text);
        return result;
    }

    std::unique_ptr<MainPercentY> percentAxis;
    std::unique_ptr<MainNumberY> priceAxis;
};

// A price that never moved still gets a scale: 0.01 per interval about the previous close.
TEST_F(PriceAxesTest, FlatPriceIsWidenedAboutThePreviousClose) {
    show("SH600000", 10.0, {10.0, 10.0, 10.0}, 300);
    EXPECT_EQ(percentAxis->getIntervals(), 10);
    EXPECT_NEAR(percentAxis->getRange().getMax(), 10.05, 1e-12);
    EXPECT_NEAR(percentAxis->getRange().getMin(), 9.95, 1e-12);
    EXPECT_EQ(texts(*percentAxis), (std::vector<juce::String>{"0.00%", "0.10%", "0.20%", "0.30%", "0.40%", "0.50%",
                                                              "0.10%", "0.20%", "0.30%", "0.40%", "0.50%"}));
    EXPECT_EQ(texts(*priceAxis), (std::vector<juce::String>{"10.00", "10.01", "10.02", "10.03", "10.04", "10.05",
                                                            "9.99", "9.98", "9.97", "9.96", "9.95"}));
}

// No axis repeats a label, whatever the security's decimals and price: the price axis writes
// the security's own decimals (a B share's 0.47, 0.47 and 0.41, 0.41 once), the percent axis
// never the same percentage twice on one side of the previous close (a dear share's or an
// index's flat day read 0.00% on every row).
TEST_F(PriceAxesTest, NoAxisRepeatsALabelWhateverTheDecimalsAndPrice) {
    source.addSecurity("SH900901", u8"龙信矿B", 9, 3);
    source.addSecurity("SH510050", u8"华兴50ETF", 9, 3);
    source.addSecurity("SH600519", u8"贵州酒业");
    const struct {
        const char* what;
        const char* code;
        double prevClose;
        std::vector<double> prices;
        int decimals;
    } cases[] = {
        {"a B share's day", "SH900901", 0.441, {0.433, 0.447, 0.429, 0.476}, 3},
        {"a B share's flat day", "SH900901", 0.441, {0.441}, 3},
        {"a fund's day", "SH510050", 2.514, {2.52, 2.501}, 3},
        {"a dear share's flat day", "SH600519", 1800.0, {1800.0}, 2},
        {"an index's flat day", "SH000001", 3000.0, {3000.0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.code, c.prevClose, c.prices, 600);
        ASSERT_FALSE(priceAxis->getTicks().empty());
        std::set<juce::String> prices;
        for (const auto& tick : priceAxis->getTicks()) {
            EXPECT_EQ(tick.text.fromFirstOccurrenceOf(".", false, false).length(), c.decimals) << tick.text;
            EXPECT_TRUE(prices.insert(tick.text).second) << tick.text << " twice";
        }
        std::set<juce::String> percents;
        for (const auto& tick : percentAxis->getTicks())
            EXPECT_TRUE(percents.insert((tick.value < 0 ? "-" : "") + tick.text).second) << tick.text << " twice";
    }
}

TEST_F(PriceAxesTest, TicksRiseAboveAndFallBelowThePreviousClose) {
    show("SH600000", 10.0, {10.5, 9.8}, 300);
    const auto& ticks = percentAxis->getTicks();
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_EQ(ticks[0].pos, 150);
    EXPECT_EQ(ticks[0].colourId, colour_ids::minuteMiddleTick);
    EXPECT_FALSE(ticks[0].dashed);
    for (std::size_t k = 1; k <= 5; ++k) {
        EXPECT_EQ(ticks[k].colourId, colour_ids::minuteRise) << k;
        EXPECT_EQ(ticks[k + 5].colourId, colour_ids::minuteFall) << k;
        EXPECT_EQ(ticks[k].shown, k < 5) << k;
        EXPECT_EQ(ticks[k + 5].shown, k < 5) << k;
        EXPECT_NEAR(ticks[k].value, k, 1e-9) << k;
        EXPECT_NEAR(ticks[k + 5].value, -static_cast<double>(k), 1e-9) << k;
    }
    EXPECT_NEAR(ticks[5].pos, 7, 1e-9);    // the top row, moved down by half the font
    EXPECT_NEAR(ticks[10].pos, 293, 1e-9);  // the bottom row, moved up
    EXPECT_EQ(ticks[10].text, "5.00%");
    EXPECT_EQ(priceAxis->getTicks()[5].text, "10.50");
    EXPECT_EQ(priceAxis->getTicks()[10].text, "9.50");
    EXPECT_DOUBLE_EQ(percentAxis->valueToY(0), 150);
    EXPECT_DOUBLE_EQ(percentAxis->percentToY(10.0, 10.5), 0);
}

// An index is priced to the point: two decimals, even steps, the previous close in the middle.
TEST_F(PriceAxesTest, AnIndexIsPricedToThePointInEvenSteps) {
    const struct {
        double prevClose;
        std::vector<double> prices;
    } cases[] = {
        {2285.59, {2290.12, 2283.4}},  // the 上证指数 day that read 2290, 2289 … 2286, 2284
        {3000.0, {3010.0, 2985.0}},
    };
    for (const auto& c : cases) {
        show("SH000001", c.prevClose, c.prices, 300);
        const auto& ticks = priceAxis->getTicks();
        ASSERT_EQ(ticks.size(), 11u) << c.prevClose;
        EXPECT_EQ(ticks[0].text, juce::String(c.prevClose, 2)) << "the middle line is the previous close";
        // Rows 1-5 above the middle, 6-10 below, each a step further out.
        const double step = ticks[1].value - ticks[0].value;
        EXPECT_GT(step, 0.0);
        for (int k = 1; k <= 5; ++k) {
            for (const int row : {k, k + 5}) {
                const juce::String& text = ticks[static_cast<std::size_t>(row)].text;
                EXPECT_EQ(text.fromFirstOccurrenceOf(".", false, false).length(), 2) << text;
                const double expected = c.prevClose + (row > 5 ? -k : k) * step;
                EXPECT_NEAR(text.getDoubleValue(), expected, 0.0051) << text << ": an even step from the middle";
            }
        }
    }
}

// Below 45 pixels there is no interval: the axes stay empty and register nothing.
TEST_F(PriceAxesTest, APaneTooLowForTicksLeavesTheAxesEmpty) {
    show("SH600000", 10.0, {10.5, 9.8}, 40);
    EXPECT_TRUE(percentAxis->getTicks().empty());
    EXPECT_TRUE(priceAxis->getTicks().empty());
    EXPECT_TRUE(percentAxis->getRange().getEntries().empty());
    EXPECT_TRUE(std::isfinite(percentAxis->valueToY(10.2)));
    EXPECT_TRUE(std::isfinite(percentAxis->valueAt(20)));
}

TEST_F(PriceAxesTest, NoPreviousCloseLeavesTheAxesEmpty) {
    show("SH600000", 10.0, {10.5, 9.8}, 300);
    ASSERT_FALSE(priceAxis->getTicks().empty());
    model.changeSecurity("SZ000001");
    reply(source.last("min"), RequestKind::MinuteBars, minuteBars("SZ000001", kTradingDay, 930, {10.0}));
    deliverPostedMessages();
    percentAxis->refresh();
    EXPECT_TRUE(percentAxis->getTicks().empty());
    EXPECT_TRUE(priceAxis->getTicks().empty());
}

// Prices no chart can scale (not a number, infinite, far beyond any price) never reach the axes
// as text: the axes are empty or label only what they can place.
TEST_F(PriceAxesTest, PricesNoScaleCanHoldLeaveNoNumberlessLabels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::vector<double> prices;
    } cases[] = {
        {"not a number", {nan, 10.2}},
        {"infinite high", {inf, 9.9}},
        {"infinite low", {10.1, -inf}},
        {"only not a number", {nan, nan}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show("SH600000", 10.0, c.prices, 300);
        for (const auto* axis : {static_cast<const BasicYCoodinate*>(percentAxis.get()),
                                 static_cast<const BasicYCoodinate*>(priceAxis.get())}) {
            EXPECT_LE(axis->getTicks().size(), 11u);
            for (const auto& tick : axis->getTicks()) {
                EXPECT_TRUE(std::isfinite(tick.value)) << tick.text;
                EXPECT_FALSE(tick.text.containsIgnoreCase("nan") || tick.text.containsIgnoreCase("inf")) << tick.text;
            }
        }
    }
}

class LowerAxisTest : public ChartTest {
protected:
    // The indicator over one day of minutes with the volumes and prices given.
    void show(const juce::String& name, const std::vector<std::int64_t>& volumes, int height) {
        std::vector<double> prices;
        for (std::size_t k = 0; k < volumes.size(); ++k) prices.push_back(10.0 + 0.01 * static_cast<double>(k % 7));
        model.changeSecurity("SH600000");
        const Request sub = source.last("min");
        reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SH600000", kTradingDay, 10.0)});
        auto bars = minuteBars("SH600000", kTradingDay, 930, prices);
        for (std::size_t k = 0; k < bars.size(); ++k) {
            bars[k].ChengJiaoLiang = volumes[k];
            bars[k].ChengJiaoE = static_cast<double>(volumes[k]) * 10;
        }
        reply(sub, RequestKind::MinuteBars, bars);
        deliverPostedMessages();
        formulaData.setFormulaIfChanged(name);
        formulaData.recompute();
        axis.setSize(50, height);
        axis.refresh();
    }

    MinFormulaData formulaData{&model, false};
    FormulaNumberY axis{formulaData, BasicYCoodinate::leftSide};
};

TEST_F(LowerAxisTest, LargeValuesAreShownDividedByAPowerOfTen) {
    show("VOL", {2'500'000'000, 1'000'000'000, 300'000'000}, 200);
    EXPECT_EQ(axis.getUnit(), 100);
    const auto& ticks = axis.getTicks();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks[0].text, "X100");
    EXPECT_FALSE(ticks[0].shown);
    EXPECT_NEAR(ticks[0].pos, 193, 1e-9);
    // The values fill all but the top 20 rows: 25,000,000 units at y 20.
    EXPECT_NEAR(axis.valueToY(25'000'000), 20, 1e-9);
    EXPECT_NEAR(ticks.back().value * 100, axis.valueAt(ticks.back().pos), 1e-6);
    EXPECT_EQ(ticks.size(), 6u);  // X100 and the five inner rows of 6 intervals
}

// Volumes as large as a damaged reply brings: the divisor is a power of ten however large, and
// every label a plain number of at most six digits.
TEST_F(LowerAxisTest, DivisorsOfHugeValuesArePowersOfTen) {
    const struct {
        std::int64_t volume;
        double unit;
        const char* unitText;
    } cases[] = {
        {2'500'000'000, 100, "X100"},
        {3'000'000'000'000, 1e5, "X100000"},
        {1'000'000'000'000'000'000, 1e11, "X100000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        show("VOL", {c.volume, c.volume / 2, c.volume / 4}, 200);
        EXPECT_EQ(axis.getUnit(), c.unit);
        const auto& ticks = axis.getTicks();
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks[0].text, c.unitText);
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_FALSE(ticks[i].text.containsChar('-')) << ticks[i].text;
            EXPECT_LE(ticks[i].text.length(), 6) << ticks[i].text;
            EXPECT_NEAR(ticks[i].value * c.unit, axis.valueAt(ticks[i].pos), 1e-6 * c.unit) << i;
        }
    }
}

TEST_F(LowerAxisTest, LabelDecimalsFollowTheIndicator) {
    const std::pair<const char*, int> cases[] = {{"VOL", 0}, {"CJE", 0}, {"MACD", 3}, {"RSI", 2}};
    std::vector<std::int64_t> volumes;
    for (int k = 0; k < 40; ++k) volumes.push_back(100 * (k % 5 + 1));
    for (const auto& [name, decimals] : cases) {
        show(name, volumes, 200);
        ASSERT_FALSE(axis.getTicks().empty()) << name;
        const juce::String text = axis.getTicks().back().text;
        const int point = text.indexOfChar('.');
        EXPECT_EQ(point < 0 ? 0 : text.length() - point - 1, decimals) << name << " " << text;
    }
}

TEST_F(LowerAxisTest, APaneOfTwentyPixelsOrLessHasNoTicks) {
    for (int height : {20, 10, 0}) {
        show("VOL", {1000, 2000}, height);
        EXPECT_TRUE(axis.getTicks().empty()) << height;
        EXPECT_TRUE(std::isfinite(axis.valueToY(1500))) << height;
    }
}

}  // namespace
