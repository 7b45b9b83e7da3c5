// The time axis: the trading clock's arithmetic, the layout of one to five days, conversion
// between times and x both ways, night periods and the widths where nothing fits.
#include "chart_test_support.h"

#include "minute/axes/x_coordinate.h"

#include <cmath>

using namespace minute_test;

namespace {

// Times are hours and minutes written as one integer, so plain subtraction would be wrong: 1030 -
// 930 is 100, not 60.
TEST(TradingClock, MinutesBetweenAndAfter) {
    // An end earlier than the start lies on the next day: 2100 to 230 is 180 minutes up to
    // midnight plus 150 after it, 330 in all. Equal times give 0, not a full day.
    const std::tuple<int, int, int> between[] = {
        {930, 1130, 120}, {1300, 1500, 120}, {2100, 230, 330}, {2100, 2300, 120}, {930, 930, 0},
        {2100, 0, 180},   {0, 100, 60},      {2330, 30, 60},   {2400, 100, 60},   {945, 930, 1425},
    };
    for (const auto& [start, end, minutes] : between)
        EXPECT_EQ(TradingPeriodTable::minutesBetween(start, end), minutes) << start << "-" << end;
    // Past midnight the result takes two forms: 2100 plus 195 counts on to 2415, while 2345 plus
    // 30 comes back as 15.
    const std::tuple<int, int, int> after[] = {
        {930, 60, 1030}, {2100, 180, 2400}, {2100, 240, 2500}, {2100, 195, 2415}, {2345, 30, 15}, {1130, 30, 1200},
    };
    for (const auto& [hhmm, m, result] : after) EXPECT_EQ(TradingPeriodTable::addMinutes(hhmm, m), result) << hhmm;
    // The break between the periods isn't counted: 120 + 120.
    TradingPeriodTable table{{{930, 1130}, {1300, 1500}}};
    EXPECT_EQ(table.totalMinutes(), 240);
}

class TimeAxisTest : public ChartTest {
protected:
    // loadPeriods comes last because the layout depends on both the model's days and the axis
    // width.
    void layOut(int width, const std::map<int, std::vector<double>>& days,
                const std::vector<Period>& periods = {{930, 1130}, {1300, 1500}}) {
        load("SH600000", 10.0, days, periods);
        axis.setSize(width, 30);
        axis.loadPeriods();
    }

    // Uses at() so that a day that wasn't laid out throws instead of reading past the end.
    std::vector<juce::String> markTexts(std::size_t dayIndex) const {
        std::vector<juce::String> texts;
        for (const auto& mark : axis.getDayMarks().at(dayIndex).marks) texts.push_back(mark.text);
        return texts;
    }

