// The period family: where the vertical lines stand and what they read for each tool, drawn by
// mouse on a chart of chosen bar step; placing, hover and editing; and what a chart without bars
// or an anchor it cannot place leaves of them.
#include <vector>

#include "drawing/fib_time_tools.h"
#include "drawing/period_tools.h"
#include "step_chart.h"
#include "test_support/scratch_folder.h"

using namespace drawing_test;

namespace {

// Reduces a guide line to what the tables state, its x and its label. The comparison is exact, so
// the expected positions are whole pixels that a float holds without error.
struct Mark {
    float x;
    std::string label;
    bool operator==(const Mark& o) const { return x == o.x && label == o.label; }
};

// Lets a failed comparison print positions and labels instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Mark& m) { return out << m.x << " (" << m.label << ")"; }

// Where each guide line starts across, and its label.
std::vector<Mark> marksOf(const CLine& line) {
    // The cast to a reference throws for an object of another family, so a wrong tool id fails the
    // test at once.
    std::vector<Mark> marks;
    for (const auto& g : dynamic_cast<const CPeriod_Line&>(line).getGuideLines())
        marks.push_back({g.line.getStartX(), g.label.toStdString()});
    return marks;
}

// Hands out the tool's own list, not a copy. The line must outlive the reference, and what it
// shows changes when the tool rebuilds its lines.
const std::vector<GuideLine>& guidesOf(const CLine& line) {
    return dynamic_cast<const CPeriod_Line&>(line).getGuideLines();
}

// Sets up the skin and a scratch folder and holds the chart the tools are placed on. A test
// changes the chart's bar step or first centre before placing, since anchors go onto bars as they
// are set. Changes made later reach a placed line through updateAnchorPositions and a paint.
class PeriodToolTest : public SkinnedFolderTest {
protected:
    PeriodToolTest() : SkinnedFolderTest("qv_period_tools") {}

    // Places the anchors and then paints, so the guide lines are ready to be read. The chart must
    // already have its step and first centre.
    std::shared_ptr<CLine> drawn(int id, const std::vector<juce::Point<float>>& points, int width = 400) {
        auto line = toolOn(chart, id, width);
        place(*line, points);
        paint(*line);
        return line;
    }

