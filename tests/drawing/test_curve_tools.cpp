// Circles, arcs and curves: the derived shapes and their hit tests from given anchor positions,
// what each draws where two anchors cannot make a figure, and the placing protocols over the
// test chart.
#include "drawing/curve_tools.h"
#include "drawing_test_support.h"

using namespace drawing_test;

namespace {

class CurveToolsTest : public DrawingTest {};

// A tool of the given size holding anchors at the given positions, in the state a loaded tool
// has: its figure is derived from them at the next paint.
template <typename Tool>
std::unique_ptr<Tool> withAnchors(std::initializer_list<juce::Point<float>> anchors, int width = 300, int height = 400) {
    auto tool = std::make_unique<Tool>();
    tool->setBounds(0, 0, width, height);
    // The pixel helpers below look at alpha alone, so the colour just has to be opaque.
    tool->getLineData().Color = juce::Colours::white;
    tool->getLineData().Thick = 2;
    for (const auto& p : anchors)
        tool->getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(p));
    tool->setState(CLine::stateIdle);
    return tool;
}

// Whether anything is drawn within a pixel of the point.
bool drawnNear(const juce::Image& image, juce::Point<float> p) {
    // The 3 by 3 block absorbs truncation to whole pixels and antialiasing. When a test expects
    // nothing near a point, the whole block has to be empty.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
            if (image.getBounds().contains(x, y) && image.getPixelAt(x, y).getAlpha() > 0)
                return true;
        }
    return false;
}

bool blank(const juce::Image& image) {
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                return false;
    return true;
}

TEST_F(CurveToolsTest, ACircleHitsOnlyWithinTheToleranceOfItsOutline) {
    Cricle_Line circle;
    // The first anchor gives the ellipse's top and the second its right end, so the centre takes x
    // from the first and y from the second: (100, 100) with both half axes 50.
    circle.computeShape({100, 50}, {150, 100});
    EXPECT_EQ(circle.getEllipseBounds(), juce::Rectangle<float>(50, 50, 100, 100));
    struct Case {
        juce::Point<float> point;
        bool hit;
    };
    // The outline test sums the distances to the foci. At 51.6 pixels from the centre of this
    // circle the sum is 103.2 against a major axis of 100, which is 3.2 over and just outside the
    // tolerance of 3. The last point is the centre itself, so the inside does not count as a hit.
    for (const Case c : {Case{{150, 100}, true}, Case{{100, 150}, true}, Case{{100, 100 - 51.6f}, false},
                         Case{{100, 100}, false}})
        EXPECT_EQ(circle.hitTestLine(c.point), c.hit) << c.point.toString();
}

TEST_F(CurveToolsTest, AnEllipsesFociLieOnItsLongerAxis) {
    // The foci lie sqrt(80² - 60²) = 52.9 from the centre, hence 47.1 and 152.9, and the major
    // axis is twice the longer half axis. Swapping the half axes must turn the foci onto the
    // vertical.
    const auto foci = curve_geometry::ellipseFoci({100, 100}, 80, 60);
    EXPECT_NEAR(foci.first.x, 47.1f, 0.05f);
    EXPECT_NEAR(foci.second.x, 152.9f, 0.05f);
    EXPECT_EQ(foci.first.y, 100);
    EXPECT_EQ(foci.majorAxis, 160);
    const auto tall = curve_geometry::ellipseFoci({100, 100}, 60, 80);
    EXPECT_EQ(tall.first.x, 100);
    EXPECT_NEAR(tall.first.y, 47.1f, 0.05f);
    Cricle_Line ellipse;
    ellipse.computeShape({100, 40}, {180, 100});
    EXPECT_TRUE(ellipse.hitTestLine({180, 100}));
    EXPECT_TRUE(ellipse.hitTestLine({100, 40}));
}

