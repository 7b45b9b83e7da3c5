// The drawn-object base and the two-point lines: anchors, the derived lines, stroking and the
// hit tests, and the placing and editing protocol against the test chart.
#include <cmath>

#include "look/skin/colour_ids.h"
#include "drawing/two_point_lines.h"
#include "drawing_test_support.h"

using namespace drawing_test;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own. Tests that
// need a chart take the manager, the chart and draw() from the shared support, while those about
// plain geometry or style build a Segment_Line by hand and call it directly.
class LineModelTest : public DrawingTest {};

// Draws one stroke on a transparent 100 by 20 image with fixed colour, thickness and position, so
// two results can differ by nothing but the line mode. The stroke runs at y 10, half way down,
// which leaves a 2 pixel thick line room on both sides.
juce::Image strokeWithMode(int mode) {
    Segment_Line line;
    line.setBounds(0, 0, 100, 20);
    line.getLineData().LineMode = mode;
    line.getLineData().Thick = 2;
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    line.strokeStyledPath(g, {0, 10, 100, 10});
    return image;
}

// Walks the size of the first image, so both must have the same size for the answer to mean
// equality. The images from strokeWithMode meet this, as their size is fixed there. The first
// differing pixel ends the search.
bool sameImage(const juce::Image& a, const juce::Image& b) {
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST_F(LineModelTest, ANewLineWaitsWithThePenInTheDefaultStyle) {
    Segment_Line line;
    EXPECT_EQ(line.getState(), CLine::stateNew);
    EXPECT_TRUE(line.showsHoverCursor());
    EXPECT_EQ(line.getLineData().Thick, 1.0f);
    EXPECT_EQ(line.getLineData().LineMode, 1);
    // The whole ARGB value is zero, alpha included, so a new line starts with a fully transparent
    // background.
    EXPECT_EQ(line.getLineData().backgroundColor.getARGB(), 0u);
    // The default colour may be any of nine skin colours, so the loop gathers matches with |= and
    // one match is enough. Adding i to formulaLine1 relies on the nine ids following each other
    // without a gap.
    bool skinColour = false;
    for (int i = 0; i < 9; ++i)
        skinColour |= line.getLineData().Color == skin->findColour(colour_ids::formulaLine1 + i);
    EXPECT_TRUE(skinColour);
}

TEST_F(LineModelTest, AnAnchorIsPickedWithinItsRadius) {
    Segment_Line line;
    // The anchors are put in directly, without the mouse protocol, so they stand exactly 3 pixels
    // apart and no snapping moves them.
    line.getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(juce::Point<float>(100, 100)));
    line.getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(juce::Point<float>(103, 100)));
    struct Case {
        juce::Point<float> pointer;
        int found;
    };
    // The radius is 5 pixels, edge included: x 95 is 5 from the first anchor and finds it, 94.99
    // is 5.01 away and finds none, which reads -1. The pointer at 108 is 8 from the first anchor
    // but 5 from the second, so index 1 comes back.
    for (const Case c : {Case{{95, 100}, 0}, Case{{100, 105}, 0}, Case{{94.99f, 100}, -1}, Case{{100, 105.01f}, -1},
                         Case{{108, 100}, 1}})
        EXPECT_EQ(line.findKeyPointAt(c.pointer), c.found) << c.pointer.toString();
}

TEST_F(LineModelTest, ExtendsALineToTheEdgesItIsSteepestTowards) {
    Segment_Line line;
    line.setBounds(0, 0, 300, 400);
    struct Case {
        juce::Line<float> segment, expected;
    };
    // A flat line is carried to the left and right edges, a steep one to the top and bottom. From
    // (0, 0) through (10, 20) x grows by half of y, so at the bottom, y 400, it is 200. The
    // zero-length line ends at x 400 although the pane is 300 wide: a line carried to top and
    // bottom is not cut at the sides.
    for (const Case c : {Case{{10, 50, 20, 50}, {0, 50, 300, 50}}, Case{{40, 10, 40, 20}, {40, 0, 40, 400}},
                         // Zero length: 45 degrees from upper left to lower right, top to bottom.
                         Case{{100, 100, 100, 100}, {0, 0, 400, 400}},
                         Case{{0, 0, 10, 20}, {0, 0, 200, 400}}}) {
        // The ends are compared in order, so the start must be the left or upper end. The
        // tolerance takes up rounding in the slope arithmetic.
        const auto got = line.extendToBounds(c.segment);
        EXPECT_NEAR(got.getStartX(), c.expected.getStartX(), 1e-3);
        EXPECT_NEAR(got.getStartY(), c.expected.getStartY(), 1e-3);
        EXPECT_NEAR(got.getEndX(), c.expected.getEndX(), 1e-3);
        EXPECT_NEAR(got.getEndY(), c.expected.getEndY(), 1e-3);
    }
    // A ray keeps its first point and grows through the second alone: from x 100 through x 90 it
    // reaches the left edge at 0, and nothing is added to the right of 100.
    const auto ray = line.extendRay({100, 100, 90, 100});
    EXPECT_EQ(ray, juce::Line<float>(100, 100, 0, 100));
}