    StepChart chart;
};

TEST_F(PeriodToolTest, EachToolMakesItsLinesFromTheAnchors) {
    // One row is a chart, the points given to the tool and the full list of lines expected, in the
    // order the tool builds them: the anchors' lines first, then the derived ones.
    struct Case {
        const char* what;
        int id;
        float step, firstCentre;
        std::vector<juce::Point<float>> points;
        // The pane's width decides where a series ends, so the squares are listed for two widths.
        int width;
        std::vector<Mark> marks;
    };
    // Equal periods repeat the anchors' distance, 5 bars of 8 pixels, until a line passes the
    // pane's edge, here 420. Fibonacci periods add gaps of 1, 1, 2, 3, 5 and 8 units and label the
    // gap: 100 + 200 = 300, and the next gap of 13 would leave the pane. Squares stand n * n bars
    // on, starting at 4: 50 + 2 * 324 = 698. The free series continues 3 and 5 with 8, 13, 21 and
    // 34, but derives nothing when its anchors do not step outward.
    const std::vector<Case> cases = {
        // Pressed in the gap right of the candle at 100: the anchor goes onto that candle.
        {"equal periods", 37, 8, 4, {{104, 50}, {141, 80}}, 400,
         {{100, "0"}, {140, "5"}, {180, "5"}, {220, "5"}, {260, "5"}, {300, "5"}, {340, "5"}, {380, "5"}, {420, "5"}}},
        {"equal periods to the left", 37, 8, 4, {{140, 50}, {100, 80}}, 400,
         {{140, "0"}, {100, "5"}, {60, "5"}, {20, "5"}, {-20, "5"}}},
        {"equal periods without movement", 37, 8, 4, {{140, 50}, {140, 50}}, 400, {{140, "0"}, {140, "0"}}},
        {"Fibonacci periods", 38, 10, 0, {{100, 50}, {110, 50}}, 400,
         {{100, "0"}, {110, "1"}, {120, "1"}, {140, "2"}, {170, "3"}, {220, "5"}, {300, "8"}}},
        {"Fibonacci periods to the left", 38, 10, 0, {{300, 50}, {290, 50}}, 400,
         {{300, "0"}, {290, "1"}, {280, "1"}, {260, "2"}, {230, "3"}, {180, "5"}, {100, "8"}}},
        {"Fibonacci periods without movement", 38, 10, 0, {{100, 50}, {100, 50}}, 400, {{100, "0"}, {100, "0"}}},
        {"mirror", 44, 10, 0, {{200, 50}, {230, 90}}, 400, {{200, "0"}, {230, "3"}, {170, ""}}},
        {"mirror without movement", 44, 10, 0, {{200, 50}, {200, 50}}, 400, {{200, "0"}, {200, "0"}, {200, ""}}},
        {"squares", 41, 2, 0, {{50, 50}}, 700,
         {{50, "0"}, {58, "4"}, {68, "9"}, {82, "16"}, {100, "25"}, {122, "36"}, {148, "49"}, {178, "64"},
          {212, "81"}, {250, "100"}, {292, "121"}, {338, "144"}, {388, "169"}, {442, "196"}, {500, "225"},
          {562, "256"}, {628, "289"}, {698, "324"}}},
        {"squares as far as the pane reaches", 41, 2, 0, {{50, 50}}, 400,
         {{50, "0"}, {58, "4"}, {68, "9"}, {82, "16"}, {100, "25"}, {122, "36"}, {148, "49"}, {178, "64"},
          {212, "81"}, {250, "100"}, {292, "121"}, {338, "144"}, {388, "169"}}},
        {"free Fibonacci", 39, 10, 0, {{100, 50}, {130, 60}, {150, 70}}, 400,
         {{100, "0"}, {130, "3"}, {150, "5"}, {180, "8"}, {230, "13"}, {310, "21"}, {440, "34"}}},
        {"free Fibonacci, second anchor farther", 39, 10, 0, {{100, 50}, {150, 60}, {130, 70}}, 400,
         {{100, "0"}, {150, "5"}, {130, "3"}}},
        {"free Fibonacci, an anchor left of the first", 39, 10, 0, {{100, 50}, {80, 60}, {150, 70}}, 400,
         {{100, "0"}, {80, "2"}, {150, "5"}}},
    };
    for (const auto& c : cases) {
        // The chart is set before the tool is placed, because the points are turned into bars at
        // that moment.
        chart.step = c.step;
        chart.firstCentre = c.firstCentre;
        auto line = toolOn(chart, c.id, c.width);
        place(*line, c.points);
        EXPECT_EQ(line->getState(), CLine::stateSelected) << c.what;
        paint(*line);
        EXPECT_EQ(marksOf(*line), c.marks) << c.what;
        // The length is taken without its sign, as a guide may be stored from top to bottom or the
        // other way.
        for (const auto& g : guidesOf(*line)) {
            // Every line crosses the whole pane.
            EXPECT_EQ(g.line.getStartX(), g.line.getEndX()) << c.what;
            EXPECT_EQ(std::abs(g.line.getEndY() - g.line.getStartY()), 400.0f) << c.what;
        }
    }
}

TEST_F(PeriodToolTest, LinesFollowThePointerWhilePlacing) {
    chart.step = 8;
    chart.firstCentre = 4;
    auto line = toolOn(chart, 37);
    // The press sets the first anchor on the bar at 100. The second exists just as a pointer
    // position so far, yet the lines are already derived from it: 131 goes to the bar at 132, four
    // bars on, and the series repeats every 32 pixels up to 420.
    line->mouseDown(mouseAt(*line, {100, 50}));
    EXPECT_EQ(line->getState(), CLine::statePlacing);
    line->mouseDrag(mouseAt(*line, {131, 90}));
    paint(*line);
    EXPECT_EQ(marksOf(*line), (std::vector<Mark>{{100, "0"}, {132, "4"}, {164, "4"}, {196, "4"}, {228, "4"},
                                                 {260, "4"}, {292, "4"}, {324, "4"}, {356, "4"}, {388, "4"},
                                                 {420, "4"}}));

    // The free period's one anchor follows the pointer and is placed on release.
    chart.step = 2;
    // Two pixels a bar leave room for several squares right of 300.
    chart.firstCentre = 0;
    auto free = toolOn(chart, 41);
    free->mouseDown(mouseAt(*free, {50, 50}));
    EXPECT_TRUE(free->getLineData().KeyPoints.empty());
    free->mouseDrag(mouseAt(*free, {300, 50}));
    paint(*free);
    EXPECT_EQ(marksOf(*free).front(), (Mark{300, "0"}));
    // 7 * 7 = 49 bars of 2 pixels end at 398. The next square, 64 bars, would stand at 428,
    // outside the pane of 400.
    EXPECT_EQ(marksOf(*free).back(), (Mark{398, "49"}));
    free->mouseUp(mouseAt(*free, {300, 50}));
    ASSERT_EQ(free->getLineData().KeyPoints.size(), 1u);
    EXPECT_EQ(free->getLineData().KeyPoints[0]->position.x, 300.0f);
}

TEST_F(PeriodToolTest, ThirdAnchorFollowsTheHoverUntilTheNextRelease) {
    auto line = toolOn(chart, 39);
    // One press, drag and release gives the first two of three anchors, so the tool stays in the
    // placing state.
    line->mouseDown(mouseAt(*line, {100, 50}));
    line->mouseDrag(mouseAt(*line, {130, 50}));
    line->mouseUp(mouseAt(*line, {130, 50}));
    EXPECT_EQ(line->getState(), CLine::statePlacing);
    EXPECT_EQ(line->getLineData().KeyPoints.size(), 2u);

    // The hover rebuilds the lines by itself: they are read here without a paint in between. The
    // pointer at 151 counts as the bar at 150, which makes the anchors 0, 3 and 5 bars and lets
    // the series run on.
    line->mouseMove(mouseAt(*line, {151, 80}, {}));
    EXPECT_EQ(marksOf(*line), (std::vector<Mark>{{100, "0"}, {130, "3"}, {150, "5"}, {180, "8"}, {230, "13"},
                                                 {310, "21"}, {440, "34"}}));
    // A press while placing the third anchor does nothing; the release places it.
    line->mouseDown(mouseAt(*line, {200, 80}));
    EXPECT_EQ(line->getLineData().KeyPoints.size(), 2u);
    // The third anchor takes the place of the release, 200, and not that of the last hover at 150.
    line->mouseUp(mouseAt(*line, {200, 80}));
    EXPECT_EQ(line->getState(), CLine::stateSelected);
    ASSERT_EQ(line->getLineData().KeyPoints.size(), 3u);
    EXPECT_EQ(line->getLineData().KeyPoints[2]->position.x, 200.0f);
}

TEST_F(PeriodToolTest, PeriodRulerTicksFromTheThirdAnchorInTheFirstTwosDirection) {
    // The two rows differ in the side on which the second anchor lies. The ticks follow that
    // direction, right for 150 and left for 50, although the third anchor is at 300 both times.
    struct Case {
        float k1;
        std::vector<Mark> rays;
        std::vector<Mark> ticks;
    };
    for (const auto& c : {Case{150,
                               {{100, "0"}, {150, "5"}, {300, "15"}},
                               {{320, "2"}, {330, "3"}, {350, "5"}, {370, "7"}, {380, "8"}, {400, "10"},
                                {420, "12"}, {430, "13"}}},
                          Case{50,
                               {{100, "0"}, {50, "5"}, {300, "25"}},
                               {{280, "2"}, {270, "3"}, {250, "5"}, {230, "7"}, {220, "8"}, {200, "10"},
                                {180, "12"}, {170, "13"}}}}) {
        auto line = drawn(43, {{100, 100}, {c.k1, 150}, {300, 200}});
        const auto& guides = guidesOf(*line);
        // The indexes below count on this size: five entries for the anchors, eight ticks at 5 to
        // 12 and the base line at 13. A shorter list ends the test here, before anything reads
        // past its end.
        ASSERT_EQ(guides.size(), 14u) << c.k1;
        const auto marks = marksOf(*line);
        // Entries 0, 1 and 3 are the rays of the three anchors. The third label counts from the
        // second anchor, not the first: 150 to 300 is 15 bars of 10 pixels, 50 to 300 is 25.
        EXPECT_EQ((std::vector<Mark>{marks[0], marks[1], marks[3]}), c.rays) << c.k1;
        // The ticks stand 2, 3, 5, 7, 8, 10, 12 and 13 bars from the third anchor, so to the right
        // the first is at 300 + 20 = 320 and the last at 430.
        EXPECT_EQ(std::vector<Mark>(marks.begin() + 5, marks.begin() + 13), c.ticks) << c.k1;
        // A tick starts at the third anchor's height and runs down to the foot of the pane.
        for (std::size_t i = 5; i < 13; ++i) {
            EXPECT_EQ(guides[i].line.getStartY(), 200.0f);
            EXPECT_EQ(guides[i].line.getEndY(), 400.0f);
        }
        // The rays go down from their anchors; the base line runs at the third anchor's height.
        EXPECT_EQ(guides[1].line, juce::Line<float>(c.k1, 150, c.k1, 400));
        // The base line ends at the last tick, so it points the same way as the ticks.
        EXPECT_EQ(guides[13].line, juce::Line<float>(300, 200, c.ticks.back().x, 200));
    }
}

TEST_F(PeriodToolTest, FibonacciTimeStandsBetweenTheAnchorsHeightsOnBars) {
    struct Case {
        float k1;
        std::vector<Mark> marks;
    };
    // A ratio is measured from the first anchor and the line is put on a bar: 0.382 of 100 pixels
    // gives 138.2, drawn at 140. This is not a rounding of the bar count: 6.853 gives 785.3, drawn
    // 68 bars out at 780, while to the left -585.3 is drawn 69 bars out at -590. The first label
    // is the signed number of bars between the anchors. Anchors on one bar leave just the two
    // lines of their own.
    const std::vector<Case> cases = {
        {200,
         {{100, "10"}, {200, "1"}, {140, "0.382"}, {160, "0.618"}, {240, "1.382"}, {260, "1.618"}, {300, "2"},
          {340, "2.382"}, {360, "2.618"}, {520, "4.236"}, {780, "6.853"}, {1210, "11.088"}}},
        {0,
         {{100, "-10"}, {0, "1"}, {60, "0.382"}, {40, "0.618"}, {-40, "1.382"}, {-60, "1.618"}, {-100, "2"},
          {-140, "2.382"}, {-160, "2.618"}, {-320, "4.236"}, {-590, "6.853"}, {-1010, "11.088"}}},
        {100, {{100, "0"}, {100, "1"}}},
    };
    for (const auto& c : cases) {
        auto line = drawn(40, {{100, 300}, {c.k1, 250}});
        EXPECT_EQ(marksOf(*line), c.marks) << c.k1;
        // These lines span the height between the two anchors, 300 to 250, and not the whole pane.
        for (const auto& g : guidesOf(*line)) {
            EXPECT_EQ(g.line.getStartY(), 300.0f);
            EXPECT_EQ(g.line.getEndY(), 250.0f);
        }
    }
}

// Lines a couple of bars apart: a label that would run into one already shown is left out,
// never drawn over it, while every line stays; lines far apart keep all their labels.
TEST_F(PeriodToolTest, CloseLinesLeaveOutALabelRatherThanRunTheirTextsTogether) {
    struct Case {
        const char* what;
        int id;
        float step;
        std::vector<juce::Point<float>> points;
        // The count covers the lines, not the labels: leaving out a label must not remove its
        // line.
        std::size_t lines;
        bool allShown;
    };
    // On bars of 10 pixels the ratios 0.382 and 0.618 stand at 140 and 160, too close for both
    // texts; on bars of 40 they are 80 apart. Periods of 2 bars at 3 pixels repeat every 6, so 50
    // derived lines run from 111 to 405. At 40 pixels a bar three are enough: 240, 320 and 400.
    const Case cases[] = {
        {"Fibonacci time, ratios 2 bars apart", 40, 10, {{100, 300}, {200, 250}}, 12, false},
        {"Fibonacci time to the left, ratios 2 bars apart", 40, 10, {{300, 300}, {200, 250}}, 12, false},
        {"Fibonacci time, ratios 2 bars apart on wide bars", 40, 40, {{0, 300}, {400, 250}}, 12, true},
        {"equal periods of 2 bars", 37, 3, {{99, 50}, {105, 80}}, 2 + 50, false},
        {"equal periods of 2 bars on wide bars", 37, 40, {{80, 50}, {160, 80}}, 2 + 3, true},
    };
    for (const auto& c : cases) {
        // The step alone changes here; the first centre keeps the value the chart came with, and
        // the points in the table are chosen to fall on bars.
        chart.step = c.step;
        auto line = drawn(c.id, c.points);
        const auto& tool = dynamic_cast<const GuideLineTool&>(*line);
        EXPECT_EQ(tool.getGuideLines().size(), c.lines) << c.what;
        const auto shown = expectLabelsWholeAndApart(tool, c.what);
        // front() below needs at least one label, so an empty list stops the test first.
        ASSERT_FALSE(shown.empty()) << c.what;
        // Labels give way to those already shown, so the one of the first guide has to be among
        // them.
        EXPECT_EQ(shown.front().guide, 0u) << c.what;
        if (c.allShown)
            EXPECT_EQ(shown.size(), c.lines) << c.what;
        else
            EXPECT_LT(shown.size(), c.lines) << c.what;
    }
}

TEST_F(PeriodToolTest, TimeRulerKeepsBothAnchorsAtOneHeight) {
    chart.step = 8;
    chart.firstCentre = 4;
    auto line = drawn(42, {{100, 200}, {148, 260}});
    const auto& anchors = line->getLineData().KeyPoints;
    // Placed at heights 200 and 260, both anchors end at 260: the one set last decides.
    EXPECT_EQ(anchors[0]->position, juce::Point<float>(100, 260));
    EXPECT_EQ(anchors[1]->position, juce::Point<float>(148, 260));
    // The prices must agree as well as the pixels, since positions are worked out again from the
    // price when the chart changes.
    EXPECT_DOUBLE_EQ(anchors[0]->Price, anchors[1]->Price);
    ASSERT_EQ(guidesOf(*line).size(), 3u);
    // The third guide joins the two anchors and carries the count: 48 pixels at 8 a bar are 6
    // bars.
    EXPECT_EQ(guidesOf(*line)[2].line, juce::Line<float>(100, 260, 148, 260));
    EXPECT_EQ(guidesOf(*line)[2].label, "6");

    // Dragging either handle up or down takes the other anchor along to the same height.
    for (const auto& [index, to] : {std::pair<int, juce::Point<float>>{1, {148, 300}}, {0, {100, 120}}}) {
        // The handle's position is read again for each event, because the round before moved both
        // anchors. The target keeps the handle's own x, so the height is the one thing that
        // changes.
        line->mouseMove(mouseAt(*line, anchors[static_cast<std::size_t>(index)]->position, {}));
        line->mouseDown(mouseAt(*line, anchors[static_cast<std::size_t>(index)]->position));
        line->mouseDrag(mouseAt(*line, to));
        line->mouseUp(mouseAt(*line, to));
        EXPECT_EQ(anchors[0]->position.y, to.y) << index;
        EXPECT_EQ(anchors[1]->position.y, to.y) << index;
        // The new price is the one the chart gives for the release height, so the drag reaches the
        // stored value and not just the screen.
        EXPECT_DOUBLE_EQ(anchors[0]->Price, StepChart::priceAt(to.y)) << index;
        EXPECT_DOUBLE_EQ(anchors[1]->Price, StepChart::priceAt(to.y)) << index;
    }
}

TEST_F(PeriodToolTest, TimeRulerWritesTheCountOverItsMiddle) {
    chart.step = 8;
    chart.firstCentre = 4;
    auto line = drawn(42, {{100, 200}, {148, 260}});
    // Handles would put ink of their own on the pane, so the line is deselected before the picture
    // is taken.
    line->setSelected(false);
    const auto image = paint(*line);
    // "6(T)" centred on (124, 251): ink there, none at the foot of the pane where the other
    // tools put their counts.
    const auto inked = [&image](juce::Rectangle<int> area) {
        // One pixel that is not fully transparent counts as ink and ends the search.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt(x, y).getAlpha() != 0)
                    return true;
        return false;
    };
    // The area lies between the uprights at 100 and 148 and ends above the joining line at 260, so
    // ink inside it comes from the text.
    EXPECT_TRUE(inked({106, 243, 36, 14}));
    // This strip also keeps clear of both uprights, which may reach down to the foot of the pane.
    EXPECT_FALSE(inked({102, 383, 44, 17}));
}

TEST_F(PeriodToolTest, SymmetricAngleMirrorsItsArmAboutTheVertex) {
    auto line = drawn(45, {{200, 300}, {260, 200}});
    const auto& guides = guidesOf(*line);
    // The list holds the drawn arm, the upright axis through the vertex and the mirrored arm, in
    // this order.
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_EQ(guides[0].line, juce::Line<float>(200, 300, 260, 200));
    // The axis goes up from the vertex and stops at the height of the arm's end.
    EXPECT_EQ(guides[1].line, juce::Line<float>(200, 300, 200, 200));
    EXPECT_EQ(guides[2].line.getStart(), juce::Point<float>(200, 300));
    // The mirrored arm is carried on to the pane's edge. It goes 60 left for every 100 up, so over
    // the 300 up to the top it moves 180 left, to x 20.
    EXPECT_NEAR(guides[2].line.getEndX(), 20.0f, 1e-3f);
    EXPECT_NEAR(guides[2].line.getEndY(), 0.0f, 1e-3f);
    juce::Point<float> nearest;
    // (140, 200) is the arm's end (260, 200) reflected about x 200. It must lie on the extended
    // line, which checks the slope apart from the end point.
    EXPECT_NEAR(guides[2].line.getDistanceFromPoint({140.0f, 200.0f}, nearest), 0.0f, 1e-3f);
    for (const auto& g : guides)
        EXPECT_TRUE(g.label.isEmpty());

    // A click without movement: every line stays a point on the vertex.
    auto click = drawn(45, {{200, 300}, {200, 300}});
    // With both anchors on the vertex there is no direction to extend, and the lines must not run
    // off to an edge.
    for (const auto& g : guidesOf(*click)) {
        EXPECT_EQ(g.line.getStart(), juce::Point<float>(200, 300));
        EXPECT_EQ(g.line.getEnd(), juce::Point<float>(200, 300));
    }
}

TEST_F(PeriodToolTest, HoverTellsWhatAPressWillDoOverEveryLine) {
    // Equal periods at 100 and 140 (step 8): derived lines at 180 ... 420.
    chart.step = 8;
    // With the first centre at 4 and 8 pixels a bar, 100 and 140 are bar centres, so the anchors
    // stay where they are placed.
    chart.firstCentre = 4;
    auto line = drawn(37, {{100, 200}, {140, 100}});
    struct Case {
        juce::Point<float> at;
        bool selected;
        juce::MouseCursor::StandardCursorType cursor;
    };
    // The reach is 3 pixels either side: 183 and 177 grab the line at 180, 183.5 and 176.5 do not.
    // (103, 202) is near the first anchor and offers its handle, but (140, 395) is on the second
    // anchor's line far below the anchor, so it moves the whole object. 160 lies between two
    // lines.
    for (const auto& c : {Case{{183, 300}, true, juce::MouseCursor::DraggingHandCursor},
                          Case{{183.5f, 300}, true, juce::MouseCursor::NormalCursor},
                          Case{{177, 10}, true, juce::MouseCursor::DraggingHandCursor},
                          Case{{176.5f, 10}, true, juce::MouseCursor::NormalCursor},
                          Case{{103, 202}, true, juce::MouseCursor::UpDownLeftRightResizeCursor},
                          Case{{140, 395}, true, juce::MouseCursor::DraggingHandCursor},
                          Case{{260, 300}, false, juce::MouseCursor::PointingHandCursor},
                          Case{{160, 300}, false, juce::MouseCursor::NormalCursor}}) {
        line->setSelected(c.selected);
        line->mouseMove(mouseAt(*line, c.at, {}));
        EXPECT_EQ(line->getMouseCursor(), juce::MouseCursor(c.cursor)) << c.at.toString();
    }
    // A point 3 pixels from a line hits, 3.5 pixels misses, the anchor lines as the derived.
    for (const float x : {100.0f, 140.0f, 300.0f}) {
        // 300 is a derived line, 100 + 5 * 40, and has to answer exactly as the two anchor lines
        // do.
        EXPECT_TRUE(line->hitTestLine({x - 3, 250})) << x;
        EXPECT_TRUE(line->hitTestLine({x + 3, 250})) << x;
        EXPECT_FALSE(line->hitTestLine({x - 3.5f, 250})) << x;
        EXPECT_FALSE(line->hitTestLine({x + 3.5f, 250})) << x;
    }
}

TEST_F(PeriodToolTest, AGrabMovesTheWholeObjectInBarsAndLabelsKeepTheirCounts) {
    chart.step = 8;
    chart.firstCentre = 4;
    auto line = drawn(37, {{100, 200}, {140, 100}});
    // The grab is on a derived line at 220, away from the anchors, and must still take the whole
    // object along.
    line->mouseMove(mouseAt(*line, {220, 300}, {}));
    line->mouseDown(mouseAt(*line, {220, 300}));
    // 25 pixels make three whole bars of 8, and the rest is dropped. The anchors go from bars 12
    // and 17 to 15 and 20.
    line->mouseDrag(mouseAt(*line, {245, 300}));
    line->mouseUp(mouseAt(*line, {245, 300}));
    const auto& anchors = line->getLineData().KeyPoints;
    EXPECT_EQ(anchors[0]->Time, StepChart::firstTime + 15 * StepChart::day);
    EXPECT_EQ(anchors[1]->Time, StepChart::firstTime + 20 * StepChart::day);
    paint(*line);
    // The series now starts at 124 and repeats every 40 pixels to 404, the first line past the
    // edge. That makes 8 lines, one fewer than before the move.
    EXPECT_EQ(marksOf(*line).size(), 8u);
    EXPECT_EQ(marksOf(*line)[1], (Mark{164, "5"}));

    // The chart scrolls three bars: every line follows from the anchors, the counts stay.
    chart.firstCentre -= 24;
    // The anchors keep their bars, so after a scroll their screen positions have to be worked out
    // again before the paint derives the other lines from them.
    line->updateAnchorPositions();
    paint(*line);
    const auto marks = marksOf(*line);
    // 124 less the 24 pixels of the scroll.
    EXPECT_EQ(marks.front(), (Mark{100, "0"}));
    EXPECT_EQ(marks[2], (Mark{180, "5"}));
    EXPECT_EQ(marks.back(), (Mark{420, "5"}));
}

TEST_F(PeriodToolTest, WithoutBarsCountsReadDashesAndNothingIsDerived) {
    // Each tool placed on a chart with bars, whose bars then go (step 0) while its anchors keep
    // their screen positions, and one placed from the start on the chart without bars.
    struct Case {
        int id;
        std::vector<juce::Point<float>> points;
        std::vector<const char*> labels;
    };
    // A distance that would be counted in bars reads "--", while the fixed "0" and "1" stay. Lines
    // that need a bar width are gone: no repeats for 37, no squares for 41, no ticks or base line
    // for 43. The mirrored line of 44 remains with its empty label, and the angle of 45 has no
    // counts to lose.
    const std::vector<Case> cases = {
        {37, {{100, 50}, {140, 80}}, {"0", "--"}},
        {38, {{100, 50}, {140, 80}}, {"0", "--"}},
        {44, {{100, 50}, {140, 80}}, {"0", "--", ""}},
        {41, {{100, 50}}, {"0"}},
        {39, {{100, 50}, {130, 80}, {150, 90}}, {"0", "--", "--"}},
        {43, {{100, 50}, {130, 80}, {150, 90}}, {"0", "--", "", "--", ""}},
        {40, {{100, 50}, {140, 80}}, {"--", "1"}},
        {42, {{100, 50}, {140, 80}}, {"0", "--", "--"}},
        {45, {{100, 50}, {140, 80}}, {"", "", ""}},
    };
    // The second pass places the anchors with the step already 0, so placing as well as painting
    // has to cope without bars.
    for (const bool withoutBarsFromTheStart : {false, true}) {
        for (const auto& c : cases) {
            chart.step = withoutBarsFromTheStart ? 0.0f : 10.0f;
            auto line = toolOn(chart, c.id);
            place(*line, c.points);
            chart.step = 0;
            paint(*line);
            std::vector<std::string> labels;
            for (const auto& g : guidesOf(*line)) {
                labels.push_back(g.label.toStdString());
                // Dividing by a step of 0 would give infinite or undefined coordinates, so each
                // end of each line is checked to be a finite number.
                for (const float v : {g.line.getStartX(), g.line.getStartY(), g.line.getEndX(), g.line.getEndY()})
                    EXPECT_TRUE(std::isfinite(v)) << c.id;
            }
            EXPECT_EQ(labels, std::vector<std::string>(c.labels.begin(), c.labels.end()))
                << c.id << (withoutBarsFromTheStart ? " without bars from the start" : "");
        }
    }
}

TEST_F(PeriodToolTest, AFinishedObjectDrawsNothingItCannotPlace) {
    auto line = drawn(37, {{100, 200}, {140, 100}});
    // The probe is on the first anchor's line, 100 pixels below the anchor. It shows that the line
    // is there before the same pixel is expected empty.
    line->setSelected(false);
    EXPECT_FALSE(paint(*line).getPixelAt(100, 300).isTransparent());

    // An anchor whose bar the chart does not hold stops the paint, old lines and all.
    line->getLineData().KeyPoints[1]->position = {-FLT_MAX, -FLT_MAX};
    // The guide lines built by the earlier paint are still known to the tool; none of them may be
    // drawn from memory once an anchor has no place.
    EXPECT_TRUE(paint(*line).getPixelAt(100, 300).isTransparent());

    // A stored record with fewer anchors than the tool needs is never rebuilt.
    auto damaged = toolOn(chart, 38);
    // Tool 38 needs two anchors and gets one. The idle state marks the object as finished, so the
    // paint cannot take the missing anchor from the pointer as it does while placing.
    damaged->getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(juce::Point<float>(100, 200)));
    damaged->setState(CLine::stateIdle);
    paint(*damaged);
    EXPECT_TRUE(guidesOf(*damaged).empty());

