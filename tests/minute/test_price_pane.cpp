// The price pane and the lower pane's view: where the minutes are placed, the legend, keyboard
// stepping, shading in both skins, and the colours of volume bars.
#include "chart_test_support.h"

#include "minute/axes/formula_number_y.h"
#include "minute/axes/x_coordinate.h"
#include "minute/overlay/min_formula_data.h"
#include "minute/pane/main_block.h"

#include "look/skin/colour_ids.h"

#include <cmath>

using namespace minute_test;
using minute::kMissing;

namespace {

// Holds the newest legend whole: a change replaces the list instead of adding to it, so a test
// reads what the pane reported last.
class LegendRecorder : public MainBlock::Listener {
public:
    void legendItemsChanged(const std::vector<LegendItem>& newItems) override { items = newItems; ++calls; }
    std::vector<LegendItem> items;
    int calls = 0;
};

// The pane is built on timeAxis, so timeAxis has to be declared, and thereby constructed, before
// it.
class PricePaneTest : public ChartTest {
protected:
    // Lays out a chart 1000 wide: the time axis across it, the pane 300 high above.
    void show(double prevClose, const std::vector<double>& prices) {
        // The order counts here: data and sizes come first, the listener is in place before the
        // pane is told of anything, and the time axis has its periods before onDataChanged places
        // minutes along it.
        load("SH600000", prevClose, {{kTradingDay, prices}});
        timeAxis.setSize(1000, 30);
        pane.setSize(1000, 300);
        pane.setListener(&legend);
        timeAxis.loadPeriods();
        pane.onSecurityChanged();
        pane.onDataChanged();
    }

