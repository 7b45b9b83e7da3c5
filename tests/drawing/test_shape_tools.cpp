// The shape tools: edges and hit tests, the triangle's placing, the space-time rectangle's and
// the box line's labels (with the values that cannot be computed), corners kept on the bars,
// the file round trip and anchors past the last bar.
#include "drawing/shape_tools.h"
#include "multi_anchor_support.h"
#include "look/text/utf8.h"

using namespace drawing_test;
using Line = juce::Line<float>;
using Point = juce::Point<float>;

namespace {

// The tests come in two kinds: shapes placed by mouse through the manager, whose corners the chart
// resolves, and shapes built by toolWithAnchors with given positions and no chart.
class ShapeToolsTest : public DrawingTest {
protected:
    // Bars 3 to 5 with closes 10.00, 10.50 and 11.00, the highest high 11.20 on bar 5 and the
    // lowest low 9.80 on bar 3.
    void useBoxBars() {
        // The order is time, open, high, low, close. The time is carried over because the anchors
        // find their bars by it; only the prices change.
        chart.bars[3] = {chart.bars[3].time, 10.1, 10.6, 9.8, 10.0};
        chart.bars[4] = {chart.bars[4].time, 10.2, 10.9, 10.1, 10.5};
        chart.bars[5] = {chart.bars[5].time, 10.6, 11.2, 10.4, 11.0};
    }
    // The heights 100 and 300 are pane positions, not prices, and serve the tests that care about
    // the bars alone.
    std::shared_ptr<CLine> drawShape(int id, int fromBar, int toBar) {
        return placeByMouse(*manager, id, {{TestChart::centre(fromBar), 100}, {TestChart::centre(toBar), 300}});
    }
};

// A space-time rectangle of no chart but a bar step, with corners at the points and prices.
std::unique_ptr<SpaceTimeRectangle> spaceTime(Point a, double priceA, Point b, double priceB, float barStep) {
    // No chart resolves these corners, so the prices have to be written into the record by hand.
    // Position and price are therefore independent here.
    auto shape = toolWithAnchors<SpaceTimeRectangle>({a, b});
    shape->getLineData().KeyPoints[0]->Price = priceA;
    shape->getLineData().KeyPoints[1]->Price = priceB;
    // The slot answers through its reference parameters. It captures barStep by value because it
    // stays connected after this function has returned.
    shape->barMetricsSignal.connect([barStep](float& step, float& gap) {
        step = barStep;
        gap = 0;
    });
    return shape;
}

// Strips the boxes from the labels, so that texts can be compared as one list and positions
// separately.
std::vector<juce::String> textsOf(const std::vector<SpaceTimeRectangle::Label>& labels) {
    std::vector<juce::String> texts;
    for (const auto& l : labels)
        texts.push_back(l.text);
    return texts;
}

TEST_F(ShapeToolsTest, EdgesOfEachShapeAndOnlyTheOutlineHits) {
    auto rect = toolWithAnchors<QvRect>({{100, 200}, {150, 150}});
    // The order is left, bottom, top, right for these corners, and both the order and each edge's
    // direction count in the comparison.
    EXPECT_EQ(rect->getEdges(), (std::vector<Line>{{100, 200, 100, 150}, {100, 200, 150, 200}, {100, 150, 150, 150}, {150, 200, 150, 150}}));
    // The top edge lies at y 150: a point 3 pixels below it still hits, one 3.5 pixels above it
    // does not. The middle of the rectangle, 25 pixels from every edge, misses too, since the
    // inside is not part of the outline.
    EXPECT_TRUE(rect->hitTestLine({125, 153}));
    EXPECT_FALSE(rect->hitTestLine({125, 175}));
    EXPECT_FALSE(rect->hitTestLine({125, 146.5f}));

    auto triangle = toolWithAnchors<Triangle>({{0, 0}, {10, 0}, {5, 10}});
    // The second and third edges both end at the third corner, which the next test relies on.
    EXPECT_EQ(triangle->getEdges(), (std::vector<Line>{{0, 0, 10, 0}, {0, 0, 5, 10}, {10, 0, 5, 10}}));
    auto parallelogram = toolWithAnchors<Qv_Parallelogram>({{0, 0}, {10, 0}, {15, 10}});
    // The fourth corner is derived as first + third - second: (0 + 15 - 10, 0 + 10 - 0) = (5, 10).
    EXPECT_EQ(parallelogram->getEdges(), (std::vector<Line>{{0, 0, 10, 0}, {10, 0, 15, 10}, {15, 10, 5, 10}, {5, 10, 0, 0}}));
}

TEST_F(ShapeToolsTest, TriangleFirstSideByDragThenTheThirdCornerFollows) {
    const Point a(TestChart::centre(2), 300), b(TestChart::centre(8), 300), c(TestChart::centre(5), 100);
    auto triangle = placeByMouse(*manager, 32, {a, b});
    // The drag stores two corners and leaves the triangle placing; the third comes with a separate
    // click.
    ASSERT_EQ(triangle->getState(), CLine::statePlacing);
    ASSERT_EQ(triangle->getLineData().KeyPoints.size(), 2u);
    // The reference is taken before the move and read after it, so getEdges has to hand out the
    // live list and not a copy.
    const auto& edges = dynamic_cast<Triangle&>(*triangle).getEdges();
    move(*manager, *triangle, c);
    EXPECT_EQ(edges[1].getEnd(), c);
    EXPECT_EQ(edges[2].getEnd(), c);
    press(*manager, *triangle, c);
    release(*manager, *triangle, c);
    EXPECT_EQ(triangle->getState(), CLine::stateSelected);
    EXPECT_EQ(triangle->getLineData().KeyPoints.size(), 3u);
}

// The count is width over bar step, 60 / 6 = 10. Change and ratio start from the first corner's
// price: 0.50 / 10.0 = 5.00%, and the other way round -0.50 / 10.5 = -4.76%.
TEST_F(ShapeToolsTest, SpaceTimeLabelsCountChangeAndRatio) {
    struct Case {
        const char* what;
        Point a;
        double priceA;
        Point b;
        double priceB;
        float barStep;
        std::vector<juce::String> texts;
        Point diffAt, ratioAt;
    };
    // The ratio stands at the second corner's height and the change at the first corner's, so the
    // two swap places when the second corner is lower. A missing bar step or a first price of zero
    // blanks only the value that would divide by it.
    const Case cases[] = {
        {"second corner higher", {100, 200}, 10.0, {160, 150}, 10.5, 6, {"10(T)", "0.50", "5.00%"}, {160, 185}, {160, 150}},
        {"second corner lower", {100, 150}, 10.5, {160, 200}, 10.0, 6, {"10(T)", "-0.50", "-4.76%"}, {160, 150}, {160, 185}},
        {"no bar step", {100, 200}, 10.0, {160, 150}, 10.5, 0, {"--(T)", "0.50", "5.00%"}, {160, 185}, {160, 150}},
        {"first price 0", {100, 200}, 0.0, {160, 150}, 10.5, 6, {"10(T)", "10.50", "--"}, {160, 185}, {160, 150}},
    };
    // Time sides in the record's style, price sides dashed.
    {
        auto shape = spaceTime({100, 200}, 10.0, {160, 150}, 10.5, 6);
        shape->getLineData().Color = juce::Colours::white;
        const auto image = paint(*shape);
        // The vertical side at x 100 must be without gaps, and the horizontal side at y 200 must
        // have them.
        EXPECT_FALSE(breaksAlong(image, {100, 150}, {100, 200}));
        EXPECT_TRUE(breaksAlong(image, {100, 200}, {130, 200}));
    }
    for (const auto& c : cases) {
        auto shape = spaceTime(c.a, c.priceA, c.b, c.priceB, c.barStep);
        const auto labels = shape->measureLabels();
        ASSERT_EQ(labels.size(), 3u) << c.what;
        EXPECT_EQ(textsOf(labels), c.texts) << c.what;
        // The count sits in the middle of the width, (100 + 160) / 2 = 130, at the upper side
        // whichever corner is the higher one. A pixel of tolerance allows for rounding the box.
        EXPECT_NEAR(labels[0].box.getCentreX(), 130, 1) << c.what;
        EXPECT_EQ(labels[0].box.getY(), 150) << c.what;
        EXPECT_EQ(labels[1].box.getPosition(), c.diffAt) << c.what;
        EXPECT_EQ(labels[2].box.getPosition(), c.ratioAt) << c.what;
        // Each box must have room for its text in the record's own font, or the label would be cut
        // off.
        for (const auto& l : labels)
            EXPECT_GE(l.box.getWidth(), shape->getLineData().font.getStringWidthFloat(l.text)) << l.text;
    }
}

// From the first close to the last is (11.00 - 10.00) / 10.00 = 10.00%. The swing is (11.20 -
// 9.80) / 9.80 = 14.29%, and the mean of the three closes is 10.50.
TEST_F(ShapeToolsTest, BoxLineStatisticOfTheBarsBetweenItsCorners) {
    useBoxBars();
    auto box = drawShape(31, 3, 5);
    ASSERT_EQ(box->getState(), CLine::stateSelected);
    paint(*box);
    auto& shape = dynamic_cast<BoxLine&>(*box);
    const auto labels = shape.measureLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, utf8("K线:3 涨跌幅10.00% 振幅14.29% 均10.50"));
    // The label hangs at the lower left corner, on the first bar at the lowest low, although the
    // mouse pressed at other heights.
    EXPECT_EQ(labels[0].box.getPosition(), Point(TestChart::centre(3), TestChart::yOf(9.8)));
    // The box spans the highest high and the lowest low.
    EXPECT_EQ(shape.getEdges()[0], Line(TestChart::centre(3), TestChart::yOf(11.2), TestChart::centre(3), TestChart::yOf(9.8)));

