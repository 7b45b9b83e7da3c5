// The eleven built-in minute indicators: the factory, their lines, colours and parameters, and
// the values the chart relies on.
#include "indicator_test_support.h"

#include "minute/indicators/series_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace minute_test;

namespace {

// Drives the built-in minute indicators through one path: a formula is made by name, given a span
// over prepared bars and computed, and the tests then read its lines, parameters and times. Some
// tests pin exact values worked out by hand, others compare within 1e-12 where rounding enters.
// The remaining tests cover the edges: windows longer than the day, a second run on the same
// formula, and a day without bars.
std::vector<std::string> lineNames(const QvFormula& f) {
    std::vector<std::string> names;
    for (const auto& line : f.getLines()) names.push_back(line->name);
    return names;
}

// Returns null for a name the factory doesn't know. Only the factory test checks for that; the
// other tests dereference the result at once, so they must pass known names.
std::shared_ptr<QvFormula> computed(const std::string& name, const std::vector<_KLINEDATA>& bars) {
    auto f = createQvFormula(name);
    if (!f) return f;
    f->bars = BarSpan(bars);
    f->compute();
    return f;
}

TEST(MinuteIndicators, MadeByTheirExactName) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::int32_t> params;
    };
    // Vectors compare element by element, so the order of lines and parameters counts as well as
    // their content. Other tests rely on that order when they pick lines by index.
    const Case cases[] = {
        {"MA", {"MA5", "MA10", "MA20", "MA60", "MA120", "MA250"}, {5, 10, 20, 60, 120, 250}},
        {"BOLL", {"MID", "UPPER", "LOWER"}, {20, 2}},
        {"VOL", {""}, {}},
        {"MACD", {"DIFF", "DEA", "MACD"}, {12, 26, 9}},
        {"DMA", {"DDA", "AMA"}, {10, 50, 10}},
        {"RSI", {"RSI1", "RSI2", "RSI3"}, {6, 12, 24}},
        {"BIAS", {"BIAS1", "BIAS2", "BIAS3"}, {6, 12, 24}},
        {"CJE", {""}, {}},
        {"AVERAGE", {"AVERAGE"}, {}},
        {"LINGXIAN", {"LINGXIAN"}, {}},
        {"DKX", {"DKX"}, {}},
    };
    // Thirty bars are fewer than the longer windows need, yet every listed line must still exist.
    const auto bars = barsWithPrices(walkingPrices(30));
    for (const auto& c : cases) {
        const auto f = computed(c.name, bars);
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(lineNames(*f), c.lines) << c.name;
        EXPECT_EQ(f->params, c.params) << c.name;
    }
    // VOL has default parameters although its params are empty after a run; the two are separate.
    EXPECT_EQ(createQvFormula("VOL")->defaultParams(), (std::vector<std::int32_t>{5, 10, 20}));
    // The lookup neither folds case nor trims blanks.
    for (const char* name : {"ma", "MA ", "", "Macd", "KDJ"}) EXPECT_FALSE(createQvFormula(name)) << name;
}

TEST(MinuteIndicators, MovingAveragesStartOnceTheWindowIsFullAndAreVisible) {
    const auto f = computed("MA", barsWithPrices(walkingPrices(30)));
    const auto& lines = f->getLines();
    const auto& ma20 = lines[2]->values;
    // Indexes count from 0, so the twentieth price, the first to fill a window of 20, is at 19.
    EXPECT_EQ(minute::series::firstValid(ma20), 19u);
    // These are MA60, MA120 and MA250. No window fills in 30 bars, so firstValid gives the size,
    // 30, while the line still holds one value per bar.
    for (std::size_t k : {3u, 4u, 5u}) {
        EXPECT_EQ(minute::series::firstValid(lines[k]->values), 30u) << lines[k]->name;
        EXPECT_EQ(lines[k]->values.size(), 30u);
    }
    // The top byte is the alpha, and 0xFF is opaque. The cast makes the shift unsigned, so no sign
    // bits are carried in.
    for (const auto& line : lines) EXPECT_EQ(static_cast<std::uint32_t>(line->colour) >> 24, 0xFFu) << line->name;
    EXPECT_EQ(static_cast<std::uint32_t>(lines[0]->colour), 0xFF00F689u);
}

TEST(MinuteIndicators, RsiAfterOneMinute) {
    // One change decides all three periods alike: 10 to 10.5 is all gain and gives 100, 10 to 9.5
    // is all loss and gives 0, and no change leaves no ratio to form, so the value is missing.
    const std::pair<double, double> cases[] = {{10.5, 100.0}, {9.5, 0.0}, {10.0, minute::kMissing}};
    for (const auto& [second, expected] : cases) {
        const auto f = computed("RSI", barsWithPrices({10.0, second}));
        for (const auto& line : f->getLines()) {
            EXPECT_TRUE(missing(line->values[0])) << line->name;
            EXPECT_EQ(line->values[1], expected) << line->name << " after " << second;
        }
    }
}

TEST(MinuteIndicators, MacdOfAFlatDayIsZero) {
    const auto f = computed("MACD", barsWithPrices(std::vector<double>(40, 12.34)));
    for (const auto& line : f->getLines()) {
        ASSERT_EQ(line->values.size(), 40u);
        // Every minute is checked from the first on, so a missing value during warm-up would fail
        // here too.
        for (double v : line->values) EXPECT_NEAR(v, 0.0, 1e-12) << line->name;
    }
    EXPECT_EQ(f->getLines()[2]->type, QvFormulaLine::sticks);
}