    XCoordinate timeAxis{model};
    MainBlock pane{model, timeAxis};
    LegendRecorder legend;
};

// The scale is symmetric about the previous close, and the furthest price sets its reach. Here
// 10.3 lies 0.3 away and takes the top row, so 150 pixels stand for 0.3 and 9.9 lands at 150 + 150
// * 0.1 / 0.3 = 200.
TEST_F(PricePaneTest, ThePreviousCloseLiesOnTheMiddleRow) {
    show(10.0, {10.0, 10.3, 9.9, 10.0});
    const auto& points = pane.getMainView().getPoints();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(pane.getMainView().getHeight(), 300);
    EXPECT_DOUBLE_EQ(points[0].y, 150);
    EXPECT_DOUBLE_EQ(points[3].y, 150);
    EXPECT_DOUBLE_EQ(points[1].y, 0);
    EXPECT_NEAR(points[2].y, 200, 1e-9);
    // The time axis counts x from the pane's left edge, the points from the view's, which begins
    // 50 pixels further in. Comparisons between the two need this offset.
    for (const auto& point : points) EXPECT_DOUBLE_EQ(point.x, timeAxis.timeToX(point.time) - 50);
    EXPECT_DOUBLE_EQ(pane.getPercentAxis().getTicks()[0].pos, 150);
}

// The legend is a flat list of caption and value pairs, so the price sits at index 1 under its
// caption at 0, and the average's caption is at 2. A price equal to the previous close takes the
// fall colour.
TEST_F(PricePaneTest, LegendShowsTheLatestPriceRisingOnlyAboveThePreviousClose) {
    const std::pair<double, int> cases[] = {{10.0, colour_ids::minuteFall}, {10.01, colour_ids::minuteRise},
                                            {9.99, colour_ids::minuteFall}};
    for (const auto& [latest, colourId] : cases) {
        show(10.0, {10.2, latest});
        deliverPostedMessages();
        ASSERT_EQ(legend.items.size(), 4u) << "the price, then the average price line's " << latest;
        EXPECT_EQ(legend.items[2].text, juce::String::fromUTF8(u8"均价:"));
        EXPECT_EQ(legend.items[0].text, juce::String::fromUTF8(u8"现价:"));
        EXPECT_EQ(legend.items[0].colourId, colour_ids::minuteLegendCaption);
        EXPECT_EQ(legend.items[1].text, juce::String::formatted("%.2f", latest));
        EXPECT_EQ(legend.items[1].colourId, colourId) << latest;
    }
    // The day left over from the last case is {10.2, 9.99}. Asking for its first minute must give
    // 10.20 in the rise colour, which shows that the legend follows the time passed in and not the
    // latest price. No messages are delivered in between, so the listener has to be called
    // directly.
    const auto first = pane.getMainView().getPoints().front().time;
    pane.updateLegend(first);
    EXPECT_EQ(legend.items[1].text, "10.20");
    EXPECT_EQ(legend.items[1].colourId, colour_ids::minuteRise);
}

// The two flags run opposite ways: true sends crosshairToEnd to the last minute, but moves
// stepCrosshair one minute back. A step beyond either end returns the same point again instead of
// wrapping round.
TEST_F(PricePaneTest, KeyboardSteppingStopsAtTheEnds) {
    show(10.0, {10.0, 10.1, 10.2});
    const auto& points = pane.getMainView().getPoints();
    // The crosshair is given in pane coordinates, so the view's 50 pixel offset is added back to
    // x.
    const auto at = [&](std::size_t k) { return juce::Point<double>(points[k].x + 50, points[k].y); };
    EXPECT_EQ(pane.crosshairToEnd(true), at(2));
    EXPECT_EQ(pane.stepCrosshair(false), at(2));
    EXPECT_EQ(pane.stepCrosshair(true), at(1));
    EXPECT_EQ(pane.crosshairToEnd(false), at(0));
    EXPECT_EQ(pane.stepCrosshair(true), at(0));
    EXPECT_EQ(pane.getMainView().getDataManager().getCurrentTime(), points[0].time);
}

// The legend's price reads "--" where there is no minute, and the keys find none to stand on;
// once the minutes come the next key stands on them.
TEST_F(PricePaneTest, AnEmptyLineHasNoPriceAndNoStepUntilTheMinutesCome) {
    show(10.0, {});
    EXPECT_TRUE(pane.getMainView().getPoints().empty());
    // A time of -1 stands for no minute. With no points there is no average line either, which
    // leaves just the price's caption and value.
    const auto items = pane.getMainView().legendItems(-1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, "--");
    // A step with nothing to stand on returns an empty result and leaves the current time at -1,
    // whichever way it goes.
    for (const bool left : {true, false}) {
        EXPECT_FALSE(pane.stepCrosshair(left));
        EXPECT_EQ(pane.getMainView().getDataManager().getCurrentTime(), -1);
    }

    show(10.0, {10.0, 10.1, 10.2});
    const auto& points = pane.getMainView().getPoints();
    ASSERT_EQ(points.size(), 3u);
    // With no current minute, a step right lands on index 0 and not on index 1. The price axis
    // label moves with it and reads that minute's 10.00.
    EXPECT_EQ(pane.stepCrosshair(false), juce::Point<double>(points[0].x + 50, points[0].y)) << "Right: the first minute";
    EXPECT_EQ(pane.getMainView().getDataManager().getCurrentTime(), points[0].time);
    EXPECT_EQ(pane.getPriceAxis().getValueLabel().getText(), "10.00");
}

// Bars before any static record: there is no previous close to place them against.
TEST_F(PricePaneTest, NoLineWithoutAPreviousClose) {
    model.changeSecurity("SZ000001");
    // Only the bars are answered, not the static record that would carry the previous close. The
    // shared load helper takes a previous close, so it can't be used here.
    reply(source.last("min"), RequestKind::MinuteBars, minuteBars("SZ000001", kTradingDay, 930, {10.0, 10.1}));
    deliverPostedMessages();
    timeAxis.setSize(1000, 30);
    pane.setSize(1000, 300);
    timeAxis.loadPeriods();
    pane.onDataChanged();
    EXPECT_TRUE(pane.getMainView().getPoints().empty());
    EXPECT_TRUE(pane.getPercentAxis().getTicks().empty());
    EXPECT_TRUE(pane.getPriceAxis().getTicks().empty());
}

// The white skin draws no shading under the price line; the black skin does.
TEST_F(PricePaneTest, ShadingUnderThePriceLineOnlyInTheBlackSkin) {
    for (int style : {0, 1}) {
        useSkin(style);
        // The axis and pane are local so that both are built after the skin has been chosen, once
        // per style.
        XCoordinate axis(model);
        MainBlock block(model, axis);
        // A steady 10.5 against a close of 10.0 is the furthest price, so the whole line runs
        // along y 0 and everything under it is free to sample.
        load("SH600000", 10.0, {{kTradingDay, std::vector<double>(60, 10.5)}});
        axis.setSize(1000, 30);
        block.setSize(1000, 300);
        axis.loadPeriods();
        block.onDataChanged();
        const auto& points = block.getMainView().getPoints();
        ASSERT_EQ(points.size(), 60u);
        ASSERT_DOUBLE_EQ(points[30].y, 0);
        const auto image = block.createComponentSnapshot(block.getLocalBounds());
        // Unpainted pixels of the snapshot stay transparent, so alpha tells whether anything was
        // drawn. Row 45 is halfway between the tick rows at 30 and 60, which keeps a grid line
        // from passing for shading.
        const auto below = image.getPixelAt(50 + static_cast<int>(points[30].x), 45);
        if (style == 0)
            EXPECT_GT(below.getAlpha(), 0) << "black skin";
        else
            EXPECT_EQ(below.getAlpha(), 0) << "white skin";
        const auto line = image.getPixelAt(50 + static_cast<int>(points[30].x), 0);
        EXPECT_GT(line.getAlpha(), 0) << style;
    }
}

class LowerViewTest : public ChartTest {
protected:
    // Both replies answer the same request, the static record before the bars. Afterwards each
    // stage feeds the next: periods, formula results, the value axis's scale, and last the points,
    // which need all three.
    void show(const juce::String& name, const std::vector<double>& prices, std::int64_t volume) {
        model.changeSecurity("SH600000");
        const Request sub = source.last("min");
        reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord("SH600000", kTradingDay, 10.0)});
        auto bars = minuteBars("SH600000", kTradingDay, 930, prices);
        for (auto& bar : bars) bar.ChengJiaoLiang = volume;
        reply(sub, RequestKind::MinuteBars, bars);
        deliverPostedMessages();
        timeAxis.setSize(1000, 30);
        timeAxis.loadPeriods();
        formulaData.setFormulaIfChanged(name);
        formulaData.recompute();
        // Axis and view share the height of 200 so that a y from one is valid in the other; 900 is
        // the chart's 1000 less 50 at either side.
        axis.setSize(50, 200);
        view.setSize(900, 200);
        axis.refresh();
        view.placePoints();
    }

    XCoordinate timeAxis{model};
    // The axis and the view are built on the members above them, so this order of declaration must
    // stay.
    MinFormulaData formulaData{&model, false};
    FormulaNumberY axis{formulaData, BasicYCoodinate::leftSide};
    MinuteIndicatorSecondView view{formulaData, timeAxis, axis};
};