TEST_F(LineModelTest, UnknownLineModesStrokeSolid) {
    const auto solid = strokeWithMode(1);
    // Modes 0 and 7 fall back to the picture of mode 1, so a record holding an unexpected mode
    // still shows a line.
    EXPECT_TRUE(sameImage(strokeWithMode(0), solid));
    EXPECT_TRUE(sameImage(strokeWithMode(7), solid));
    EXPECT_FALSE(sameImage(strokeWithMode(2), solid));
    EXPECT_FALSE(sameImage(strokeWithMode(3), solid));
    // Without this check modes 2 and 3 could share one pattern and still both differ from the
    // solid line.
    EXPECT_FALSE(sameImage(strokeWithMode(2), strokeWithMode(3)));
}

TEST_F(LineModelTest, HitsWithinThreePixelsAndOnTheExtensionOnlyForAFullLine) {
    // Anchors over slots 5 and 15 at the price 11 (y 200).
    const juce::Point<float> a(TestChart::centre(5), 200), b(TestChart::centre(15), 200);
    // Tool 1 gives the segment that ends at its anchors, tool 2 the line that runs on past them;
    // both get the same anchors, so a different answer comes from the extension alone.
    auto segment = draw(1, a, b);
    auto straight = draw(2, a, b);
    juce::Image image(juce::Image::ARGB, 300, 400, true);
    juce::Graphics g(image);
    // Both are painted before being asked for hits, as on screen, where the pointer meets lines
    // already drawn.
    segment->paint(g);
    straight->paint(g);
    struct Case {
        juce::Point<float> point;
        bool segmentHit, straightHit;
    };
    // The line lies at y 200, so y 203 is exactly 3 pixels off and hits, while 203.5 misses. Slot
    // 25 is right of the second anchor at slot 15, where the segment has ended.
    for (const Case c : {Case{{100, 203}, true, true}, Case{{100, 203.5f}, false, false},
                         Case{{TestChart::centre(25), 200}, false, true}})
        EXPECT_EQ(segment->hitTestLine(c.point), c.segmentHit) << c.point.toString();
    // The same three points again, now read against the column for the full line; the last one
    // turns into a hit.
    for (const Case c : {Case{{100, 203}, true, true}, Case{{100, 203.5f}, false, false},
                         Case{{TestChart::centre(25), 200}, false, true}})
        EXPECT_EQ(straight->hitTestLine(c.point), c.straightHit) << c.point.toString();
}

TEST_F(LineModelTest, PressDragReleasePlacesASelectedSegmentOnBars) {
    // The tool is selected first so that its release can be seen: once the segment is finished,
    // the selected tool id must read -1.
    CDrawLineTools::getInstance()->selectTool(1);
    // Near bar 3's high (x 34, y for 10.8 = 220): snapped on the press.
    auto line = draw(1, {35, 222}, {TestChart::centre(12) + 1, 100});
    const auto& anchors = line->getLineData().KeyPoints;
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(line->getState(), CLine::stateSelected);
    EXPECT_TRUE(line->isSelected());
    EXPECT_EQ(manager->getDrawingState(), CLine::stateSelected);
    EXPECT_EQ(CDrawLineTools::getInstance()->getSelectedToolId(), -1);
    // The press was 1 pixel right of the bar's centre and 2 below its high. The anchor takes the
    // bar's time and the exact high of 10.8, not the price under the pointer, and its screen
    // position is worked out from those two.
    EXPECT_EQ(anchors[0]->Time, TestChart::firstTime + 3 * TestChart::day);
    EXPECT_DOUBLE_EQ(anchors[0]->Price, 10.8);
    EXPECT_EQ(anchors[0]->position, juce::Point<float>(TestChart::centre(3), TestChart::yOf(10.8)));
    // The release was 1 pixel off the centre of bar 12; the anchor stands on the centre.
    EXPECT_EQ(anchors[1]->Time, TestChart::firstTime + 12 * TestChart::day);
    EXPECT_EQ(anchors[1]->position.x, TestChart::centre(12));
}