    struct Case {
        const char* what;
        // A plain function pointer, which lambdas without captures convert to; the chart therefore
        // comes in as an argument.
        void (*spoil)(TestChart&);
        const char* text;
    };
    // Each zero blanks the one figure that divides by it, and the others are still computed: with
    // the first close at 0 the mean is (0 + 10.50 + 11.00) / 3 = 7.17.
    const Case spoilt[] = {
        {"first close 0", [](TestChart& c) { c.bars[3].close = 0; }, "K线:3 涨跌幅-- 振幅14.29% 均7.17"},
        {"lowest low at price 0", [](TestChart& c) { c.bars[3].low = 0; }, "K线:3 涨跌幅10.00% 振幅-- 均10.50"},
    };
    for (const auto& c : spoilt) {
        // Puts the prices back before every case. Otherwise the zero close of the first case would
        // remain in the second, which expects a change of 10.00%.
        useBoxBars();
        c.spoil(chart);
        paint(*box);
        const auto texts = textsOf(shape.measureLabels());
        ASSERT_EQ(texts.size(), 1u) << c.what;
        EXPECT_EQ(texts[0], utf8(c.text)) << c.what;
    }
}

TEST_F(ShapeToolsTest, BoxLineOverOneBarOrNone) {
    // Both corners on the same bar: there is a shape but nothing to measure across, so no label.
    auto one = drawShape(31, 7, 7);
    paint(*one);
    EXPECT_TRUE(dynamic_cast<BoxLine&>(*one).measureLabels().empty());
    // With no bars between the corners the box runs from the pane's bottom to its top.
    auto none = toolWithAnchors<BoxLine>({{100, 200}, {150, 150}});
    // The vertical side runs from y 400 up to 0, regardless of the corners' own heights of 200 and
    // 150.
    EXPECT_EQ(none->getEdges()[0], Line(100, 400, 100, 0));
    EXPECT_TRUE(none->measureLabels().empty());
}