// A bar is coloured against the minute before it, not the previous close: 10.05 after 10.1 falls
// although it is above 10.0. An unchanged price counts as a rise, unlike in the legend, and so
// does the first bar at 10.0. Equal volumes make the bars equally high, so one row near the bottom
// cuts them all.
TEST_F(LowerViewTest, VolumeBarsRiseAndFallWithThePrice) {
    show("VOL", {10.0, 10.1, 10.05, 10.05, 9.9}, 1000);
    const auto image = view.createComponentSnapshot(view.getLocalBounds());
    const auto& line = *formulaData.getResults().begin()->second.lines[0];
    const juce::Colour rise = skin.lookAndFeel().findColour(colour_ids::minuteRise);
    const juce::Colour fall = skin.lookAndFeel().findColour(colour_ids::minuteFall);
    const juce::Colour expected[] = {rise, rise, fall, rise, fall};
    ASSERT_EQ(line.points.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(image.getPixelAt(static_cast<int>(line.points[k].x), 190), expected[k]) << k;
}

// A curve breaks where its values are missing.
TEST_F(LowerViewTest, MissingValuesAreNotPlaced) {
    show("MA", {10.0, 10.2, 10.4, 10.6, 10.8, 11.0}, 100);
    // Inside this test the name means the first day's results and hides the date constant that
    // show() uses.
    const auto& kTradingDay = formulaData.getResults().begin()->second;
    const auto& ma5 = *kTradingDay.lines[0];
    ASSERT_EQ(ma5.points.size(), 6u);
    // The first line averages five minutes, so indices 0 to 3 have no value. Index 4 is the mean
    // of 10.0 to 10.8, which is 10.4, and index 5 is 10.6.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(ma5.points[k].y, kMissing) << k;
    for (std::size_t k = 4; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(ma5.points[k].y, axis.valueToY(ma5.values[k])) << k;
        EXPECT_DOUBLE_EQ(ma5.points[k].x, timeAxis.timeToX(kTradingDay.times[k]) - 50) << k;
    }
    // Painting has to get through the missing points as well; the width merely confirms that an
    // image came back.
    const auto image = view.createComponentSnapshot(view.getLocalBounds());
    EXPECT_EQ(image.getWidth(), 900);
}

}  // namespace