TEST_F(CurveToolsTest, AnchorsOnOneLineDrawNoEllipseAndHitNothing) {
    // The first pair leaves no width and the second no height. The two points tested below lie on
    // the segments these ellipses would collapse to, where a bare sum of focal distances equals
    // the major axis and would report a hit.
    for (const auto& second : {juce::Point<float>(100, 200), juce::Point<float>(150, 100)}) {
        auto circle = withAnchors<Cricle_Line>({{100, 100}, second});
        EXPECT_TRUE(blank(paint(*circle)));
        EXPECT_FALSE(circle->hitTestLine({100, 150}));
        EXPECT_FALSE(circle->hitTestLine({125, 100}));
    }
}

TEST_F(CurveToolsTest, AnArcShowsTheHalfWhoseMiddleIsTheSecondAnchor) {
    // The corner used as the centre depends on the direction of the drag. The first and last cases
    // take x from the first anchor and y from the second, giving (100, 150) and (150, 200); the
    // middle two do the reverse, giving (100, 200) and (150, 150). Each hidden point is the second
    // anchor mirrored through that centre.
    struct Case {
        juce::Point<float> first, second, shown, hidden;
    };
    for (const Case c : {Case{{100, 200}, {150, 150}, {150, 150}, {50, 150}},    // above, right: right half
                         Case{{150, 200}, {100, 150}, {100, 150}, {100, 250}},   // above, left: upper half
                         Case{{100, 150}, {150, 200}, {150, 200}, {150, 100}},   // below, right: lower half
                         Case{{150, 150}, {100, 200}, {100, 200}, {200, 200}}}) {  // below, left: left half
        auto arc = withAnchors<Arc_Line>({c.first, c.second});
        const auto image = paint(*arc);
        EXPECT_TRUE(drawnNear(image, c.shown)) << c.second.toString();
        EXPECT_FALSE(drawnNear(image, c.hidden)) << c.second.toString();
        EXPECT_TRUE(arc->hitTestLine(c.shown));
        // The hidden point lies on the full ellipse, so the focal distances alone would accept it;
        // the hit test has to check the visible half as well.
        EXPECT_FALSE(arc->hitTestLine(c.hidden));
    }
}

TEST_F(CurveToolsTest, ATallArcAboveLeftUsesTheFixedLimitOfTwo) {
    // Half axes 20 and 80: the focal distances at a point 1.25 above the top vertex sum to 2.5
    // more than the major axis.
    auto aboveLeft = withAnchors<Arc_Line>({{200, 200}, {180, 120}});
    paint(*aboveLeft);
    EXPECT_TRUE(aboveLeft->hitTestLine({180, 120}));
    // The excess of 2.5 is over the limit of 2 for this direction, yet within the 3 that the same
    // ellipse allows below.
    EXPECT_FALSE(aboveLeft->hitTestLine({180, 118.75f}));
    // The same ellipse drawn from below, its lower half shown, keeps the tolerance of 3.
    auto belowRight = withAnchors<Arc_Line>({{160, 200}, {180, 280}});
    paint(*belowRight);
    EXPECT_TRUE(belowRight->hitTestLine({180, 281.25f}));
}

