// Channels and regression lines over the test chart: the parallel and price channels, the
// least-squares fit and its bands, the ray channels, and what happens right of the last bar
// and left of the pane.
#include <cmath>

#include "drawing/channel_tools.h"
#include "drawing/figure_lines.h"
#include "drawing_test_support.h"

using namespace drawing_test;
using figure_lines::distanceTo;

namespace {

class ChannelToolsTest : public DrawingTest {
protected:
    // Every bar closing at 10.5 (y 250) with its high at 11 (y 200) and its low at 10 (y 300).
    void flattenBars() {
        for (auto& bar : chart.bars) {
            bar.open = bar.close = 10.5;
            bar.high = 11;
            bar.low = 10;
        }
    }

    // Places a three-anchor channel: press, drag and release for the first two anchors, a click
    // for the third.
    std::shared_ptr<CLine> drawChannel(int id, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c) {
        auto line = draw(id, a, b);
        EXPECT_EQ(line->getState(), CLine::statePlacing);
        move(*manager, *line, c);
        press(*manager, *line, c);
        release(*manager, *line, c);
        return line;
    }

    static CandleRecord barAt(juce::Point<float> close) {
        CandleRecord r;
        r.points[CandleRecord::highPoint] = {close.x, close.y - 10};
        r.points[CandleRecord::closePoint] = close;
        return r;
    }
};

float yOn(const juce::Line<float>& line, float x) {
    return line.getStartY() + (line.getEndY() - line.getStartY()) * (x - line.getStartX()) / (line.getEndX() - line.getStartX());
}

bool hasCursor(CLine& line, juce::MouseCursor::StandardCursorType type) {
    return line.getMouseCursor() == juce::MouseCursor(type);
}

TEST_F(ChannelToolsTest, TheFitRunsThroughTheClosesAboutTheMiddleOfTheRange) {
    const auto fit = channel_geometry::fitCloses({barAt({0, 0}), barAt({10, 10}), barAt({20, 5})});
    ASSERT_TRUE(fit.has_value());
    EXPECT_FLOAT_EQ(fit->a, 2.5f);
    EXPECT_FLOAT_EQ(fit->b, 0.25f);
    // One bar, or bars without horizontal spread, give no line rather than a division by zero.
    EXPECT_FALSE(channel_geometry::fitCloses({barAt({5, 5})}).has_value());
    EXPECT_FALSE(channel_geometry::fitCloses({barAt({5, 5}), barAt({5, 9})}).has_value());
}

TEST_F(ChannelToolsTest, ARegressionOverCollinearClosesMeetsEachAndKeepsItsSide) {
    // The test chart's closes rise by 0.1 a bar: one straight line.
    struct Case {
        float from, to;
        int firstBar, lastBar;
    };
    for (const Case c : {Case{TestChart::centre(3) + 2, TestChart::centre(12) + 1, 3, 12},
                         Case{TestChart::centre(12) + 1, TestChart::centre(3) + 2, 12, 3}}) {
        auto line = draw(52, {c.from, 100}, {c.to, 300});
        ASSERT_EQ(line->getState(), CLine::stateSelected);
        const auto& anchors = line->getLineData().KeyPoints;
        ASSERT_EQ(anchors.size(), 2u);
        EXPECT_EQ(anchors[0]->Time, TestChart::firstTime + c.firstBar * TestChart::day);
        EXPECT_EQ(anchors[1]->Time, TestChart::firstTime + c.lastBar * TestChart::day);
        paint(*line);
        const auto drawn = dynamic_cast<Segment_Line&>(*line).getDrawnLine();
        for (int i = 3; i <= 12; ++i)
            EXPECT_LT(distanceTo(drawn, chart.record(i).points[CandleRecord::closePoint]), 0.01f) << i;
    }
}

TEST_F(ChannelToolsTest, ARegressionStartsOnlyOnBarsAndAClickLeavesItWaiting) {
    manager->onToolPicked(52);
    auto line = manager->getLines().back();
    // Right of the last bar nothing starts.
    press(*manager, *line, {TestChart::centre(22), 200});
    EXPECT_EQ(line->getState(), CLine::stateNew);
    // A click without a drag draws nothing and waits for the next press.
    press(*manager, *line, {TestChart::centre(4), 200});
    release(*manager, *line, {TestChart::centre(4), 200});
    EXPECT_EQ(line->getState(), CLine::stateNew);
    EXPECT_EQ(manager->getDrawingState(), CLine::stateNew);
    EXPECT_TRUE(line->getLineData().KeyPoints.empty());
    const auto image = paint(*line);
    EXPECT_EQ(image.getPixelAt(static_cast<int>(TestChart::centre(4)), 200).getAlpha(), 0);
    // A drag past the last bar is ignored; the release keeps the end of the last drag.
    press(*manager, *line, {TestChart::centre(4), 200});
    drag(*manager, *line, {TestChart::centre(9), 200});
    drag(*manager, *line, {TestChart::centre(24), 200});
    release(*manager, *line, {TestChart::centre(24), 200});
    ASSERT_EQ(line->getState(), CLine::stateSelected);
    EXPECT_EQ(line->getLineData().KeyPoints[1]->Time, TestChart::firstTime + 9 * TestChart::day);
    EXPECT_EQ(line->getLineData().KeyPoints[1]->Offset, 0);
}

TEST_F(ChannelToolsTest, MovingARegressionRefitsItToTheBarsOfItsNewRange) {
    // Closes rise up to bar 9 and fall after it.
    for (int i = 10; i < chart.count(); ++i)
        chart.bars[static_cast<std::size_t>(i)].close = 12 - 0.2 * (i - 10);
    auto line = draw(52, {TestChart::centre(2), 200}, {TestChart::centre(8), 200});
    paint(*line);
    auto drawn = dynamic_cast<Segment_Line&>(*line).getDrawnLine();
    EXPECT_LT(drawn.getEndY(), drawn.getStartY());
    const juce::Point<float> grab(TestChart::centre(5), yOn(drawn, TestChart::centre(5)));
    move(*manager, *line, grab);
    ASSERT_TRUE(hasCursor(*line, juce::MouseCursor::DraggingHandCursor));
    press(*manager, *line, grab);
    // Left of the pane the move is refused and resumes from where it was.
    drag(*manager, *line, grab - juce::Point<float>(60, 0));
    EXPECT_EQ(line->getLineData().KeyPoints[0]->Time, TestChart::firstTime + 2 * TestChart::day);
    drag(*manager, *line, grab + juce::Point<float>(9 * TestChart::step, 0));
    release(*manager, *line, grab + juce::Point<float>(9 * TestChart::step, 0));
    EXPECT_EQ(line->getLineData().KeyPoints[0]->Time, TestChart::firstTime + 11 * TestChart::day);
    EXPECT_EQ(line->getLineData().KeyPoints[1]->Time, TestChart::firstTime + 17 * TestChart::day);
    paint(*line);
    drawn = dynamic_cast<Segment_Line&>(*line).getDrawnLine();
    EXPECT_GT(drawn.getEndY(), drawn.getStartY());
}

TEST_F(ChannelToolsTest, ParallelAndPriceChannelsFollowTheirThirdAnchor) {
    flattenBars();
    const juce::Point<float> a(TestChart::centre(5), 200), b(TestChart::centre(15), 200), c(TestChart::centre(10), 250);
    auto parallel = drawChannel(5, a, b, c);
    ASSERT_EQ(parallel->getState(), CLine::stateSelected);
    ASSERT_EQ(parallel->getLineData().KeyPoints.size(), 3u);
    paint(*parallel);
    // The main line hits at the tolerance, the parallel only inside it.
    struct Case {
        juce::Point<float> point;
        bool hit;
    };
    for (const Case k : {Case{{100, 203}, true}, Case{{100, 247}, false}, Case{{100, 247.5f}, true},
                         Case{{290, 196.5f}, false}})
        EXPECT_EQ(parallel->hitTestLine(k.point), k.hit) << k.point.toString();

    auto route = std::dynamic_pointer_cast<PriceRoute_Line>(drawChannel(6, a, b, c));
    ASSERT_NE(route, nullptr);
    paint(*route);
    // Three full lines, the outer two 50 pixels off the middle one on either side.
    for (const auto& [line, y] : {std::pair(route->getParallelLine(), 250.0f), std::pair(route->getMirrorLine(), 150.0f)}) {
        EXPECT_NEAR(line.getStartX(), 0, 1e-3);
        EXPECT_NEAR(line.getEndX(), 300, 1e-3);
        EXPECT_EQ(line.getStartY(), y);
        EXPECT_EQ(line.getEndY(), y);
    }
    EXPECT_TRUE(route->hitTestLine({20, 151}));
}

TEST_F(ChannelToolsTest, TheParallelFollowsThePointerBeforeTheThirdClick) {
    auto line = draw(5, {TestChart::centre(5), 200}, {TestChart::centre(15), 200});
    move(*manager, *line, {120, 320});
    const auto& parallel = dynamic_cast<Parallel_Line&>(*line).getParallelLine();
    EXPECT_EQ(parallel.getStartY(), 320);
    EXPECT_EQ(parallel.getEndY(), 320);
    EXPECT_EQ(line->getLineData().KeyPoints.size(), 2u);
}

TEST_F(ChannelToolsTest, BandsLieOnTheExtremesAndWidenTheHoverByOnePixel) {
    flattenBars();
    chart.bars[8].high = 12;  // y 100
    auto belt = std::dynamic_pointer_cast<LinearRecusiveBelt>(draw(53, {TestChart::centre(3), 250}, {TestChart::centre(12), 250}));
    ASSERT_NE(belt, nullptr);
    paint(*belt);
    EXPECT_EQ(belt->getUpperBandLine(), juce::Line<float>(TestChart::centre(3), 100, TestChart::centre(12), 100));
    EXPECT_EQ(belt->getLowerBandLine(), juce::Line<float>(TestChart::centre(3), 300, TestChart::centre(12), 300));
    struct Case {
        float y;
        juce::MouseCursor::StandardCursorType cursor;
    };
    for (const Case c : {Case{100.5f, juce::MouseCursor::DraggingHandCursor}, Case{101, juce::MouseCursor::NormalCursor},
                         Case{299.5f, juce::MouseCursor::DraggingHandCursor}}) {
        belt->mouseMove(mouseAt(*belt, {TestChart::centre(6) + 3, c.y}, {}));
        EXPECT_TRUE(hasCursor(*belt, c.cursor)) << c.y;
    }
    // The continued channel: each line dashed on beyond its end.
    auto path = draw(54, {TestChart::centre(3), 250}, {TestChart::centre(12), 250});
    paint(*path);
    path->mouseMove(mouseAt(*path, {250, 100.5f}, {}));
    EXPECT_TRUE(hasCursor(*path, juce::MouseCursor::DraggingHandCursor));
}

TEST_F(ChannelToolsTest, StandardDeviationsAreThoseOfTheHighsAndLowsThemselves) {
    flattenBars();
    // Lows alternate between y 300 and y 320: a deviation of 10 pixels; highs are equal.
    for (int i = 0; i < chart.count(); i += 2)
        chart.bars[static_cast<std::size_t>(i)].low = 9.8;
    auto line = std::dynamic_pointer_cast<StandardDiffPath>(draw(55, {TestChart::centre(3), 250}, {TestChart::centre(12), 250}));
    ASSERT_NE(line, nullptr);
    paint(*line);
    EXPECT_EQ(line->getHighDeviation(), 0.0f);
    EXPECT_NEAR(line->getLowDeviation(), 10.0f, 1e-4);
    line->mouseMove(mouseAt(*line, {TestChart::centre(7), 259.5f}, {}));
    EXPECT_TRUE(hasCursor(*line, juce::MouseCursor::DraggingHandCursor));
    // Scrolled wholly left of the pane there are no bars: no deviation lines and nothing to hit
    // where they were.
    for (auto& k : line->getLineData().KeyPoints)
        k->position.x -= 300;
    paint(*line);
    EXPECT_TRUE(std::isfinite(line->getLowDeviation()));
    line->mouseMove(mouseAt(*line, {TestChart::centre(7), 259.5f}, {}));
    EXPECT_TRUE(hasCursor(*line, juce::MouseCursor::NormalCursor));
}

TEST_F(ChannelToolsTest, ABandReachingLeftOfThePaneComesFromTheBarsDrawnNow) {
    chart.bars[13].high = 12.8;  // y 20: the highest high of the first request
    auto belt = std::dynamic_pointer_cast<LinearRecusiveBelt>(draw(53, {TestChart::centre(2), 250}, {TestChart::centre(15), 250}));
    ASSERT_NE(belt, nullptr);
    paint(*belt);
    EXPECT_NEAR(yOn(belt->getUpperBandLine(), TestChart::centre(13)), 20.0f, 1e-3);

    // Scrolled 50 pixels: the line now starts left of the pane. The band lies on the highest
    // high between the pane's edge and the line's end (bar 10), not on bar 13 of before.
    auto& anchors = belt->getLineData().KeyPoints;
    for (auto& k : anchors)
        k->position.x -= 50;
    paint(*belt);
    ASSERT_TRUE(belt->showsBand());
    const auto high = chart.record(10).points[CandleRecord::highPoint];
    EXPECT_NEAR(yOn(belt->getUpperBandLine(), high.x), high.y, 1e-3);

    // Wholly left of the pane: no bar between the ends, no band.
    for (auto& k : anchors)
        k->position.x -= 200;
    paint(*belt);
    EXPECT_FALSE(belt->showsBand());
}

TEST_F(ChannelToolsTest, RayChannelsPassThroughTheExtremeBetweenTheAnchors) {
    struct Case {
        int id;
        float expectedY;  // at bar 10's centre, or at bar 2's
        int bar;
    };
    // Highs and lows rise with the bars: the highest high is bar 10's, the lowest low bar 2's.
    for (const Case c : {Case{56, TestChart::yOf(chart.bars[10].high), 10}, Case{57, TestChart::yOf(chart.bars[2].low), 2}}) {
        auto line = std::dynamic_pointer_cast<AscendPath>(draw(c.id, {TestChart::centre(2), 300}, {TestChart::centre(10), 200}));
        ASSERT_NE(line, nullptr);
        paint(*line);
        EXPECT_NEAR(yOn(line->getChannelLine(), TestChart::centre(c.bar)), c.expectedY, 1e-3) << c.id;
        // A ray from its first point up to the pane's top edge.
        EXPECT_EQ(line->getChannelLine().getEndY(), 0.0f);
    }
    // Within one bar there is no channel, and nothing to hit at the corner.
    auto narrow = std::dynamic_pointer_cast<AscendPath>(draw(56, {TestChart::centre(5) - 2, 300}, {TestChart::centre(5) + 2, 200}));
    paint(*narrow);
    EXPECT_EQ(narrow->getChannelLine(), juce::Line<float>());
    EXPECT_FALSE(narrow->hitTestLine({1, 1}));
}

TEST_F(ChannelToolsTest, ARayChannelIgnoresDragsPastTheLastBarButPlacesThere) {
    manager->onToolPicked(56);
    auto line = manager->getLines().back();
    press(*manager, *line, {TestChart::centre(2), 300});
    drag(*manager, *line, {TestChart::centre(10), 200});
    const auto before = dynamic_cast<Segment_Line&>(*line).getDrawnLine();
    drag(*manager, *line, {TestChart::centre(25), 100});
    EXPECT_EQ(dynamic_cast<Segment_Line&>(*line).getDrawnLine(), before);
    release(*manager, *line, {TestChart::centre(25), 100});
    ASSERT_EQ(line->getLineData().KeyPoints.size(), 2u);
    EXPECT_EQ(line->getLineData().KeyPoints[1]->Offset, 6);
}

}  // namespace
