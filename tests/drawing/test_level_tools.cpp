// The golden-section and percentage tools against the test chart: the levels and their labels,
// placing on one bar or one price, dragging single levels, and the hit test.
#include "drawing/level_tools.h"
#include "drawing_test_support.h"

using namespace drawing_test;

namespace {

// Checks the tools that draw price levels between or beyond two anchors: where their guide lines
// run, how ratio and price are written beside them, and how they react to the mouse. Each test
// places a tool by mouse through the manager, paints it and reads its guide lines, which hold the
// anchors' own lines first and the levels after them. Expected values are prices, turned into
// pixels by the test chart's scale.
class LevelToolsTest : public DrawingTest {
protected:
    // The tool drawn from price p0 on bar 2 to price p1 on bar 8 (no candle point within snapping
    // distance), painted once.
    GuideLineTool& drawLevels(int id, double p0, double p1) {
        // Goes through the mouse rather than setting key points, so the tool's own rules for
        // placing apply, such as moving both anchors onto one bar. The reference returned below
        // refers to the object that line holds; a further call puts another tool into line.
        line = draw(id, {TestChart::centre(2), TestChart::yOf(p0)}, {TestChart::centre(8), TestChart::yOf(p1)});
        paint(*line);
        return dynamic_cast<GuideLineTool&>(*line);
    }

    // Passing 2 as from skips the anchors' guides of a tool that has two of them, so that index 0
    // of the result is the first level.
    static std::vector<juce::String> labels(const GuideLineTool& tool, std::size_t from) {
        std::vector<juce::String> out;
        for (std::size_t i = from; i < tool.getGuideLines().size(); ++i)
            out.push_back(tool.getGuideLines()[i].label);
        return out;
    }