// The two-anchor tools drawn both ways a user draws: press, drag and release, or click, move and
// click. Either way makes the object traced, on the same anchors; anchors that would stand on one
// point make none, and nothing of it is saved.
TEST_F(LineModelTest, ClickMoveClickDrawsAsADragAndCoincidentAnchorsMakeNothing) {
    // Each tool carries its own idea of coincident anchors, because the tools measured on one bar
    // compare heights and not the bars.
    struct Tool {
        int id;
        // Where a second click makes the anchors coincide: the first point itself, or (for the
        // levels measured on one bar) the first point's height on another bar.
        juce::Point<float> sameAsFirst;
    };
    const juce::Point<float> a(TestChart::centre(4), 220), b(TestChart::centre(12), 100);
    // Tools 18 and 21 get their second click on bar 9 at the first click's height of 220. That is
    // another point on the screen, but it leaves them no height to measure.
    const Tool tools[] = {{1, a}, {2, a}, {3, a}, {4, a}, {18, {TestChart::centre(9), 220}}, {19, a}, {20, a},
                          {21, {TestChart::centre(9), 220}}};
    // Turns each anchor into text from its time, offset and price to four decimals. Two objects
    // can then be compared by what their anchors mean, and a mismatch prints readably.
    const auto anchorsOf = [](const CLine& line) {
        std::vector<juce::String> texts;
        for (const auto& k : line.getLineData().KeyPoints)
            texts.push_back(juce::String(k->Time) + "/" + juce::String(k->Offset) + "/" + juce::String(k->Price, 4));
        return texts;
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.id);
        const auto dragged = draw(tool.id, a, b);
        ASSERT_EQ(dragged->getState(), CLine::stateSelected);

        // Picking the tool appends a new object to the manager's lines, so back() is the one just
        // made.
        manager->onToolPicked(tool.id);
        auto clicked = manager->getLines().back();
        drawing_test::press(*manager, *clicked, a);
        drawing_test::release(*manager, *clicked, a);
        EXPECT_EQ(clicked->getState(), CLine::statePlacing) << "a click places the first anchor only";
        EXPECT_EQ(clicked->getLineData().KeyPoints.size(), 1u);
        // The pointer travels to the second point with no button held, which stands in for the
        // drag of the other way of drawing.
        drawing_test::move(*manager, *clicked, b);
        drawing_test::press(*manager, *clicked, b);
        drawing_test::release(*manager, *clicked, b);
        EXPECT_EQ(clicked->getState(), CLine::stateSelected) << "the second click places the last anchor";
        EXPECT_EQ(anchorsOf(*clicked), anchorsOf(*dragged)) << "the same object as the drag";

        manager->onToolPicked(tool.id);
        auto nothing = manager->getLines().back();
        // Two full clicks, the second on the point that coincides for this tool. The object must
        // then drop the anchor it already had and return to the new state.
        for (const auto at : {a, tool.sameAsFirst}) {
            drawing_test::press(*manager, *nothing, at);
            drawing_test::release(*manager, *nothing, at);
        }
        EXPECT_EQ(nothing->getState(), CLine::stateNew) << "anchors on one point make no object";
        EXPECT_TRUE(nothing->getLineData().KeyPoints.empty());
        const auto image = drawing_test::paint(*nothing);
        // Both loop conditions test blank, so the scan ends at the first inked pixel.
        bool blank = true;
        for (int y = 0; y < image.getHeight() && blank; ++y)
            for (int x = 0; x < image.getWidth() && blank; ++x)
                blank = image.getPixelAt(x, y).getAlpha() == 0;
        EXPECT_TRUE(blank) << "nothing of it is drawn, no line and no label";
    }
    ASSERT_TRUE(manager->saveLines());
    const auto saved = juce::JSON::parse(drawLineFolder().getChildFile("SH600000.json"));
    // Eight tools with one dragged and one clicked object each make 16 records. A missing
    // "qv_lines" property would give size 0 and fail as well.
    EXPECT_EQ(saved.getProperty("qv_lines", {}).size(), 2 * static_cast<int>(std::size(tools)))
        << "the dragged and the clicked objects, none of the coincident ones";
}

