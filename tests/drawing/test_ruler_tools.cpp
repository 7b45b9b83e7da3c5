// The measuring rulers against the test chart (and, where exact pixels matter, on their own
// without a chart, whose pointer positions then stay as given).
#include "drawing/ruler_tools.h"
#include "drawing_test_support.h"

using namespace drawing_test;

namespace {

// Each test draws through the fixture's manager, paints, and then reads the guide lines and texts
// the ruler has computed. The tests without a chart go through solutionGuides instead.
class RulerToolsTest : public DrawingTest {
protected:
    // The id picks the tool and Tool names the class expected for it. If the two disagree, the
    // cast to a reference throws std::bad_cast and the test fails at once.
    template <typename Tool>
    Tool& drawRuler(int id, double p0, double p1) {
        line = draw(id, {TestChart::centre(2), TestChart::yOf(p0)}, {TestChart::centre(8), TestChart::yOf(p1)});
        paint(*line);
        return dynamic_cast<Tool&>(*line);
    }

    // A wave ruler through the three prices on bars 2, 6 and 10, as the mouse places it.
    WaveRuler_Line& drawWave(double p0, double p1, double p2) {
        // Picking a tool adds its new object at the end of the manager's list, so back() is the
        // wave ruler just created.
        manager->onToolPicked(17);
        line = manager->getLines().back();
        const juce::Point<float> a{TestChart::centre(2), TestChart::yOf(p0)};
        const juce::Point<float> b{TestChart::centre(6), TestChart::yOf(p1)};
        const juce::Point<float> c{TestChart::centre(10), TestChart::yOf(p2)};
        // Press, drag and release fix the first leg from a to b. The second leg needs no held
        // button: the move carries its end to c, and the following press and release fix it there.
        press(*manager, *line, a);
        drag(*manager, *line, b);
        release(*manager, *line, b);
        move(*manager, *line, c);
        press(*manager, *line, c);
        release(*manager, *line, c);
        paint(*line);
        return dynamic_cast<WaveRuler_Line&>(*line);
    }