    // Shares ownership of the tool under test, so that the references taken from it stay valid
    // while the test runs.
    std::shared_ptr<CLine> line;
};

using Labels = std::vector<juce::String>;

TEST_F(LevelToolsTest, EachToolLabelsItsLevelsWithRatioAndPrice) {
    struct Case {
        int id;
        double p0, p1;
        Labels anchorLabels;
        Labels levels;
    };
    // Tools 18, 20 and 21 place a level at p0 + ratio * (p1 - p0): 10 + 0.191 * 2 = 10.382, shown
    // as 10.38. Tool 19 has a single price and multiplies it instead: 0.191 * 10 = 1.91. That is
    // why its two prices are equal here and it has one anchor label where the others have two.
    const Case cases[] = {
        {18, 10.0, 12.0, {"", "1.000(12.00)"},
         {"0.191(10.38)", "0.382(10.76)", "0.500(11.00)", "0.618(11.24)", "1.191(12.38)", "1.382(12.76)",
          "1.500(13.00)", "1.618(13.24)", "2.618(15.24)"}},
        {21, 10.0, 12.0, {"", "1.000(12.00)"},
         {"0.100(10.20)", "0.200(10.40)", "0.300(10.60)", "0.400(10.80)", "1.100(12.20)", "1.200(12.40)",
          "1.300(12.60)", "1.400(12.80)", "1.500(13.00)"}},
        {19, 10.0, 10.0, {"10.00"},
         {"0.191(1.91)", "0.382(3.82)", "0.500(5.00)", "0.618(6.18)", "0.809(8.09)", "1.191(11.91)",
          "1.382(13.82)", "1.500(15.00)", "1.618(16.18)", "1.809(18.09)", "2.000(20.00)", "2.382(23.82)",
          "2.618(26.18)"}},
        {20, 10.0, 12.0, {"10.000", "12.000"},
         {"0.236(10.47)", "0.382(10.76)", "0.500(11.00)", "0.618(11.24)", "1.382(12.76)", "1.500(13.00)",
          "1.618(13.24)", "2.000(14.00)"}},
    };
    for (const auto& c : cases) {
        auto& tool = drawLevels(c.id, c.p0, c.p1);
        EXPECT_EQ(tool.getState(), CLine::stateSelected) << c.id;
        // Comparing the whole list at once checks the number and the order of the guides as well
        // as their texts.
        EXPECT_EQ(labels(tool, 0), [&] {
            Labels all = c.anchorLabels;
            all.insert(all.end(), c.levels.begin(), c.levels.end());
            return all;
        }()) << c.id;
    }
}

// Levels a few pixels apart would stack their labels at the left edge: one that would cover
// another is left out, the level line stays.
TEST_F(LevelToolsTest, ALevelsLabelNeverCoversAnotherOfTheSameTool) {
    for (const int id : {18, 21}) {
        auto& tool = drawLevels(id, 10.0, 10.2);
        const auto what = "tool " + std::to_string(id);
        EXPECT_EQ(tool.getGuideLines().size(), 11u) << what;
        // Of the eleven guides the first anchor's has an empty label, which leaves ten with text.
        // Fewer than ten therefore means that at least one label was left out.
        EXPECT_LT(expectLabelsWholeAndApart(tool, what).size(), 10u) << what;
    }
}

TEST_F(LevelToolsTest, GoldenLevelsCrossThePaneOnBothAnchorsBar) {
    auto& tool = drawLevels(18, 10.0, 12.0);
    const auto& anchors = tool.getLineData().KeyPoints;
    ASSERT_EQ(anchors.size(), 2u);
    // The first anchor moved onto the release bar, keeping its price.
    EXPECT_EQ(anchors[0]->Time, anchors[1]->Time);
    // The drag began on bar 2, so this holds just because the release moved the first anchor to
    // bar 8.
    EXPECT_EQ(anchors[0]->position.x, TestChart::centre(8));
    EXPECT_DOUBLE_EQ(anchors[0]->Price, 10.0);
    // The minimum and maximum of both ends are taken so that the direction in which a guide was
    // built does not matter.
    for (const auto& guide : tool.getGuideLines()) {
        EXPECT_EQ(guide.line.getStartY(), guide.line.getEndY());
        EXPECT_EQ(std::min(guide.line.getStartX(), guide.line.getEndX()), 0.0f);
        EXPECT_EQ(std::max(guide.line.getStartX(), guide.line.getEndX()), 300.0f);
    }
    // Two anchor guides and the levels 0.191 and 0.382 come first, so index 4 is the 0.500 level:
    // 10 + 0.5 * 2 = 11.
    EXPECT_NEAR(tool.getGuideLines()[4].line.getStartY(), TestChart::yOf(11.0), 0.01);
}

TEST_F(LevelToolsTest, SegmentLevelsSpanTheAnchorsBars) {
    for (const int id : {19, 20}) {
        auto& tool = drawLevels(id, 10.0, id == 19 ? 10.0 : 12.0);
        for (std::size_t i = 0; i < tool.getGuideLines().size(); ++i) {
            const auto& segment = tool.getGuideLines()[i].line;
            EXPECT_EQ(segment.getStartX(), TestChart::centre(2)) << id << " " << i;
            EXPECT_EQ(segment.getEndX(), TestChart::centre(8)) << id << " " << i;
        }
    }
}

TEST_F(LevelToolsTest, GoldSplitAKeepsOnePriceAndThreeDecimalsWhilePlacing) {
    manager->onToolPicked(19);
    line = manager->getLines().back();
    press(*manager, *line, {TestChart::centre(2), TestChart::yOf(11.0)});
    drag(*manager, *line, {TestChart::centre(8), TestChart::yOf(10.0)});
    auto& tool = dynamic_cast<GoldSplitA&>(*line);
    ASSERT_FALSE(tool.getGuideLines().empty());
    // The press was at 11 and the mouse is now at 10: the one price follows the mouse. While
    // placing it is written with three decimals; after the release the table test expects two.
    EXPECT_EQ(tool.getGuideLines()[0].label, "10.000");
    // One guide for the shared price and thirteen levels.
    EXPECT_EQ(tool.getGuideLines().size(), 14u);
    release(*manager, *line, {TestChart::centre(8), TestChart::yOf(10.0)});
    const auto& anchors = tool.getLineData().KeyPoints;
    EXPECT_DOUBLE_EQ(anchors[0]->Price, anchors[1]->Price);
    EXPECT_NE(anchors[0]->Time, anchors[1]->Time);
}

// A press and release without movement is a click: it places the first anchor only, and the tool
// waits, placing, for the click that places the last one. Its anchors never coincide, so no levels
// and no ratio label stand on one price; the level tools measured from one bar keep the line
// through their first anchor, the others show nothing yet.
TEST_F(LevelToolsTest, APressAndReleaseWithoutMovementPlacesTheFirstAnchorOnly) {
    struct Case {
        int id;
        std::size_t guides;
    };
    const Case cases[] = {{18, 1}, {21, 1}, {20, 0}, {19, 0}};
    for (const auto& c : cases) {
        // Adds the tool's id to each failure in this pass of the loop, which the checks below do
        // not print themselves.
        SCOPED_TRACE(c.id);
        manager->onToolPicked(c.id);
        line = manager->getLines().back();
        const juce::Point<float> at{TestChart::centre(2), TestChart::yOf(10.0)};
        press(*manager, *line, at);
        release(*manager, *line, at);
        paint(*line);
        auto& tool = dynamic_cast<GuideLineTool&>(*line);
        EXPECT_EQ(tool.getState(), CLine::statePlacing);
        EXPECT_EQ(tool.getLineData().KeyPoints.size(), 1u);
        ASSERT_EQ(tool.getGuideLines().size(), c.guides);
        for (const auto& guide : tool.getGuideLines())
            EXPECT_EQ(guide.label, "") << "no level label while one anchor stands";
    }
}

TEST_F(LevelToolsTest, ADraggedPercentLevelShowsItsNewRatioAndTheOthersStay) {
    auto& tool = drawLevels(21, 10.0, 12.0);
    // The levels of this tool are key points too: indices 0 and 1 are the anchors, so index 2 is
    // the first level, 0.100 at price 10.20.
    const auto level = tool.getLineData().KeyPoints[2]->position;
    move(*manager, tool, level);
    ASSERT_TRUE(tool.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor));
    press(*manager, tool, level);
    drag(*manager, tool, {level.x, TestChart::yOf(10.5)});
    release(*manager, tool, {level.x, TestChart::yOf(10.5)});
    paint(tool);
    const auto all = labels(tool, 2);
    // The new ratio is (10.5 - 10) / (12 - 10) = 0.25. The level keeps its place in the list
    // although it now lies beyond the 0.200 level, since the levels are not sorted again.
    EXPECT_EQ(all[0], "0.250(10.50)");
    EXPECT_EQ(all[1], "0.200(10.40)");
    EXPECT_EQ(all[8], "1.500(13.00)");
    for (const auto& k : tool.getLineData().KeyPoints)
        EXPECT_EQ(k->Time, tool.getLineData().KeyPoints[0]->Time);
}