TEST_F(LineModelTest, HoverCursorsTellWhatAPressWillDo) {
    auto line = draw(1, {TestChart::centre(5), 200}, {TestChart::centre(15), 200});
    // The point on the line is 1 pixel below it, inside the 3 pixel reach, and well away from both
    // anchors.
    const juce::Point<float> onAnchor(TestChart::centre(5), 200), onLine(100, 201), away(100, 300);
    struct Case {
        bool selected;
        bool deleteMode;
        juce::Point<float> at;
        juce::MouseCursor::StandardCursorType cursor;
    };
    using C = juce::MouseCursor;
    // Delete mode wins over everything else under the pointer. Otherwise a selected line tells its
    // anchor from its body, while an idle one shows the pointing hand on both, since a press there
    // selects it first.
    for (const Case c : {Case{true, false, onAnchor, C::UpDownLeftRightResizeCursor},
                         Case{true, false, onLine, C::DraggingHandCursor}, Case{false, false, onLine, C::PointingHandCursor},
                         Case{false, false, onAnchor, C::PointingHandCursor}, Case{true, true, onAnchor, C::TopEdgeResizeCursor},
                         Case{false, true, onLine, C::TopEdgeResizeCursor}, Case{true, false, away, C::NormalCursor}}) {
        line->setSelected(c.selected);
        line->setState(c.selected ? CLine::stateSelected : CLine::stateIdle);
        // Tool 47 is kept in a shared instance and outlives a round, so each round sets or clears
        // it. The last case clears it, which leaves no delete mode behind for other tests.
        if (c.deleteMode)
            CDrawLineTools::getInstance()->selectTool(47);
        else
            CDrawLineTools::getInstance()->deselectTool(47);
        line->mouseMove(mouseAt(*line, c.at, {}));
        EXPECT_TRUE(line->getMouseCursor() == juce::MouseCursor(c.cursor)) << c.at.toString();
    }
}

