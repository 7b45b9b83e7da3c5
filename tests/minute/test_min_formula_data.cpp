// An indicator over the shown days: per-day results, the range of a lower pane and of a
// price-pane line, and the values at a minute.
#include "chart_test_support.h"

#include "minute/overlay/min_formula_data.h"
#include "minute/price_base.h"

using namespace minute_test;
using minute::kMissing;
using minute::kUnsetLow;

namespace {

class FormulaDataTest : public ChartTest {
protected:
    // One day of minutes whose average, leading and long-short columns are the values given.
    void loadColumns(const std::string& code, double prevClose, int date, const std::vector<double>& values) {
        model.changeSecurity(code);
        const Request sub = source.last("min");
        reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord(code, date, prevClose)});
        // Every close equals the previous close, so the prices add nothing to a range and what the
        // tests measure comes from the three columns alone.
        const std::vector<double> flat(values.size(), prevClose);
        auto bars = minuteBars(code, date, 930, flat);
        for (std::size_t k = 0; k < bars.size(); ++k) {
            bars[k].JunJia = values[k];
            bars[k].LingXianZhiBiao = values[k];
            bars[k].DuoKongXian = values[k];
        }
        reply(sub, RequestKind::MinuteBars, bars);
        deliverPostedMessages();
    }

    static std::pair<double, double> rangeOf(const MinFormulaData& data) {
        double max = 0;
        double min = 0;
        data.getRange(max, min);
        return {max, min};
    }
};

TEST_F(FormulaDataTest, RangesOfPricePaneAndLowerPaneLines) {
    struct Case {
        const char* formula;
        bool onPricePane;
        std::vector<double> values;
        double max;
        double min;
    };
    // On the price pane a range is symmetric: AVERAGE lies at most 0.4 from the previous close
    // 10.0, giving 10.4 and 9.6, and DKX mirrors its largest magnitude 5.0 about zero. On a lower
    // pane the plain extremes of the values count, such as 3.0 and -5.0.
    const Case cases[] = {
        {"AVERAGE", true, {10.1, 10.4, 10.2}, 10.4, 9.6},
        {"AVERAGE", false, {10.1, 10.4, 10.2}, 10.4, 10.1},
        {"DKX", true, {3.0, -5.0, 1.0}, 5.0, -5.0},
        {"DKX", false, {3.0, -5.0, 1.0}, 3.0, -5.0},
        // Values of exactly 0 do not count.
        {"LINGXIAN", false, {0.0, 2.0, 4.0}, 4.0, 2.0},
    };
    for (const auto& c : cases) {
        loadColumns("SH600000", 10.0, 20240520, c.values);
        MinFormulaData data(&model, c.onPricePane);
        ASSERT_TRUE(data.setFormula(c.formula));
        data.recompute();
        const auto [max, min] = rangeOf(data);
        EXPECT_NEAR(max, c.max, 1e-12) << c.formula << " " << c.onPricePane;
        EXPECT_NEAR(min, c.min, 1e-12) << c.formula << " " << c.onPricePane;
    }
}

// Volume bars start at zero; missing values (an average before its window is full) do not count.
TEST_F(FormulaDataTest, LowerPaneRangeStartsVolumesAtZeroAndSkipsMissingValues) {
    load("SH600000", 10.0, {{20240520, {10.0, 10.2, 10.4, 10.6, 10.8, 11.0, 11.2}}});
    // Seven closes give MA5 three values. The first is (10.0 + 10.2 + 10.4 + 10.6 + 10.8) / 5 =
    // 10.4 and the last (10.4 + 10.6 + 10.8 + 11.0 + 11.2) / 5 = 10.8.
    MinFormulaData data(&model, false);
    ASSERT_TRUE(data.setFormula("MA"));
    data.recompute();
    const auto [max, min] = rangeOf(data);
    EXPECT_NEAR(max, 10.8, 1e-12);   // MA5 at the last minute
    EXPECT_NEAR(min, 10.4, 1e-12);   // MA5 at its first minute
    ASSERT_TRUE(data.setFormula("VOL"));
    data.recompute();
    EXPECT_EQ(rangeOf(data).second, 0.0);
}