TEST_F(CurveToolsTest, FibonacciRingsScaleTheBaseEllipseAndPlaceOnlyOnBars) {
    // The widest ring reaches 50 * 11.088 = 554.4 pixels right of x 54, to about 608, so the tool
    // is made 700 wide to contain it.
    auto rings = withAnchors<FibonacciCircle>({{54, 200}, {104, 250}}, 700, 400);
    paint(*rings);
    EXPECT_EQ(FibonacciCircle::ringRatios().size(), 11u);
    // Both radii meet at the centre (54, 250), which takes x from the first anchor and y from the
    // second.
    EXPECT_EQ(rings->getVerticalRadius(), juce::Line<float>(54, 200, 54, 250));
    EXPECT_EQ(rings->getHorizontalRadius(), juce::Line<float>(54, 250, 104, 250));
    // The 1.382 ring crosses the horizontal at 54 + 69.1 = 123.1. The miss at x 129 corresponds to
    // a ratio of 1.5, which lies on no ring.
    struct Case {
        juce::Point<float> point;
        bool hit;
    };
    // Rings of radius 50 r about (54, 250).
    for (const Case c : {Case{{54 + 50 * 1.382f, 250}, true}, Case{{54 + 50 * 11.088f, 250}, true},
                         Case{{54, 250 - 50 * 0.618f}, true}, Case{{54 + 75, 250}, false}})
        EXPECT_EQ(rings->hitTestLine(c.point), c.hit) << c.point.toString();

    // From here the placing protocol is tested with a second circle, driven through the manager so
    // that the test chart resolves its anchors.
    manager->onToolPicked(11);
    auto placed = manager->getLines().back();
    press(*manager, *placed, {TestChart::centre(23), 200});
    EXPECT_EQ(placed->getState(), CLine::stateNew);
    EXPECT_TRUE(placed->getLineData().KeyPoints.empty());
    // The pointer is off the slot centres on purpose, at x 56 and 101, so the final positions of
    // 54 and 104 show that both anchors were moved onto their bars.
    press(*manager, *placed, {TestChart::centre(5) + 2, 200});
    drag(*manager, *placed, {TestChart::centre(10) - 3, 250});
    // Released right of the last bar: nothing is appended and the circle waits.
    release(*manager, *placed, {TestChart::centre(21), 250});
    EXPECT_EQ(placed->getState(), CLine::statePlacing);
    // No new press is needed: the circle is still placing, so a release over a bar completes it.
    release(*manager, *placed, {TestChart::centre(10) - 3, 250});
    ASSERT_EQ(placed->getLineData().KeyPoints.size(), 2u);
    EXPECT_EQ(placed->getLineData().KeyPoints[0]->position.x, TestChart::centre(5));
    EXPECT_EQ(placed->getLineData().KeyPoints[1]->position.x, TestChart::centre(10));
}

TEST_F(CurveToolsTest, MultipleArcsShowOnlyTheHalfTowardsTheSecondAnchor) {
    // The first anchor is the centre and the distance of 100 to the second is the full radius. The
    // arcs hang downward because the second anchor has the larger y.
    auto arcs = withAnchors<MultipleArc>({{150, 150}, {150, 250}});
    const auto image = paint(*arcs);
    EXPECT_FALSE(arcs->isUpward());
    EXPECT_EQ(MultipleArc::arcRatios().size(), 6u);
    EXPECT_TRUE(drawnNear(image, {150, 250}));
    EXPECT_TRUE(drawnNear(image, {150, 200}));
    EXPECT_FALSE(drawnNear(image, {150, 50}));
    EXPECT_FALSE(drawnNear(image, {150, 100}));
    // This point is the right end of the 0.625 arc, level with the centre, so the dividing line
    // still belongs to the visible half. The next point lies on the 0.5 arc's missing upper part,
    // and its mirror image below does hit.
    EXPECT_TRUE(arcs->hitTestLine({150 + 62.5f, 150}));
    EXPECT_FALSE(arcs->hitTestLine({150, 100}));
    EXPECT_TRUE(arcs->hitTestLine({150, 200}));
}

TEST_F(CurveToolsTest, AParabolaRunsFromItsVertexOnTheSecondAnchorsSide) {
    Parabola parabola;
    parabola.setBounds(0, 0, 300, 400);
    // The curve is y = 200 - 0.5 (x - 100)², since it has to fall by 50 over 10 pixels. One pixel
    // along it stands at 199.5, and the tenth segment ends on the second anchor.
    parabola.computeCurve({100, 200}, {110, 150});
    const auto& segments = parabola.getSegments();
    ASSERT_EQ(segments.size(), 299u);
    EXPECT_EQ(segments[0], juce::Line<float>(100, 200, 101, 199.5f));
    EXPECT_EQ(segments[9].getEnd(), juce::Point<float>(110, 150));
    for (const auto& s : segments)
        ASSERT_GE(s.getStartX(), 100);
    // With the second anchor to the left the segments run leftward from the vertex, so the tenth
    // again ends on that anchor.
    parabola.computeCurve({100, 200}, {90, 150});
    EXPECT_EQ(parabola.getSegments()[9].getEnd(), juce::Point<float>(90, 150));
}