TEST_F(LevelToolsTest, PercentAnchorsDraggedToOnePriceShowNoRatio) {
    auto& tool = drawLevels(21, 10.0, 12.0);
    const auto second = tool.getLineData().KeyPoints[1]->position;
    move(*manager, tool, second);
    press(*manager, tool, second);
    drag(*manager, tool, {second.x, TestChart::yOf(10.0)});
    release(*manager, tool, {second.x, TestChart::yOf(10.0)});
    paint(tool);
    const auto all = labels(tool, 2);
    ASSERT_EQ(all.size(), 9u);
    // With both anchors at 10 the ratio would be 0.2 / 0, so dashes stand in for it. The level
    // itself does not move with the anchor and still shows its price, 10.20.
    EXPECT_EQ(all[0], "--(10.20)");
    for (const auto& label : all) {
        EXPECT_FALSE(label.containsIgnoreCase("inf")) << label;
        EXPECT_FALSE(label.containsIgnoreCase("nan")) << label;
    }
}

TEST_F(LevelToolsTest, HoverAndHitTestAlongALevel) {
    auto& tool = drawLevels(18, 10.0, 12.0);
    const float y = tool.getGuideLines()[4].line.getStartY();
    EXPECT_TRUE(tool.hitTestLine({250.0f, y + 3.0f}));
    EXPECT_FALSE(tool.hitTestLine({250.0f, y + 3.5f}));
    move(*manager, tool, {250.0f, y});
    EXPECT_TRUE(tool.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    // This anchor lies on its own guide line as well, so the check also shows that an anchor takes
    // precedence over a line.
    move(*manager, tool, tool.getLineData().KeyPoints[1]->position);
    EXPECT_TRUE(tool.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor));
}

TEST_F(LevelToolsTest, OnlyTheLeftButtonStartsAndAnUnplacedAnchorStopsThePaint) {
    manager->onToolPicked(20);
    line = manager->getLines().back();
    line->mouseDown(mouseAt(*line, {50, 50}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(line->getState(), CLine::stateNew);

    auto& tool = drawLevels(20, 10.0, 12.0);
    // This time belongs to no bar, so updating the positions leaves the second anchor without a
    // place on the chart.
    tool.getLineData().KeyPoints[1]->Time = 1;
    tool.updateAnchorPositions();
    // Counted before painting: the paint has to stop before it touches the guides, so the old ones
    // stay in the list although none of them is drawn.
    const auto before = tool.getGuideLines().size();
    const auto image = paint(tool);
    EXPECT_EQ(tool.getGuideLines().size(), before);
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

}  // namespace
