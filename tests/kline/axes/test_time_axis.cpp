// The time axis: which bars get a label and in which form for daily, 1-minute, 5-minute and
// 60-minute bars, the 96-pixel spacing, bars that cannot be read, and the vernier's text.
#include <gtest/gtest.h>

#include "look/skin/colour_ids.h"
#include "kline/axes/x_coordinate.h"
#include "support/axis_texts.h"
#include "support/loaded_model.h"
#include "test_support/scratch_folder.h"

namespace {

using kline_test::LoadedModel;

// Seconds since 1970 of a local date and time (month 1-12).
std::int64_t at(int year, int month, int day, int hour, int minute) {
    return juce::Time(year, month - 1, day, hour, minute, 0, 0, true).toMilliseconds() / 1000;
}

BarRun barsAt(const std::vector<std::int64_t>& times) {
    BarRun run;
    for (const auto t : times)
        run.push_back(kline_test::bar("SH600000", t, 10, 10.5));
    return run;
}

// Weekdays from the first date to the last (both at noon, which a change of daylight saving
// time leaves on its day), closing at 15:00.
std::vector<std::int64_t> weekdays(juce::Time from, juce::Time to) {
    std::vector<std::int64_t> times;
    for (auto day = from; day <= to; day += juce::RelativeTime::days(1))
        if (day.getDayOfWeek() != 0 && day.getDayOfWeek() != 6)
            times.push_back(at(day.getYear(), day.getMonth() + 1, day.getDayOfMonth(), 15, 0));
    return times;
}

// The 5-minute bars of the days: 09:35 to 11:30 and 13:05 to 15:00.
std::vector<std::int64_t> fiveMinuteBars(std::initializer_list<int> days) {
    std::vector<std::int64_t> times;
    for (const int day : days)
        for (const int start : {9 * 60 + 30, 13 * 60})
            for (int k = 1; k <= 24; ++k)
                times.push_back(at(2024, 3, day, (start + 5 * k) / 60, (start + 5 * k) % 60));
    return times;
}

using kline_test::textsOf;

class TimeAxisTest : public SkinnedFolderTest {
protected:
    TimeAxisTest() : SkinnedFolderTest("qv_kline_time_axis") {}

    static std::unique_ptr<CX_Coordinate> axisOf(CK_Data& model, int width) {
        auto axis = std::make_unique<CX_Coordinate>(&model);
        axis->setSize(width, axis->getPreferredHeight());
        EXPECT_TRUE(axis->rebuildLabels());
        return axis;
    }
    static void expectSpacing(const AxisLabels& labels) {
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].position.x - labels[i - 1].position.x, 96.0f) << labels[i].text;
    }
};

TEST_F(TimeAxisTest, DailyBarsOverTwoYearsNameTheYearWhenItChanges) {
    const auto times = weekdays(juce::Time(2023, 10, 1, 12, 0), juce::Time(2024, 1, 29, 12, 0));
    LoadedModel loaded(barsAt(times), static_cast<int>(times.size()));
    auto axis = axisOf(loaded.model, 1200);
    const auto& labels = axis->getLabels();
    ASSERT_GE(labels.size(), 5u);
    EXPECT_EQ(labels.front().text, "23/11/01");
    expectSpacing(labels);
    int yearLabels = 0;
    for (const auto& label : labels) {
        EXPECT_TRUE(label.text.length() == 8 || label.text.length() == 5 || label.text.length() == 2) << label.text;
        EXPECT_EQ(label.colourId, colour_ids::klineAxisLabel);
        if (label.text.length() == 8)
            ++yearLabels;
    }
    EXPECT_EQ(yearLabels, 2);
    // The first new year's bar at least 96 px after the label before it names the year.
    const auto newYear = std::find_if(labels.begin(), labels.end(), [](const AxisLabel& l) { return l.text.startsWith("24/"); });
    ASSERT_NE(newYear, labels.end());
    EXPECT_GE(newYear->position.x - (newYear - 1)->position.x, 96.0f);
    EXPECT_LT(newYear->position.x - (newYear - 1)->position.x, 96.0f + 2 * (axis->getPlot().getWidth() / 89));

    loaded.model.setCrosshairOffset(loaded.model.getVisibleCount() - 1);
    axis->showCrosshairTime({300, 3});
    EXPECT_EQ(axis->getVernier().getText(), juce::String::fromUTF8("2024-02-29 四"));
}

