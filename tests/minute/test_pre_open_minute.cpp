// Minutes the time axis has no place for: a minute pushed before the day's first trading period
// (the call auction, before 09:30) stands at the day's first minute in every line of the chart
// until the day's own first minute comes; a minute of a day the chart does not show is drawn
// nowhere. Also writes the chart with a pre-open minute in both skins into
// <build>/screenshots/minute.
#include "qv_build_paths.h"
#include "chart_test_support.h"

#include <cmath>

#include "frame/components/component_messages.h"
#include "look/skin/colour_ids.h"

#include "minute/axes/x_coordinate.h"
#include "minute/chart/minute_view.h"
#include "minute/pane/main_block.h"
#include "minute/pane/second_block.h"

using namespace minute_test;
using minute::kMissing;

namespace {

constexpr int nextDay = 20240521;
constexpr char code[] = "SH600000";
constexpr double prevClose = 10.0;
constexpr std::int64_t auctionVolume = 850000;

// A whole trading day, 09:31 to 11:30 and 13:01 to 15:00, each minute stamped with its end; the
// average price runs along.
std::vector<_KLINEDATA> tradingDay(int date) {
    std::vector<double> morning, afternoon;
    for (int k = 0; k < 120; ++k) {
        morning.push_back(prevClose + 0.25 * std::sin(k / 18.0) + k * 0.001);
        afternoon.push_back(prevClose + 0.12 + 0.2 * std::sin(k / 25.0 + 2.0));
    }
    auto bars = minuteBars(code, date, 930, morning);
    const auto later = minuteBars(code, date, 1300, afternoon);
    bars.insert(bars.end(), later.begin(), later.end());
    double amount = 0;
    std::int64_t volume = 0;
    for (std::size_t k = 0; k < bars.size(); ++k) {
        bars[k].ChengJiaoLiang = 40000 + static_cast<std::int64_t>(k % 23) * 3000;
        volume += bars[k].ChengJiaoLiang;
        amount += bars[k].ChengJiaoLiang * bars[k].ChengJiaoJia;
        bars[k].JunJia = amount / static_cast<double>(volume);
    }
    return bars;
}

// The call auction's result, pushed at 09:28:57 of the date.
_KLINEDATA preOpenMinute(int date, double price) {
    _KLINEDATA bar = minuteBar(code, date, 928, price);
    bar.ShiJian += 57;
    bar.ChengJiaoLiang = auctionVolume;
    bar.JunJia = price;
    return bar;
}

class PreOpenMinuteTest : public ChartTest {
protected:
    std::unique_ptr<MinuteView> makeView() {
        auto view = std::make_unique<MinuteView>(component_names::minuteChart, source);
        juce::DynamicObject::Ptr properties = new juce::DynamicObject();
        properties->setProperty("isLite", false);
        view->applyProperties(juce::var(properties.get()));
        view->setSize(1200, 700);
        return view;
    }

    // Shows the days in the view, one reply each, in the order given.
    void show(MinuteView& view, int days, const std::vector<std::vector<_KLINEDATA>>& replies) {
        view.getData().setDays(days);
        view.setCode(code);
        push(view, {});
        for (const auto& bars : replies) push(view, bars);
    }

    // A reply of the subscription (none: the static record); the view lays itself out again.
    void push(MinuteView& view, const std::vector<_KLINEDATA>& bars) {
        const Request sub = source.last("min");
        if (bars.empty())
            reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord(code, kTradingDay, prevClose)});
        else
            reply(sub, RequestKind::MinuteBars, bars);
        deliverPostedMessages();
        view.resized();
        view.getMainBlock().relayoutLines();
    }

    // The x of a date's first minute in the panes.
    static double firstMinuteX(MinuteView& view, int date) {
        for (const auto& dayMark : view.getTimeAxis().getDayMarks())
            if (static_cast<int>(dayMark.value) == date) return dayMark.marks.front().pos - XCoordinate::margin;
        ADD_FAILURE() << date << " is not shown";
        return kMissing;
    }

    // The points of every line of the chart on one date: the price line, the price pane's
    // average line and the lower pane's volume sticks, with the values they stand for.
    struct DayLines {
        std::vector<PricePoint> price;
        std::vector<LinePoint> average;
        std::vector<LinePoint> volume;
        std::vector<double> volumeValues;
    };
    static DayLines linesOn(MinuteView& view, int date) {
        DayLines lines;
        for (const auto& point : view.getMainBlock().getMainView().getPoints())
            if (minute::localDateOf(point.time) == date) lines.price.push_back(point);
        const auto& average = view.getMainBlock().getFormulaBlock(0).getFormulaData().getResults();
        if (const auto found = average.find(date); found != average.end()) lines.average = found->second.lines.at(0)->points;
        const auto& volume = view.getLowerPaneBlock().getFormulaData().getResults();
        if (const auto found = volume.find(date); found != volume.end()) {
            lines.volume = found->second.lines.at(0)->points;
            lines.volumeValues = found->second.lines.at(0)->values;
        }
        return lines;
    }

    // Whether a stroke of the price or the average line crosses the price pane's left edge (white
    // skin: nothing but the light grid is drawn there, over no background).
    static bool strokeAtTheLeftEdge(MinuteView& view) {
        auto& pane = view.getMainBlock();
        const auto image = pane.createComponentSnapshot(pane.getLocalBounds());
        const int edge = pane.getMainView().getX();
        for (int x = edge; x < edge + 2; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (const auto pixel = image.getPixelAt(x, y); pixel.getAlpha() > 64 && pixel.getBrightness() < 0.6f)
                    return true;
        return false;
    }
};