TEST_F(CurveToolsTest, CurvesWhoseAnchorsShareAnXDrawNothing) {
    // A curve that is a function of x cannot take two heights at one x, and a sine line would get
    // a quarter wave of no width. Here it is the second and third of the three points that
    // coincide in x.
    auto parabola = withAnchors<Parabola>({{100, 200}, {100, 150}});
    auto sine = withAnchors<Sinusoidal>({{100, 200}, {100, 150}});
    auto threePoints = withAnchors<Parabola3>({{10, 10}, {20, 30}, {20, 10}});
    // All three tools are handled through Parabola, from which the sine line and the three-point
    // curve derive.
    for (Parabola* curve : {static_cast<Parabola*>(parabola.get()), static_cast<Parabola*>(sine.get()),
                            static_cast<Parabola*>(threePoints.get())}) {
        const auto image = paint(*curve);
        EXPECT_TRUE(curve->getSegments().empty()) << curve->getLineData().Id;
        EXPECT_TRUE(blank(image)) << curve->getLineData().Id;
    }
    // These two calls cover the other pairs, first with second and first with third, so any shared
    // x is refused whatever its place in the argument list.
    EXPECT_FALSE(curve_geometry::parabolaThrough({10, 10}, {10, 30}, {30, 10}).has_value());
    EXPECT_FALSE(curve_geometry::parabolaThrough({10, 10}, {20, 30}, {10, 5}).has_value());
}

TEST_F(CurveToolsTest, AThreePointCurveFitsItsPointsFromTheLeftmost) {
    // Check by substitution in -0.2x² + 8x - 50: x 10 gives -20 + 80 - 50 = 10, x 20 gives -80 +
    // 160 - 50 = 30, and x 30 gives 10 again.
    const auto curve = curve_geometry::parabolaThrough({10, 10}, {20, 30}, {30, 10});
    ASSERT_TRUE(curve.has_value());
    EXPECT_NEAR(curve->A, -0.2, 1e-6);
    EXPECT_NEAR(curve->B, 8, 1e-5);
    EXPECT_NEAR(curve->C, -50, 1e-4);
    Parabola3 tool;
    tool.setBounds(0, 0, 300, 400);
    // The points are passed from right to left, yet the curve has to start at the smallest x. With
    // one pixel to a segment the tenth ends at x 20, on the middle point.
    tool.fitThreePoints({30, 10}, {20, 30}, {10, 10});
    EXPECT_EQ(tool.getSegments().front().getStartX(), 10);
    EXPECT_NEAR(tool.getSegments().front().getStartY(), 10, 1e-3);
    EXPECT_NEAR(tool.getSegments()[9].getEndY(), 30, 1e-3);
}

TEST_F(CurveToolsTest, AThreePointCurveFollowsThePointerUntilItsThirdClick) {
    // Selecting the tool beforehand gives the last check something to observe: the id is back to
    // -1 once the third click has finished the curve.
    CDrawLineTools::getInstance()->selectTool(14);
    auto line = draw(14, {TestChart::centre(2), 300}, {TestChart::centre(8), 200});
    EXPECT_EQ(line->getState(), CLine::statePlacing);
    ASSERT_EQ(line->getLineData().KeyPoints.size(), 2u);
    auto& curve = dynamic_cast<Parabola3&>(*line);
    // Two anchors are stored at this point, so the preview takes the pointer as its third point.
    move(*manager, *line, {TestChart::centre(14), 320});
    EXPECT_FALSE(curve.getSegments().empty());
    press(*manager, *line, {TestChart::centre(14), 320});
    release(*manager, *line, {TestChart::centre(14), 320});
    EXPECT_EQ(line->getState(), CLine::stateSelected);
    EXPECT_EQ(line->getLineData().KeyPoints.size(), 3u);
    EXPECT_EQ(CDrawLineTools::getInstance()->getSelectedToolId(), -1);
}