// Minute bars name a day's date at its first bar and read as times of day after it, never as bare
// minute numbers ("12/10 27 40 53" on a 1-minute chart).
TEST_F(TimeAxisTest, MinuteBarsNameDaysThenTimesOfDay) {
    LoadedModel fiveMinutes(barsAt(fiveMinuteBars({14, 15})), 96, 1);
    auto axis = axisOf(fiveMinutes.model, 1200);
    const std::vector<juce::String> expected = {"03/14", "10:15", "10:55", "13:05", "13:45", "14:25",
                                                "03/15", "10:15", "10:55", "13:05", "13:45", "14:25"};
    EXPECT_EQ(textsOf(axis->getLabels()), expected);
    expectSpacing(axis->getLabels());
    fiveMinutes.model.setCrosshairOffset(0);
    axis->showCrosshairTime({50, 3});
    EXPECT_EQ(axis->getVernier().getText(), "03/14 09:35");

    // The 1-minute bars of 10:00 to 11:30 on two days, 91 a day.
    std::vector<std::int64_t> times;
    for (const int day : {10, 11})
        for (int m = 0; m <= 90; ++m)
            times.push_back(at(2024, 12, day, 10 + m / 60, m % 60));
    LoadedModel oneMinute(barsAt(times), 120, 0);
    axis = axisOf(oneMinute.model, 1200);
    const auto texts = textsOf(axis->getLabels());
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "12/11"), 1) << "the day";
    for (const auto& text : texts)
        if (text != "12/11" && text != "12/10")
            EXPECT_TRUE(text.length() == 5 && text[2] == ':' && text.removeCharacters(":").containsOnly("0123456789"))
                << text << " reads as a time of day";
    expectSpacing(axis->getLabels());
}

TEST_F(TimeAxisTest, SixtyMinuteBarsNameDaysAndHoursOnly) {
    std::vector<std::int64_t> times;
    for (int day = 4; day <= 8; ++day)
        for (const auto& [hour, minute] : {std::pair{10, 30}, std::pair{11, 30}, std::pair{14, 0}, std::pair{15, 0}})
            times.push_back(at(2024, 3, day, hour, minute));
    LoadedModel loaded(barsAt(times), 20, 4);
    auto axis = axisOf(loaded.model, 1200);
    const std::vector<juce::String> expected = {"03/04", "14", "03/05", "14", "03/06", "14", "03/07", "14", "03/08", "14"};
    EXPECT_EQ(textsOf(axis->getLabels()), expected);
}

// A model whose bar 8 cannot be read.
class GappyModel : public CK_Data {
public:
    using CK_Data::CK_Data;
    const _KLINEDATA* barAt(int index) const override { return index == 8 ? nullptr : CK_Data::barAt(index); }
};

TEST_F(TimeAxisTest, ABarThatCannotBeReadLeavesNoGap) {
    kline_test::LoadedModelOf<GappyModel> loaded(barsAt(fiveMinuteBars({14, 15})), 96, 1);
    auto axis = axisOf(loaded.model, 1200);
    const auto& labels = axis->getLabels();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[1].text, "10:20");
    const float pitch = 1200.0f / (98 * 1.4f) * 1.4f;
    EXPECT_NEAR(labels[1].position.x - labels[0].position.x, 8 * pitch, 0.01);
}

TEST_F(TimeAxisTest, ANarrowPlotOrAnEmptyWindowHasNoLabels) {
    LoadedModel loaded(barsAt(fiveMinuteBars({14})), 48, 1);
    CX_Coordinate narrow(&loaded.model);
    narrow.setRightMargin(1);
    narrow.setSize(12, 25);
    EXPECT_FALSE(narrow.rebuildLabels());
    EXPECT_TRUE(narrow.getLabels().empty());

    loaded.model.clear();
    CX_Coordinate empty(&loaded.model);
    empty.setSize(1200, 25);
    EXPECT_FALSE(empty.rebuildLabels());
    EXPECT_EQ(empty.timeAt({100, 3}, false).toMilliseconds(), 0);
    juce::Image image(juce::Image::ARGB, 1200, 25, true);
    juce::Graphics g(image);
    empty.paintEntireComponent(g, false);
}

}  // namespace