    // Shares ownership of the ruler drawn last, so the reference handed out by a helper stays
    // valid at least until the next draw.
    std::shared_ptr<CLine> line;
};

// The range is half-open and cut to the guide lines that exist, so a tool with too few lines gives
// a shorter list and a failed comparison, not an access out of range.
std::vector<juce::String> labels(const GuideLineTool& tool, std::size_t from, std::size_t to) {
    std::vector<juce::String> out;
    for (std::size_t i = from; i < to && i < tool.getGuideLines().size(); ++i)
        out.push_back(tool.getGuideLines()[i].label);
    return out;
}

// A solution point placed by the mouse without a chart; its guide lines after a paint.
std::vector<GuideLine> solutionGuides(juce::Point<float> a, juce::Point<float> b) {
    // The tool is local and dies on return, so its guide lines are handed back by value.
    SolutionPoint tool;
    tool.setBounds(0, 0, 400, 600);
    tool.mouseDown(mouseAt(tool, a));
    tool.mouseDrag(mouseAt(tool, b));
    tool.mouseUp(mouseAt(tool, b));
    paint(tool);
    return tool.getGuideLines();
}

// Percentages are taken from the first price: 10 to 12 is 2 / 10 = 20.00%, while 12 to 10 is -2 /
// 12 = -16.67%.
TEST_F(RulerToolsTest, RangeRulerMeasuresFromTheFirstPrice) {
    struct Case {
        double p0, p1;
        const char* amount;
        const char* percent;
    };
    // A ruler from a price of zero has no percentage.
    for (const Case c : {Case{10.0, 12.0, "2.00", "20.00%"}, Case{12.0, 10.0, "-2.00", "-16.67%"},
                         Case{11.0, 11.0, "0.00", "0.00%"}, Case{0.0, 12.0, "12.00", "--"}}) {
        auto& ruler = drawRuler<RangeRuler>(23, c.p0, c.p1);
        EXPECT_EQ(ruler.amountText(), c.amount) << c.p0;
        EXPECT_EQ(ruler.percentText(), c.percent) << c.p0;
        ASSERT_EQ(ruler.getGuideLines().size(), 3u);
        const auto& first = ruler.getGuideLines()[0].line;
        const auto& connector = ruler.getGuideLines()[2].line;
        // The third guide line starts in the middle of the first one and ends at the height of the
        // second price.
        EXPECT_EQ(connector.getStart(), (first.getStart() + first.getEnd()) / 2.0f);
        EXPECT_EQ(connector.getEndY(), TestChart::yOf(c.p1));
    }
}

// The targets continue from the second price by the first move: 10 to 12 moves 2, giving 12 + 2 =
// 14 and 12 + 4 = 16. Downwards, 12 to 10 gives 8 and 6.
TEST_F(RulerToolsTest, MeasureTargetRepeatsTheMoveOnceAndTwice) {
    auto& up = drawRuler<MeasureTarget>(25, 10.0, 12.0);
    EXPECT_EQ(labels(up, 0, 4), (std::vector<juce::String>{"10.000", "12.000", "100.00%(14.00)", "200.00%(16.00)"}));
    EXPECT_NEAR(up.getGuideLines()[2].line.getStartY(), TestChart::yOf(14.0), 0.01);
    auto& down = drawRuler<MeasureTarget>(25, 12.0, 10.0);
    EXPECT_EQ(labels(down, 2, 4), (std::vector<juce::String>{"100.00%(8.00)", "200.00%(6.00)"}));
    auto& flat = drawRuler<MeasureTarget>(25, 11.0, 11.0);
    // Without a move there is nothing to repeat, so the two anchor lines stand alone.
    EXPECT_EQ(flat.getGuideLines().size(), 2u);
}

TEST_F(RulerToolsTest, SolutionPointFindsTheApexWhicheverAnchorComesFirst) {
    for (const auto& ends : {std::pair<juce::Point<float>, juce::Point<float>>{{100, 200}, {300, 100}},
                             std::pair<juce::Point<float>, juce::Point<float>>{{300, 100}, {100, 200}}}) {
        // Both orders of the same two points must give one apex, (163, 509).
        const auto guides = solutionGuides(ends.first, ends.second);
        ASSERT_EQ(guides.size(), 3u);
        EXPECT_EQ(guides[1].line.getEnd(), juce::Point<float>(163, 509));
        EXPECT_EQ(guides[2].line.getEnd(), juce::Point<float>(163, 509));
        // The order of placing still shows in the guides: the first side starts at the anchor
        // pressed first.
        EXPECT_EQ(guides[1].line.getStart(), ends.first);
    }
    // A vertical or horizontal base has no apex.
    EXPECT_EQ(solutionGuides({100, 200}, {100, 50}).size(), 1u);
    EXPECT_EQ(solutionGuides({100, 200}, {300, 200}).size(), 1u);
}

TEST_F(RulerToolsTest, WaveRulerProjectsTheFirstLegFromTheSecondLegsEnd) {
    auto& wave = drawWave(10.0, 12.0, 11.0);
    EXPECT_EQ(wave.getState(), CLine::stateSelected);
    // Indexes 0 and 1 are the legs, so the ticks start at 2. The first leg is 2.00 long and is
    // added to the third price: 61.80% gives 11 + 0.618 * 2 = 12.24 after rounding.
    EXPECT_EQ(labels(wave, 2, 13),
              (std::vector<juce::String>{"0.00% 11.00", "38.20% 11.76", "50.00% 12.00", "61.80% 12.24",
                                         "100.00% 13.00", "138.20% 13.76", "150.00% 14.00", "161.80% 14.24",
                                         "200.00% 15.00", "238.20% 15.76", "261.80% 16.24"}));
    // Index 6 is the fifth tick, the one for 100.00% at 13.00. Ticks are 20 pixels long and
    // centred on the third anchor, hence the 10 added to the start.
    const auto& tick = wave.getGuideLines()[6].line;
    EXPECT_EQ(tick.getLength(), 20.0f);
    EXPECT_EQ(tick.getStartX() + 10.0f, TestChart::centre(10));
    EXPECT_NEAR(tick.getStartY(), TestChart::yOf(13.0), 0.01);
    EXPECT_EQ(wave.anchorText(0), "10.00");
    EXPECT_EQ(wave.anchorText(1), "12.00");
    // The third anchor shows the second leg as a share of the first: (11 - 12) / (12 - 10) =
    // -50.00%.
    EXPECT_EQ(wave.anchorText(2), "-50.00%");
}

TEST_F(RulerToolsTest, AWaveRulerWithAFlatFirstLegHasNoTicksAndNoPercentage) {
    // Equal first and second prices leave a leg of zero, which can neither be projected nor
    // divided by, so the two legs are all that is drawn.
    auto& wave = drawWave(10.0, 10.0, 11.0);
    EXPECT_EQ(wave.getGuideLines().size(), 2u);
    EXPECT_EQ(wave.anchorText(2), "--");
}

TEST_F(RulerToolsTest, WaveSecondLegFollowsThePointerUntilTheSecondRelease) {
    manager->onToolPicked(17);
    line = manager->getLines().back();
    const juce::Point<float> a{TestChart::centre(2), TestChart::yOf(10.0)};
    const juce::Point<float> b{TestChart::centre(6), TestChart::yOf(12.0)};
    press(*manager, *line, a);
    drag(*manager, *line, b);
    release(*manager, *line, b);
    // The first release ends a leg, not the object: it must stay in placing and unselected.
    EXPECT_EQ(line->getState(), CLine::statePlacing);
    EXPECT_FALSE(line->isSelected());
    auto& wave = dynamic_cast<WaveRuler_Line&>(*line);
    // Two moves in a row show that the end and its ticks are recomputed each time, not fixed by
    // the first move.
    for (const int bar : {12, 14}) {
        const juce::Point<float> c{TestChart::centre(bar), TestChart::yOf(11.0)};
        move(*manager, wave, c);
        ASSERT_EQ(wave.getGuideLines().size(), 14u);
        EXPECT_EQ(wave.getGuideLines()[1].line.getEnd(), c);
        EXPECT_EQ(wave.getGuideLines()[2].line.getStartX() + 10.0f, TestChart::centre(bar));
    }
    // The press alone must not store the third anchor; the count stays at two and the state at
    // placing.
    press(*manager, wave, {TestChart::centre(14), TestChart::yOf(11.0)});
    EXPECT_EQ(wave.getLineData().KeyPoints.size(), 2u);
    EXPECT_EQ(wave.getState(), CLine::statePlacing);
}

}  // namespace