// The band is MID moved by K times the population deviation of every price of the day: one width
// at every minute where MID has a value, and a later minute widens or narrows the whole band.
TEST(MinuteIndicators, BollingerBandIsTheDaysDeviationAroundTheMiddle) {
    const auto prices = walkingPrices(60);
    // Works the deviation out apart from the indicator, dividing by n rather than n - 1.
    const auto deviationOf = [](const std::vector<double>& p, std::size_t n) {
        double mean = 0;
        for (std::size_t j = 0; j < n; ++j) mean += p[j] / static_cast<double>(n);
        double squares = 0;
        for (std::size_t j = 0; j < n; ++j) squares += (p[j] - mean) * (p[j] - mean);
        return std::sqrt(squares / static_cast<double>(n));
    };
    // The 40 minutes are the start of the same 60 prices, so each run must use the deviation of
    // its own length.
    for (const std::size_t minutes : {40u, 60u}) {
        const auto f = computed("BOLL", barsWithPrices(std::vector<double>(prices.begin(), prices.begin() + minutes)));
        const auto& mid = f->getLines()[0]->values;
        const auto& upper = f->getLines()[1]->values;
        const auto& lower = f->getLines()[2]->values;
        const double width = 2 * deviationOf(prices, minutes);
        // MID averages 20 prices, so indexes 0 to 18 have no band and 19 is the first with one.
        for (std::size_t i = 0; i < 19; ++i) EXPECT_TRUE(missing(upper[i]) && missing(lower[i])) << i;
        for (std::size_t i = 19; i < minutes; ++i) {
            EXPECT_NEAR(upper[i] - mid[i], width, 1e-12) << minutes << " minutes, at " << i;
            EXPECT_NEAR(mid[i] - lower[i], width, 1e-12) << minutes << " minutes, at " << i;
        }
        EXPECT_EQ(static_cast<std::uint32_t>(f->getLines()[1]->colour), 0xFFFFFF00u);
        EXPECT_EQ(static_cast<std::uint32_t>(f->getLines()[2]->colour), 0xFFFF00FFu);
    }
    const auto flat = computed("BOLL", barsWithPrices(std::vector<double>(25, 10.0)));
    EXPECT_EQ(flat->getLines()[1]->values[24], 10.0) << "a flat day has no band width";
}

TEST(MinuteIndicators, VolumeAndAmountBars) {
    auto bars = barsWithPrices({10.0, 9.9, 10.1});
    // Volumes are shown in whole hundreds with the rest dropped: 199 gives 1 and 12345 gives 123.
    // The amount below is passed on unscaled.
    bars[0].ChengJiaoLiang = 199;
    bars[1].ChengJiaoLiang = 12345;
    bars[2].ChengJiaoLiang = 0;
    bars[1].ChengJiaoE = 122215.5;
    const auto vol = computed("VOL", bars);
    const auto& line = *vol->getLines()[0];
    EXPECT_EQ(line.values, (std::vector<double>{1.0, 123.0, 0.0}));
    EXPECT_EQ(line.type, QvFormulaLine::volumeBars);
    EXPECT_EQ(line.prices, (std::vector<double>{10.0, 9.9, 10.1}));
    EXPECT_TRUE(vol->params.empty());
    const auto cje = computed("CJE", bars);
    EXPECT_EQ(cje->getLines()[0]->values[1], 122215.5);
    EXPECT_EQ(cje->getLines()[0]->prices, line.prices);
}

TEST(MinuteIndicators, ColumnsOfTheBars) {
    auto bars = barsWithPrices({10.0, 10.2});
    // Each field is set on one bar only; the other bar's 0.0 must come through as a value, not as
    // missing.
    bars[0].JunJia = 10.05;
    bars[1].LingXianZhiBiao = 3.5;
    bars[1].DuoKongXian = -1.25;
    EXPECT_EQ(computed("AVERAGE", bars)->getLines()[0]->values, (std::vector<double>{10.05, 0.0}));
    EXPECT_EQ(computed("LINGXIAN", bars)->getLines()[0]->values, (std::vector<double>{0.0, 3.5}));
    const auto dkx = computed("DKX", bars);
    EXPECT_EQ(dkx->getLines()[0]->values, (std::vector<double>{0.0, -1.25}));
    EXPECT_EQ(dkx->getLines()[0]->type, QvFormulaLine::sticks);
    EXPECT_EQ(dkx->getTimes(), (std::vector<std::int64_t>{bars[0].ShiJian, bars[1].ShiJian}));
}

TEST(MinuteIndicators, RunsStartAfresh) {
    const auto bars = barsWithPrices(walkingPrices(50));
    for (const char* name : {"MA", "BOLL", "MACD", "DMA", "RSI", "BIAS", "VOL"}) {
        auto f = computed(name, bars);
        // Copies the list, so the second compute() can't change what it is compared with.
        const auto first = f->getLines();
        f->compute();
        ASSERT_EQ(f->getLines().size(), first.size()) << name;
        for (std::size_t k = 0; k < first.size(); ++k) {
            // Different line objects with equal values show that a run builds its lines anew and
            // carries no sums over from the last one.
            EXPECT_NE(f->getLines()[k], first[k]) << name;
            EXPECT_EQ(f->getLines()[k]->values, first[k]->values) << name;
        }
    }
}

TEST(MinuteIndicators, NoBarsGiveEmptyLines) {
    for (const char* name : {"MA", "BOLL", "VOL", "MACD", "DMA", "RSI", "BIAS", "CJE", "AVERAGE", "LINGXIAN", "DKX"}) {
        const auto f = computed(name, {});
        EXPECT_FALSE(f->getLines().empty()) << name;
        for (const auto& line : f->getLines()) EXPECT_TRUE(line->values.empty()) << name;
        EXPECT_TRUE(f->getTimes().empty()) << name;
    }
}

}  // namespace