// No static record is sent, so the day is shown but there is no previous close to centre a
// price-pane range on. getRange then reports its two "nothing found" values, although the averages
// 10.0 and 10.1 are there.
TEST_F(FormulaDataTest, APricePaneLineWithoutPreviousCloseHasNoRange) {
    model.changeSecurity("SH600000");
    auto bars = minuteBars("SH600000", 20240520, 930, {10.0, 10.2});
    bars[0].JunJia = 10.0;
    bars[1].JunJia = 10.1;
    reply(source.last("min"), RequestKind::MinuteBars, bars);
    deliverPostedMessages();
    ASSERT_EQ(model.getShownDayCount(), 1);
    MinFormulaData data(&model, true);
    data.setFormula("AVERAGE");
    data.recompute();
    EXPECT_EQ(rangeOf(data), std::make_pair(kMissing, kUnsetLow));
}

// setFormula returns true only when it takes up a known formula that differs from the current one.
// Choosing MACD again is refused and leaves the computed lines as they were.
TEST_F(FormulaDataTest, ChoosingTheFormula) {
    load("SH600000", 10.0, {{20240520, {10.0, 10.2}}});
    MinFormulaData data(&model, false);
    EXPECT_TRUE(data.getParams().empty());
    ASSERT_TRUE(data.setFormula("MACD"));
    EXPECT_EQ(data.getParams(), (std::vector<std::int32_t>{12, 26, 9}));
    data.recompute();
    ASSERT_EQ(data.getResults().size(), 1u);
    // A copy, not a reference, so the comparison after the refused call is with the state before
    // it.
    const auto lines = data.getResults().begin()->second.lines;
    EXPECT_FALSE(data.setFormula("MACD"));
    EXPECT_EQ(data.getResults().begin()->second.lines, lines);
    EXPECT_FALSE(data.setFormulaIfChanged("MACD"));

    // An unknown name is still stored although the call returns false. The parameters are cleared
    // and the next recompute leaves no results, and a known formula can be chosen afterwards as
    // usual.
    EXPECT_FALSE(data.setFormula("KDJ"));
    EXPECT_EQ(data.getFormulaName(), "KDJ");
    EXPECT_TRUE(data.getParams().empty());
    data.recompute();
    EXPECT_TRUE(data.getResults().empty());
    EXPECT_EQ(rangeOf(data), std::make_pair(kMissing, kUnsetLow));
    EXPECT_TRUE(data.setFormulaIfChanged("VOL"));
}

TEST_F(FormulaDataTest, ValuesAtAMinute) {
    load("SH600000", 10.0, {{20240517, {9.0, 9.1}}, {20240520, {10.0, 10.2, 10.4}}});
    MinFormulaData data(&model, false);
    data.setFormula("MACD");
    data.recompute();
    ASSERT_EQ(data.getResults().size(), 2u);
    // The first bar of minuteBars is stamped one minute after the start time, so three prices from
    // 930 end at 933.
    const auto newest = minute::toEpochSeconds(20240520, 933);
    struct Case {
        std::int64_t asked;
        std::int64_t used;
        std::size_t day;  // index of the day whose value is expected
        std::size_t bar;
    };
    // The time -1 and a time past the last bar both become the newest minute. A time inside a day
    // that matches no bar, here 09:31:30, is kept as asked but takes the values of that day's last
    // bar, index 2.
    const Case cases[] = {
        {-1, newest, 1, 2},
        {newest + 3600, newest, 1, 2},
        {minute::toEpochSeconds(20240517, 932), minute::toEpochSeconds(20240517, 932), 0, 1},
        {minute::toEpochSeconds(20240520, 931) + 30, minute::toEpochSeconds(20240520, 931) + 30, 1, 2},
    };
    const auto& results = data.getResults();
    for (const auto& c : cases) {
        const auto found = data.valuesAt(c.asked);
        EXPECT_EQ(found.time, c.used) << c.asked;
        ASSERT_EQ(found.items.size(), 3u) << c.asked;
        // Results are ordered by date, so index 0 is 20240517 and index 1 is 20240520.
        const auto& day = std::next(results.begin(), static_cast<long>(c.day))->second;
        EXPECT_EQ(found.items[0].name, "DIFF");
        EXPECT_EQ(found.items[0].value, day.lines[0]->values[c.bar]) << c.asked;
        EXPECT_EQ(found.items[2].value, day.lines[2]->values[c.bar]) << c.asked;
    }
    // A time between the two shown days belongs to neither and gives no items; it is not moved to
    // a neighbouring day.
    EXPECT_TRUE(data.valuesAt(minute::toEpochSeconds(20240518, 1000)).items.empty());
}

}  // namespace