TEST_F(CurveToolsTest, ASineLineCrossesAtTheFirstAnchorAndPeaksAtTheSecond) {
    Sinusoidal sine;
    sine.setBounds(0, 0, 300, 400);
    // The anchors are a quarter wave apart: 20 pixels across make a period of 80, and 20 pixels up
    // the amplitude. The line therefore crosses y 200 again at x 140 and reaches its trough, y
    // 220, at x 160.
    sine.computeCurve({100, 200}, {120, 180});
    const auto& segments = sine.getSegments();
    ASSERT_EQ(segments.size(), 300u);
    // The wave covers the full width from x 0 and does not begin at its first anchor.
    EXPECT_EQ(segments.front().getStartX(), 0);
    // Segment i ends at x = i + 1.
    struct Case {
        int x;
        float y;
    };
    for (const Case c : {Case{100, 200}, Case{120, 180}, Case{140, 200}, Case{160, 220}})
        EXPECT_NEAR(segments[static_cast<std::size_t>(c.x - 1)].getEndY(), c.y, 1e-3) << c.x;
}

TEST_F(CurveToolsTest, ALogarithmicSpiralGrowsByTheGoldenRatioPerTurn) {
    LogarithmScrew spiral;
    spiral.setBounds(0, 0, 800, 800);
    const juce::Point<float> centre(400, 400);
    // The second anchor sets the starting radius of 100 and the starting angle. One turn later the
    // radius is 100 * 1.618 = 161.8; the half pixel allowed below covers the 126th step going
    // slightly past the full turn.
    spiral.computeCurve(centre, {500, 400});
    const auto& segments = spiral.getSegments();
    ASSERT_GT(segments.size(), 126u);
    EXPECT_EQ(segments.front().getStart(), juce::Point<float>(500, 400));
    // The 126th step turns 6.3 radians, the nearest to one full turn.
    EXPECT_NEAR(segments[125].getEnd().getDistanceFrom(centre), 161.8f, 0.5f);
    // The radius grows by about 0.4 percent a step, some 3 pixels near the end. A last point
    // between 796 and 800 thus shows that the spiral stopped just before passing 800.
    const float last = segments.back().getEnd().getDistanceFrom(centre);
    EXPECT_LE(last, 800.0f);
    EXPECT_GT(last, 796.0f);
    // Anchors less than a pixel apart keep the spiral as it was.
    const auto before = segments.size();
    spiral.computeCurve(centre, {400.5f, 400});
    EXPECT_EQ(spiral.getSegments().size(), before);
}

TEST_F(CurveToolsTest, CirclesAndCurvesPlaceOnBarsAndMoveByTheirAnchors) {
    // The two-anchor tools of this file, without the Fibonacci circle and the multiple arcs. The
    // pointer starts 2 and 1 pixels off the bar centres, so an end at exactly x 104 proves the
    // snap.
    for (const int id : {9, 10, 13, 15, 16}) {
        auto line = draw(id, {TestChart::centre(5) + 2, 200}, {TestChart::centre(10) + 1, 250});
        ASSERT_EQ(line->getState(), CLine::stateSelected) << id;
        auto& end = *line->getLineData().KeyPoints[1];
        EXPECT_EQ(end.position.x, TestChart::centre(10)) << id;
        // The second anchor dragged onto bar 12; the release resolves it there.
        move(*manager, *line, end.position);
        // This cursor shows that the pointer has hold of the anchor and not the body of the
        // figure, so the drag moves the end alone.
        ASSERT_TRUE(line->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor)) << id;
        press(*manager, *line, end.position);
        // The pointer stops at x 126, inside slot 12, and the release has to bring the anchor to
        // that slot's centre, 124.
        drag(*manager, *line, {TestChart::centre(12) + 2, 260});
        release(*manager, *line, {TestChart::centre(12) + 2, 260});
        EXPECT_EQ(end.Time, TestChart::firstTime + 12 * TestChart::day) << id;
        EXPECT_EQ(end.position.x, TestChart::centre(12)) << id;
        // The lines of all rounds share one manager, so this one is deselected and set idle before
        // the next is drawn.
        line->setSelected(false);
        line->setState(CLine::stateIdle);
    }
}

}  // namespace