    XCoordinate axis{model};
};

// The day gets 1000 - 2 * 50 = 900 pixels and keeps one free at each edge, so 240 minutes share
// 898 and run from 51 to 949. The midday break has no width: 11:30 and 13:00 both fall on 51 + 120
// * 898 / 240 = 500, and only 13:00 gets a mark.
TEST_F(TimeAxisTest, OneDayLaysThePeriodsSideBySide) {
    layOut(1000, {{kTradingDay, {10.0, 10.1}}});
    EXPECT_DOUBLE_EQ(axis.getDayWidth(), 900);
    EXPECT_DOUBLE_EQ(axis.getMinuteWidth(), 898.0 / 240);
    ASSERT_EQ(axis.getDayMarks().size(), 1u);
    const auto& marks = axis.getDayMarks()[0].marks;
    EXPECT_EQ(markTexts(0), (std::vector<juce::String>{"09:30", "10:30", "13:00", "14:00", "15:00"}));
    const double positions[] = {51, 51 + 60 * 898.0 / 240, 500, 500 + 60 * 898.0 / 240, 949};
    const bool shown[] = {false, true, true, true, true};
    // Dashed marks are the hours inside a period; the starts of periods and the close are solid.
    const bool dashed[] = {false, true, false, true, false};
    for (std::size_t k = 0; k < marks.size(); ++k) {
        EXPECT_NEAR(marks[k].pos, positions[k], 1e-3) << marks[k].text;
        EXPECT_EQ(marks[k].shown, shown[k]) << marks[k].text;
        EXPECT_EQ(marks[k].dashed, dashed[k]) << marks[k].text;
    }
    EXPECT_FALSE(axis.getDayMarks()[0].shown);
    EXPECT_NEAR(axis.timeToX(minute::toEpochSeconds(kTradingDay, 930)), 51, 1e-3);
    EXPECT_NEAR(axis.timeToX(minute::toEpochSeconds(kTradingDay, 1130)), 500, 1e-3);
    EXPECT_NEAR(axis.timeToX(minute::toEpochSeconds(kTradingDay, 1300)), 500, 1e-3);
    EXPECT_NEAR(axis.timeToX(minute::toEpochSeconds(kTradingDay, 1500)), 949, 1e-3);
    // -1 is the answer for a time with no place, be it a minute after the close or a day that
    // isn't laid out.
    EXPECT_EQ(axis.timeToX(minute::toEpochSeconds(kTradingDay, 1501)), -1.0);
    EXPECT_EQ(axis.timeToX(minute::toEpochSeconds(kTradingDay + 1, 1000)), -1.0);
}

TEST_F(TimeAxisTest, TimesAndPositionsConvertBothWays) {
    layOut(1000, {{kTradingDay, {10.0}}});
    const double width = axis.getMinuteWidth();
    const auto mark = minute::toEpochSeconds(kTradingDay, 1030);
    const double markX = axis.timeToX(mark);
    // Seconds are cut off on the way to x: 90 seconds after the mark is placed one whole minute
    // along, not one and a half.
    EXPECT_NEAR(axis.timeToX(mark + 90), markX + width, 1e-9);
    // The way back rounds to the nearest minute, so 0.6 of a width goes on to the next and 0.4
    // stays.
    EXPECT_EQ(axis.xToTime(markX + 0.6 * width), mark + 60);
    EXPECT_EQ(axis.xToTime(markX + 0.4 * width), mark);
    // 1130 and 1300 are left out on purpose, as they share one x and can't both come back
    // unchanged.
    for (int hhmm : {931, 1000, 1129, 1301, 1459}) {
        const auto t = minute::toEpochSeconds(kTradingDay, hhmm);
        EXPECT_EQ(axis.xToTime(axis.timeToX(t)), t) << hhmm;
    }
    // Positions outside the day are held to its first and last minute, whereas timeToX answers -1
    // for times outside it.
    EXPECT_EQ(axis.xToTime(0), minute::toEpochSeconds(kTradingDay, 930));
    EXPECT_EQ(axis.xToTime(2000), minute::toEpochSeconds(kTradingDay, 1500));
}

// Five days share the 900 pixels, 180 each. With so little room the hourly marks go, leaving the
// starts of the periods and the close.
TEST_F(TimeAxisTest, FiveDaysShowDatesAndTheClose) {
    std::map<int, std::vector<double>> days;
    for (int d : {20240514, 20240515, 20240516, 20240517, 20240520}) days[d] = {10.0};
    layOut(1000, days);
    EXPECT_DOUBLE_EQ(axis.getDayWidth(), 180);
    ASSERT_EQ(axis.getDayMarks().size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(markTexts(k), (std::vector<juce::String>{"09:30", "13:00", "15:00"})) << k;
        EXPECT_EQ(axis.getDayMarks()[k].shown, k > 0);
    }
    std::vector<juce::String> texts;
    for (const auto& label : axis.getLabels()) texts.push_back(label.text);
    // In the labels the date takes the place of 09:30, and 15:00 appears after the last day alone,
    // since elsewhere it would meet the next day's date.
    EXPECT_EQ(texts, (std::vector<juce::String>{"05/14", "13:00", "05/15", "13:00", "05/16", "13:00", "05/17", "13:00",
                                                "05/20", "13:00", "15:00"}));
    EXPECT_DOUBLE_EQ(axis.getLabels().back().pos, 950);
    EXPECT_DOUBLE_EQ(axis.getLabels().front().pos, 50);
}

TEST_F(TimeAxisTest, ARunOfTimesIsPlacedAsEachAlone) {
    std::map<int, std::vector<double>> days;
    for (int d : {20240516, 20240517, 20240520}) days[d] = {10.0};
    layOut(1000, days);
    std::vector<std::int64_t> times;
    // The dates include one before, one between and one after the days laid out, so the run has to
    // pass over days without a place. The 59 seconds check that a minute is placed up to its last
    // second.
    for (int d : {20240515, 20240516, 20240517, 20240518, 20240520, 20240521})
        for (int hhmm : {900, 930, 931, 1029, 1130, 1200, 1300, 1301, 1459, 1500, 1501}) times.push_back(minute::toEpochSeconds(d, hhmm) + 59);
    std::vector<double> xs(times.size());
    axis.timesToX(times.data(), times.size(), xs.data());
    int placed = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Exact equality is intended: the call for many times must agree with the single one to
        // the last bit.
        EXPECT_EQ(xs[i], axis.timeToX(times[i])) << i;
        placed += xs[i] >= 0;
    }
    // The eight are 930, 931, 1029, 1130, 1200, 1300, 1301 and 1459. The break counts as placed,
    // but 15:00:59 is already past the close.
    EXPECT_EQ(placed, 3 * 8);  // each shown day from 09:30:59 to 14:59:59
}