TEST_F(ShapeToolsTest, SpaceTimeCornersStayOnTheBars) {
    // The same rules are checked for the space-time rectangle (30) and the box line (31). The test
    // chart's last bar is 19, so bar 22 lies beyond it.
    for (const int id : {30, 31}) {
        manager->onToolPicked(id);
        auto shape = manager->getLines().back();
        // A press past the last bar starts nothing; a release there leaves the shape placing.
        press(*manager, *shape, {TestChart::centre(22), 100});
        EXPECT_EQ(shape->getState(), CLine::stateNew) << id;
        press(*manager, *shape, {TestChart::centre(12), 100});
        release(*manager, *shape, {TestChart::centre(22), 300});
        EXPECT_EQ(shape->getState(), CLine::statePlacing) << id;
        // As the release past the end was refused, a further press and release on a real bar
        // completes the shape.
        press(*manager, *shape, {TestChart::centre(16), 300});
        release(*manager, *shape, {TestChart::centre(16), 300});
        ASSERT_EQ(shape->getState(), CLine::stateSelected) << id;

        // Grabbed on its left side: four bars right would take a corner past the last bar.
        paint(*shape);
        // Taken before the drag, so that a refused move can be checked against every stored
        // anchor.
        const auto before = storedAnchors(*shape);
        const Point grab(TestChart::centre(12), 200);
        // The hover has to come before the press; the dragging hand shows that the selected shape
        // has been hit at this point.
        move(*manager, *shape, grab);
        ASSERT_TRUE(shape->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor)) << id;
        press(*manager, *shape, grab);
        // The corners on bars 12 and 16 would go to 16 and 20, and 20 is past the end. The whole
        // move is refused, not just the one corner's, so the width is kept.
        drag(*manager, *shape, grab + Point(4 * TestChart::step, 0));
        EXPECT_EQ(storedAnchors(*shape), before) << id;
        // The distance counts from the grab point, not from the refused position before: 12 and 16
        // become 10 and 14.
        drag(*manager, *shape, grab + Point(-2 * TestChart::step, 0));
        release(*manager, *shape, grab + Point(-2 * TestChart::step, 0));
        EXPECT_EQ(shape->getLineData().KeyPoints[0]->Time, chart.bars[10].time) << id;
        EXPECT_EQ(shape->getLineData().KeyPoints[1]->Time, chart.bars[14].time) << id;
    }
}