TEST_F(PreOpenMinuteTest, APreOpenMinuteStandsAtTheFirstMinuteOfItsDay) {
    useSkin(1);
    auto view = makeView();
    show(*view, 2, {tradingDay(kTradingDay), {preOpenMinute(nextDay, 10.25)}});
    ASSERT_EQ(view->getData().getShownDayCount(), 2);
    const double x0 = firstMinuteX(*view, nextDay);

    const DayLines before = linesOn(*view, nextDay);
    ASSERT_EQ(before.price.size(), 1u);
    EXPECT_DOUBLE_EQ(before.price[0].x, x0) << "price line";
    EXPECT_DOUBLE_EQ(before.price[0].price, 10.25);
    ASSERT_EQ(before.average.size(), 1u);
    EXPECT_DOUBLE_EQ(before.average[0].x, x0) << "average line";
    ASSERT_EQ(before.volume.size(), 1u);
    EXPECT_DOUBLE_EQ(before.volume[0].x, x0) << "volume stick";
    EXPECT_EQ(before.volumeValues, std::vector<double>{static_cast<double>(auctionVolume / 100)});
    EXPECT_FALSE(strokeAtTheLeftEdge(*view));
    EXPECT_EQ(view->getData().getBar(minute::toEpochSeconds(nextDay, 930)).ChengJiaoJia, 10.25)
        << "the tip at the first minute shows the auction";

    // The day's first minute comes with its own price and volume; the auction is not added in.
    auto first = minuteBars(code, nextDay, 930, {10.3});
    first[0].ChengJiaoLiang = 120000;
    first[0].JunJia = 10.28;
    push(*view, first);
    const DayLines after = linesOn(*view, nextDay);
    ASSERT_EQ(after.price.size(), 1u);
    EXPECT_DOUBLE_EQ(after.price[0].price, 10.3);
    EXPECT_DOUBLE_EQ(after.price[0].x, view->getTimeAxis().placeInPane(first[0].ShiJian));
    EXPECT_EQ(after.volumeValues, std::vector<double>{1200});
    ASSERT_EQ(after.average.size(), 1u);
    EXPECT_DOUBLE_EQ(after.average[0].x, after.price[0].x);
}

// A reply holding a minute of a later date files it under the reply's day, after that day's
// close: the axis has no place for it on the shown day.
TEST_F(PreOpenMinuteTest, AMinuteOfADayNotShownIsDrawnNowhere) {
    useSkin(1);
    auto view = makeView();
    auto bars = tradingDay(kTradingDay);
    bars.push_back(preOpenMinute(20240523, 10.4));
    bars.back().ShiJian = minute::toEpochSeconds(20240523, 935);
    show(*view, 1, {bars});
    const auto& points = view->getMainBlock().getMainView().getPoints();
    ASSERT_EQ(points.size(), bars.size());
    EXPECT_EQ(points.back().x, kMissing) << "price line";
    const DayLines lines = linesOn(*view, kTradingDay);
    EXPECT_EQ(lines.average.back().x, kMissing) << "average line";
    EXPECT_EQ(lines.volume.back().x, kMissing) << "volume stick";
    EXPECT_FALSE(strokeAtTheLeftEdge(*view));

    // The crosshair's last minute is the day's close, not the stray minute.
    auto& pane = view->getMainBlock();
    const auto end = pane.crosshairToEnd(true);
    ASSERT_TRUE(end);
    EXPECT_DOUBLE_EQ(end->x, points[points.size() - 2].x + pane.getMainView().getX());
    const auto step = pane.stepCrosshair(false);
    ASSERT_TRUE(step);
    EXPECT_DOUBLE_EQ(step->x, end->x) << "no step onto the stray minute";
}

// The chart across the day change: the previous day, then the next day's call auction; and a chart
// of the morning before the open, which holds the auction alone.
TEST_F(PreOpenMinuteTest, Pictures) {
    const juce::File folder(QV_BUILD_DIR "/screenshots/minute");
    ASSERT_TRUE(folder.createDirectory());
    for (const int style : {0, 1}) {
        useSkin(style);
        const juce::String skinName = style == 0 ? "black" : "white";
        for (const int days : {2, 1}) {
            auto view = makeView();
            if (days == 2)
                show(*view, 2, {tradingDay(kTradingDay), {preOpenMinute(nextDay, 10.25)}});
            else
                show(*view, 1, {{preOpenMinute(nextDay, 10.25)}});
            const auto image = view->createComponentSnapshot(view->getLocalBounds());
            const auto file = folder.getChildFile(skinName + "_pre_open_" + juce::String(days) + "d.png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            ASSERT_TRUE(out.openedOk());
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        }
    }
}

}  // namespace
