// Gann tools: the fans, the box and the speed-resistance lines derived from two anchors, their
// hit test far along the rays, and placing and editing next to the last bar.
#include "drawing/gann_tools.h"
#include "drawing_test_support.h"

using namespace drawing_test;

namespace {

// Checks the rays and box sides that the Gann tools derive from two anchors. The geometry tests
// build a tool directly from pixel positions, paint it and compare its lines, by index, with
// points worked out by hand from the anchors' distance in x and y. The last test goes through the
// manager instead, because previewing, releasing and dragging past the last bar depend on the
// chart's bars.
class GannToolsTest : public DrawingTest {};

template <typename Tool>
std::unique_ptr<Tool> withAnchors(juce::Point<float> first, juce::Point<float> second) {
    // The tool has no manager or chart behind it, only pixel anchors in a pane of 300 by 400. It
    // is painted before it is returned, so callers read its lines afterwards.
    auto tool = std::make_unique<Tool>();
    tool->setBounds(0, 0, 300, 400);
    tool->getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(first));
    tool->getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(second));
    tool->setState(CLine::stateIdle);
    paint(*tool);
    return tool;
}

bool passesThrough(const juce::Line<float>& line, juce::Point<float> p) {
    juce::Point<float> nearest;
    // Measured on the line carried on past its ends.
    const juce::Line<float> longer(line.getPointAlongLine(-1000), line.getPointAlongLine(line.getLength() + 1000));
    // The distance is measured to the segment, not to the infinite line. Without the extension a
    // point outside the pane, such as (150, -200), would seem far from a ray that ends at the
    // pane's edge.
    return longer.getDistanceFromPoint(p, nearest) < 0.01f;
}

bool endsOnAnEdge(const juce::Line<float>& line) {
    const auto e = line.getEnd();
    return std::abs(e.x) < 1e-3f || std::abs(e.x - 300) < 1e-3f || std::abs(e.y) < 1e-3f || std::abs(e.y - 400) < 1e-3f;
}

TEST_F(GannToolsTest, AngleLinesClimbTheirRatioOfPriceUnitsPerTimeUnit) {
    auto gann = withAnchors<GannAngleLine>({100, 200}, {150, 150});
    const auto& lines = gann->getDrawnLines();
    // The anchors are 50 apart in x and in y, so a line of ratio r passes x = 150 at y = 200 - 50
    // * r: ratio 8 gives -200, ratio 0.5 gives 175 and ratio 0.125 gives 193.75.
    ASSERT_EQ(lines.size(), 9u);
    struct Case {
        std::size_t index;
        juce::Point<float> through;
    };
    // Ratios 8, 4, 3, 2, 0.5, 0.333, 0.25, 0.125 after the 1x1 line.
    for (const Case c : {Case{0, {150, 150}}, Case{1, {150, -200}}, Case{4, {150, 100}}, Case{5, {150, 175}},
                         Case{6, {150, 183.35f}}, Case{8, {150, 193.75f}}})
        EXPECT_TRUE(passesThrough(lines[c.index], c.through)) << c.index;
    for (const auto& line : lines) {
        EXPECT_EQ(line.getStart(), juce::Point<float>(100, 200));
        EXPECT_TRUE(endsOnAnEdge(line)) << line.getEnd().toString();
    }
}

TEST_F(GannToolsTest, ABoxHasItsSidesDiagonalsAndTwoFans) {
    auto box = withAnchors<GannBox>({100, 200}, {150, 150});
    const auto& lines = box->getDrawnLines();
    // Two diagonals, four sides and two fans of four make 14, so the fans start at indices 6 and
    // 10. Index 7 has ratio 2 and climbs to 200 - 100 = 100; index 11 has the same ratio but falls
    // from the upper corner to 150 + 100 = 250.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[2], juce::Line<float>(100, 200, 150, 200));
    EXPECT_EQ(lines[3], juce::Line<float>(150, 200, 150, 150));
    EXPECT_EQ(lines[4], juce::Line<float>(150, 150, 100, 150));
    EXPECT_EQ(lines[5], juce::Line<float>(100, 150, 100, 200));
    EXPECT_EQ(lines[1].getStart(), juce::Point<float>(100, 150));
    EXPECT_TRUE(passesThrough(lines[1], {150, 200}));
    // Fans of 4, 2, 0.5 and 0.25: from the first anchor, then from the corner above it.
    EXPECT_TRUE(passesThrough(lines[7], {150, 100}));
    EXPECT_EQ(lines[11].getStart(), juce::Point<float>(100, 150));
    EXPECT_TRUE(passesThrough(lines[11], {150, 250}));
}