TEST_F(ShapeToolsTest, SpaceTimeCornersNeverLeaveTheBarsByTheLeftEdge) {
    // A corner dragged past the pane's left edge, where the chart finds no bar, stays put.
    for (const int id : {30, 31}) {
        auto shape = drawShape(id, 3, 8);
        paint(*shape);
        const auto before = storedAnchors(*shape);
        // Copied, not referenced, since the drag below works on the very anchor it comes from.
        const auto corner = shape->getLineData().KeyPoints[0]->position;
        move(*manager, *shape, corner);
        press(*manager, *shape, corner);
        drag(*manager, *shape, {-20, corner.y});
        release(*manager, *shape, {-20, corner.y});
        EXPECT_EQ(std::get<0>(storedAnchors(*shape)[0]), std::get<0>(before[0])) << id;
        // Lets the manager work the positions out again from the stored anchors; the corner must
        // still be found on its bar.
        manager->updateLines();
        EXPECT_FALSE(shape->getLineData().KeyPoints[0]->isUnplaced()) << id;
    }
}

TEST_F(ShapeToolsTest, AShapeWithoutItsCornersShowsNothing) {
    // Pressed but not dragged, or a damaged record of one corner: no edge, no label.
    manager->onToolPicked(30);
    auto placing = manager->getLines().back();
    press(*manager, *placing, {TestChart::centre(3), 100});
    ASSERT_EQ(placing->getState(), CLine::statePlacing);
    auto damaged = toolWithAnchors<SpaceTimeRectangle>({{100, 200}});
    // With a bar step supplied, the missing second corner is the one thing left that can keep the
    // labels away.
    damaged->barMetricsSignal.connect([](float& step, float&) { step = 6; });
    // The cast gives both pointers the same type, which the braced list needs.
    for (CLine* shape : {placing.get(), static_cast<CLine*>(damaged.get())}) {
        EXPECT_TRUE(dynamic_cast<SpaceTimeRectangle&>(*shape).measureLabels().empty());
        // Alpha 0 at the sampled pixels means nothing has been painted there, not even in a faint
        // colour.
        const auto image = paint(*shape);
        for (int y = 0; y < 400; y += 2)
            for (int x = 0; x < 300; x += 2)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    }
}

TEST_F(ShapeToolsTest, EachToolRoundTripsAndPlacesPastTheLastBarAsItMay) {
    expectToolTable({{29, "矩形", 2}, {30, "时空矩形", 2}, {31, "箱体线", 2}, {32, "三角形", 3}, {33, "平行四边形", 3}});
    // Bar 24 is five slots past the last bar, 19, so an anchor placed there is stored with an
    // offset of 5.
    const Point a(TestChart::centre(5), 300), past(TestChart::centre(24), 200), c(TestChart::centre(10), 100);
    EXPECT_EQ(placeByMouse(*manager, 29, {a, past})->getLineData().KeyPoints[1]->Offset, 5);
    EXPECT_EQ(placeByMouse(*manager, 32, {a, past, c})->getLineData().KeyPoints[1]->Offset, 5);
    EXPECT_EQ(placeByMouse(*manager, 33, {a, c, past})->getLineData().KeyPoints[2]->Offset, 5);
    // These two tools accept no corner past the last bar, so they are drawn inside the chart.
    drawShape(30, 4, 12);
    drawShape(31, 6, 16);
    const auto back = expectRoundTrip(*manager);
    manager->updateLines();
    // The loaded objects come in the order of drawing, so back[0] is the rectangle. Its second
    // corner must return to bar 24 from what the file holds.
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[0]->getLineData().KeyPoints[1]->position.x, TestChart::centre(24));
}

}  // namespace