TEST_F(LineModelTest, AnAnchorDragSnapsOnReleaseAndTheWholeLineMovesInWholeBars) {
    auto line = draw(1, {TestChart::centre(5), 200}, {TestChart::centre(15), 200});
    // Drag the first anchor near bar 8's low.
    const double low = chart.bars[8].low;
    move(*manager, *line, {TestChart::centre(5), 200});
    press(*manager, *line, {TestChart::centre(5), 200});
    // The pointer stops 2 pixels right of bar 8's centre and 3 below its low, near enough to snap,
    // but the snap waits for the release.
    drag(*manager, *line, {TestChart::centre(8) + 2, TestChart::yOf(low) + 3});
    // While dragging, the chart does not move the anchors.
    const auto during = line->getLineData().KeyPoints[0]->position;
    // This call would place the anchor from its stored time and price. In the middle of a drag
    // that would pull the handle away from the pointer, so the position must stay as it was.
    line->updateAnchorPositions();
    EXPECT_EQ(line->getLineData().KeyPoints[0]->position, during);
    release(*manager, *line, {TestChart::centre(8) + 2, TestChart::yOf(low) + 3});
    const auto& first = *line->getLineData().KeyPoints[0];
    EXPECT_EQ(first.Time, TestChart::firstTime + 8 * TestChart::day);
    EXPECT_DOUBLE_EQ(first.Price, low);

    // Grab the line (as painted now) on bar 12's centre and move it three bars right.
    drawing_test::paint(*line);
    // Copies, not references: the move below changes the anchors themselves.
    const auto a = first.position, b = line->getLineData().KeyPoints[1]->position;
    const float x = TestChart::centre(12);
    // Finds the height of the line at bar 12 by proportion. The anchors are now on bars 8 and 15,
    // so the grab lies 4/7 of the way from a to b.
    const juce::Point<float> grab(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
    move(*manager, *line, grab);
    ASSERT_TRUE(line->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    press(*manager, *line, grab);
    // One pixel beyond three bars must still count as three, which takes the second anchor from
    // bar 15 to bar 18.
    drag(*manager, *line, grab + juce::Point<float>(3 * TestChart::step + 1, 0));
    release(*manager, *line, grab + juce::Point<float>(3 * TestChart::step + 1, 0));
    EXPECT_EQ(line->getLineData().KeyPoints[1]->Time, TestChart::firstTime + 18 * TestChart::day);
}

TEST_F(LineModelTest, AWholeLineGrabbedInABarMovesByTheBarsThePointerCrosses) {
    // Offsets from bar 9's centre: the candle's left edge, its centre, its right half, the gap
    // right of it.
    for (const float within : {-4.0f, 0.0f, 3.0f, 5.0f}) {
        SCOPED_TRACE(within);
        auto line = draw(1, {TestChart::centre(5), 200}, {TestChart::centre(15), 200});
        const juce::Point<float> grab(TestChart::centre(9) + within, 200);
        move(*manager, *line, grab);
        ASSERT_TRUE(line->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
        press(*manager, *line, grab);
        // The pointer goes out one bar at a time, measured from the grab point. The steps must not
        // add up: the result is 3 bars, not 1 + 2 + 3 = 6.
        for (int bars = 1; bars <= 3; ++bars)
            drag(*manager, *line, grab + juce::Point<float>(static_cast<float>(bars) * TestChart::step, 0));
        release(*manager, *line, grab + juce::Point<float>(3 * TestChart::step, 0));
        EXPECT_EQ(line->getLineData().KeyPoints[0]->Time, TestChart::firstTime + 8 * TestChart::day);
        EXPECT_EQ(line->getLineData().KeyPoints[1]->Time, TestChart::firstTime + 18 * TestChart::day);
        // Clears the view so the next round draws on the same place without an older line under
        // the pointer.
        manager->deleteAllInView();
    }
}

TEST_F(LineModelTest, AnchorsPastTheLastBarKeepTheirSlot) {
    auto line = draw(1, {TestChart::centre(10), 200}, {TestChart::centre(23), 200});
    const auto& end = *line->getLineData().KeyPoints[1];
    // The last bar is 19, so slot 23 is stored as that bar's time with an offset of 4. Placing
    // adds them again, and the anchor returns to slot 23 after the update.
    EXPECT_EQ(end.Time, TestChart::firstTime + 19 * TestChart::day);
    EXPECT_EQ(end.Offset, 4);
    manager->updateLines();
    EXPECT_EQ(end.position.x, TestChart::centre(23));
}

TEST_F(LineModelTest, OneAnchorLinesCrossThePaneAndPlaceTheirAnchorOnRelease) {
    for (const int id : {7, 8}) {
        manager->onToolPicked(id);
        auto line = manager->getLines().back();
        press(*manager, *line, {100, 200});
        // The press alone stores nothing; the one anchor of these tools comes with the release.
        EXPECT_TRUE(line->getLineData().KeyPoints.empty());
        release(*manager, *line, {100, 200});
        ASSERT_EQ(line->getLineData().KeyPoints.size(), 1u);
        juce::Image image(juce::Image::ARGB, 300, 400, true);
        juce::Graphics g(image);
        line->paint(g);
        const auto drawn = dynamic_cast<Segment_Line&>(*line).getDrawnLine();
        // Tool 7 spans the pane's width at the clicked height. Tool 8 spans its height, standing
        // on the centre of bar 10 and not on the clicked x of 100.
        if (id == 7)
            EXPECT_EQ(drawn, juce::Line<float>(0, 200, 300, 200));
        else
            EXPECT_EQ(drawn, juce::Line<float>(TestChart::centre(10), 0, TestChart::centre(10), 400));
    }
}

TEST_F(LineModelTest, AnUnplacedAnchorStopsThePaint) {
    auto line = draw(3, {50, 100}, {150, 200});
    line->getLineData().KeyPoints[1]->Time = 42;  // a bar the chart does not have
    // The update looks for the time 42 among the bars, finds none and marks the anchor as
    // unplaced.
    manager->updateLines();
    EXPECT_TRUE(line->getLineData().KeyPoints[1]->isUnplaced());
    juce::Image image(juce::Image::ARGB, 300, 400, true);
    juce::Graphics g(image);
    line->paint(g);
    // Samples every fifth pixel across and down; the first inked one ends the test.
    for (int y = 0; y < 400; y += 5)
        for (int x = 0; x < 300; x += 5)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

}  // namespace