    // Another button than the left one starts nothing.
    auto right = toolOn(chart, 37);
    // The right button leaves the tool in its new state with no anchor, still ready for a left
    // press.
    right->mouseDown(mouseAt(*right, {100, 100}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(right->getState(), CLine::stateNew);
    EXPECT_TRUE(right->getLineData().KeyPoints.empty());
}

// The free period has no anchor until the release, yet its lines are on the screen while the
// pointer is dragged.
TEST_F(PeriodToolTest, TheFreePeriodIsDrawnBeforeItsAnchorIsPlaced) {
    chart.step = 2;
    chart.firstCentre = 0;
    auto free = toolOn(chart, 41);
    free->mouseDown(mouseAt(*free, {50, 50}));
    free->mouseDrag(mouseAt(*free, {300, 50}));
    // Stops the test if an anchor already exists, since the picture would then prove nothing about
    // drawing without one.
    ASSERT_TRUE(free->getLineData().KeyPoints.empty());
    const auto picture = paint(*free);
    // The start, the first square at 4 bars and the last inside the pane at 49 bars: 300, 300 + 8
    // and 300 + 98. The row at 200 is far from the pointer at 50, so the ink belongs to the lines.
    for (const int x : {300, 308, 398})
        EXPECT_FALSE(picture.getPixelAt(x, 200).isTransparent()) << x;
    // Between the lines at 300 and 308 the pane stays clear.
    EXPECT_TRUE(picture.getPixelAt(304, 200).isTransparent());
}

TEST_F(PeriodToolTest, TheToolTableMakesEachPeriodTool) {
    // A row gives the tool's id, its name and the number of anchors it takes, the same numbers the
    // tests above place.
    const std::vector<ToolRow> rows = {{37, "等周期线", 2},     {38, "斐波那契周期线", 2}, {39, "自由斐氏线", 3},
                                       {40, "斐波纳契时间", 2}, {41, "自由周期", 1},       {42, "时间尺", 2},
                                       {43, "周期尺", 3},       {44, "对称线", 2},         {45, "对称角度线", 2}};
    expectToolTable(rows);
    for (const auto& row : rows) {
        auto line = line_factory::make(row.id);
        // The helpers of this file cast to CPeriod_Line, so a tool made as another type would
        // break them.
        EXPECT_NE(dynamic_cast<CPeriod_Line*>(line.get()), nullptr) << row.id;
        EXPECT_EQ(line->getLineData().font.getHeight(), 15.0f);
        EXPECT_EQ(line->getLineData().font.getStyleFlags(), juce::Font::plain);
    }
}

}  // namespace