TEST_F(GannToolsTest, SpeedLinesDivideTheRiseAtTheGoldenRatios) {
    auto speed = withAnchors<SpeedDownLine>({100, 200}, {150, 100});
    const auto& lines = speed->getDrawnLines();
    ASSERT_EQ(lines.size(), 4u);
    // The rise is 100 pixels, so 0.382 of it ends at 200 - 38.2 = 161.8, and 0.618 of it at 138.2.
    EXPECT_TRUE(passesThrough(lines[1], {150, 161.8f}));
    EXPECT_TRUE(passesThrough(lines[2], {150, 150}));
    EXPECT_TRUE(passesThrough(lines[3], {150, 138.2f}));
}

TEST_F(GannToolsTest, AFlatOrUprightBaseGivesTheBaseRayAlone) {
    // With no height or no width between the anchors there is no unit to multiply by a ratio, so
    // the fan, the box sides and the dividing lines all drop out.
    for (const juce::Point<float> second : {juce::Point<float>(150, 200), juce::Point<float>(100, 120)}) {
        EXPECT_EQ(withAnchors<GannAngleLine>({100, 200}, second)->getDrawnLines().size(), 1u);
        EXPECT_EQ(withAnchors<GannBox>({100, 200}, second)->getDrawnLines().size(), 1u);
        EXPECT_EQ(withAnchors<SpeedDownLine>({100, 200}, second)->getDrawnLines().size(), 1u);
    }
}

TEST_F(GannToolsTest, EveryDrawnPixelOfTheFanIsHitSensitive) {
    auto gann = withAnchors<GannAngleLine>({100, 200}, {150, 150});
    // Far beyond the second anchor on the ratio-0.5 line: (250, 125), its normal (1, 2) / sqrt 5.
    const juce::Point<float> onLine(250, 125), normal(1 / std::sqrt(5.0f), 2 / std::sqrt(5.0f));
    // The reach is about three pixels to either side. At x = 250 the neighbouring rays are at y =
    // 50 and about 150, too far away to cause a hit by themselves.
    EXPECT_TRUE(gann->hitTestLine(onLine + normal * 2.999f));
    EXPECT_FALSE(gann->hitTestLine(onLine + normal * 3.5f));
    EXPECT_FALSE(gann->hitTestLine(onLine - normal * 3.5f));
}

TEST_F(GannToolsTest, DragsPastTheLastBarAreIgnoredButTheReleasePlaces) {
    manager->onToolPicked(63);
    auto line = manager->getLines().back();
    auto& gann = dynamic_cast<GannAngleLine&>(*line);
    press(*manager, *line, {TestChart::centre(5), 200});
    drag(*manager, *line, {TestChart::centre(10) + 2, 150});
    // A copy, so that it still holds these lines when the next drag is compared with it.
    const auto preview = gann.getDrawnLines();
    ASSERT_EQ(preview.size(), 9u);
    EXPECT_EQ(preview.front().getStart(), juce::Point<float>(TestChart::centre(5), 200));
    drag(*manager, *line, {TestChart::centre(25), 100});
    EXPECT_EQ(gann.getDrawnLines(), preview);
    release(*manager, *line, {TestChart::centre(25), 100});
    ASSERT_EQ(line->getState(), CLine::stateSelected);
    // The last bar is in slot 19, so a release over slot 25 lies 25 - 19 = 6 bars past it.
    EXPECT_EQ(line->getLineData().KeyPoints[1]->Offset, 6);

    // An anchor dragged past the last bar stays where it was.
    auto& end = *line->getLineData().KeyPoints[1];
    paint(*line);
    move(*manager, *line, end.position);
    ASSERT_TRUE(line->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor));
    press(*manager, *line, end.position);
    drag(*manager, *line, {TestChart::centre(12), 120});
    EXPECT_EQ(end.Time, TestChart::firstTime + 12 * TestChart::day);
    drag(*manager, *line, {TestChart::centre(27), 120});
    EXPECT_EQ(end.Time, TestChart::firstTime + 12 * TestChart::day);
    EXPECT_EQ(end.Offset, 0);
    release(*manager, *line, {TestChart::centre(27), 120});
    EXPECT_EQ(end.position.x, TestChart::centre(12));
}

}  // namespace