// A night period past midnight: the hours count on (24:00, 25:00) and its close lies on the next
// calendar day, so every minute of it has a place.
TEST_F(TimeAxisTest, NightPeriodEndsOnTheNextDay) {
    layOut(1000, {{kTradingDay, {10.0, 10.1}}}, {{2100, 230}});
    EXPECT_DOUBLE_EQ(axis.getMinuteWidth(), 898.0 / 330);
    // The hours inside the period count on past 24, but the close is written as clock time. 26:00,
    // half an hour before the close, gets no mark.
    EXPECT_EQ(markTexts(0), (std::vector<juce::String>{"21:00", "22:00", "23:00", "24:00", "25:00", "02:30"}));
    const auto& marks = axis.getDayMarks()[0].marks;
    // Adding 1 to a date written as one integer gives the next calendar day only while the trading
    // day isn't the last of its month.
    EXPECT_EQ(marks.back().value, static_cast<double>(minute::toEpochSeconds(kTradingDay + 1, 230)));
    EXPECT_EQ(marks[3].value, static_cast<double>(minute::toEpochSeconds(kTradingDay + 1, 0)));
    for (const auto& [date, hhmm] : std::vector<std::pair<int, int>>{{kTradingDay, 2101}, {kTradingDay, 2359}, {kTradingDay + 1, 30}, {kTradingDay + 1, 229}}) {
        const auto t = minute::toEpochSeconds(date, hhmm);
        const double x = axis.timeToX(t);
        EXPECT_GT(x, 51) << hhmm;
        EXPECT_LT(x, 949) << hhmm;
        EXPECT_EQ(axis.xToTime(x), t) << hhmm;
    }
    // 00:30 is 180 + 30 = 210 minutes after 21:00.
    EXPECT_NEAR(axis.timeToX(minute::toEpochSeconds(kTradingDay + 1, 30)), 51 + 210 * 898.0 / 330, 1e-3);
    EXPECT_NEAR(axis.timeToX(minute::toEpochSeconds(kTradingDay + 1, 230)), 949, 1e-3);
}

// The usable width is -10 in the first case and 0 in the second; in the third there are no minutes
// to divide by. The axis then has no days, conversions answer -1 both ways without holding x to an
// end, and the minute width must still be finite.
TEST_F(TimeAxisTest, NothingFitsGivesAnEmptyAxis) {
    struct Case {
        const char* what;
        int width;
        std::vector<Period> periods;
    };
    const Case cases[] = {
        {"narrower than the margins", 90, {{930, 1130}, {1300, 1500}}},
        {"exactly the margins", 100, {{930, 1130}, {1300, 1500}}},
        {"periods without minutes", 1000, {{930, 930}}},
    };
    for (const auto& c : cases) {
        layOut(c.width, {{kTradingDay, {10.0}}}, c.periods);
        EXPECT_TRUE(axis.getDayMarks().empty()) << c.what;
        EXPECT_EQ(axis.timeToX(minute::toEpochSeconds(kTradingDay, 1000)), -1.0) << c.what;
        EXPECT_EQ(axis.xToTime(60), -1) << c.what;
        EXPECT_TRUE(std::isfinite(axis.getMinuteWidth())) << c.what;
        // The crosshair must not keep or invent a time when the axis is empty.
        axis.showTimeAt(60);
        EXPECT_EQ(axis.getCrosshairTime(), -1) << c.what;
    }
}

// Without any bars one day is still laid out, dated by the source's current day, so the chart has
// an axis before the first minute arrives.
TEST_F(TimeAxisTest, WithoutDaysTheStaticDayIsLaidOut) {
    load("SH600000", 10.0, {});
    axis.setSize(1000, 30);
    axis.loadPeriods();
    ASSERT_EQ(axis.getDayMarks().size(), 1u);
    EXPECT_EQ(axis.getDayMarks()[0].value, source.todayDate);
}

TEST_F(TimeAxisTest, FloatingLabelShowsTheMinuteUnderTheCrosshair) {
    layOut(1000, {{kTradingDay, {10.0}}});
    const auto t = minute::toEpochSeconds(kTradingDay, 1405);
    // 14:05 is 120 + 65 = 185 trading minutes in, so the crosshair goes to about x 743 and has to
    // read back the same minute.
    axis.showTimeAt(axis.timeToX(t));
    EXPECT_EQ(axis.getCrosshairTime(), t);
}

}  // namespace
