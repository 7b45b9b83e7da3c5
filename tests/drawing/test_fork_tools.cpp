// The fork and multi-line tools: the derived lines of each member, degenerate anchors, the cap
// on the fence and the grid, placing, previewing, snapping, hover, the file round trip and
// anchors past the last bar.
#include <cmath>

#include "drawing/fork_tools.h"
#include "multi_anchor_support.h"

using namespace drawing_test;
using Line = juce::Line<float>;
using Point = juce::Point<float>;

namespace {

// Checks the lines that the fork, multi-path, fence and grid tools derive from two or three
// anchors. Some tests hand pixel anchors straight to a tool and compare getDrawnLines or the
// painted image with worked-out geometry; others place tools by mouse through the manager, where
// bars, times and snapping come into play. Lines are mostly read by index, so the order in which a
// tool emits them is checked too.
class ForkToolsTest : public DrawingTest {};

// Distance from p to the infinite line through the segment.
float offLine(const Line& line, Point p) {
    const auto d = line.getEnd() - line.getStart();
    const auto q = p - line.getStart();
    // Cross product over length gives the height of p above the line. The segment needs a length:
    // with equal ends this is 0 / 0, and NaN fails the comparisons made with the result.
    return std::abs(d.x * q.y - d.y * q.x) / std::hypot(d.x, d.y);
}

bool parallel(const Line& a, const Line& b) {
    const auto u = a.getEnd() - a.getStart(), v = b.getEnd() - b.getStart();
    // Scaling by both lengths limits the sine of the angle to 0.0001, for short and long lines
    // alike. Opposite directions count as parallel, and so does a segment of zero length, since 0
    // <= 0.
    return std::abs(u.x * v.y - u.y * v.x) <= 1e-4f * std::hypot(u.x, u.y) * std::hypot(v.x, v.y);
}

// Whether one of the lines parallel to direction passes within 0.01 pixel of p.
bool someParallelThrough(const std::vector<Line>& lines, const Line& direction, Point p) {
    for (const auto& l : lines)
        if (parallel(l, direction) && offLine(l, p) < 0.01f)
            return true;
    return false;
}

// The base runs from (200, 200) to (200, 260), so its middle is (200, 230). The 13 lines are
// handle, base and median, eight parallels to the median, and two pieces that carry the base on.
TEST_F(ForkToolsTest, AndrewForkMedianProngsHalfLinesAndFeet) {
    auto fork = toolWithAnchors<AndrewFork>({{100, 300}, {200, 200}, {200, 260}});
    const auto& lines = fork->getDrawnLines();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], Line(100, 300, 200, 200));
    EXPECT_EQ(lines[1], Line(200, 200, 200, 260));
    const Line median = lines[2];
    EXPECT_EQ(median.getStart(), Point(100, 300));
    EXPECT_LT(offLine(median, {200, 230}), 0.01f);
    // Through (100, 300) and (200, 230) the median climbs 0.7 pixel per pixel, so it meets the
    // right edge at y = 90, before the top.
    EXPECT_FLOAT_EQ(median.getEndX(), 400);
    // Prongs through K1 and K2, then the outer and the half lines, each from the base line in
    // the median's direction to the edge.
    const float feet[] = {200, 260, 170, 185, 215, 245, 275, 290};
    // Index 3 is the first line after the median. The prongs stand at 230 ± 30, the outer lines at
    // 230 ± 60, and the half lines midway between neighbours, such as 185 between 170 and 200.
    for (int i = 0; i < 8; ++i) {
        const Line& l = lines[static_cast<std::size_t>(3 + i)];
        EXPECT_FLOAT_EQ(l.getStartX(), 200) << i;
        EXPECT_NEAR(l.getStartY(), feet[i], 1e-3) << i;
        EXPECT_TRUE(parallel(l, median)) << i;
        EXPECT_GT(l.getEndX(), 200) << i;
    }
    EXPECT_EQ(lines[11], Line(200, 200, 200, 170));
    EXPECT_EQ(lines[12], Line(200, 260, 200, 290));
}

TEST_F(ForkToolsTest, AndrewForkDashesOnlyItsSecondaryLines) {
    // Handle, base, median and prongs in the record's (solid) style; the rest dashed.
    auto fork = toolWithAnchors<AndrewFork>({{100, 300}, {200, 200}, {200, 260}});
    fork->getLineData().Color = juce::Colours::white;
    const auto image = paint(*fork);
    EXPECT_FALSE(breaksAlong(image, {200, 200}, {200, 260})) << "base";
    EXPECT_TRUE(breaksAlong(image, {200, 200}, {200, 170})) << "base continued";
    EXPECT_TRUE(breaksAlong(image, {200, 260}, {200, 290})) << "base continued";
}

// The third anchor sets the channel's width, 180 - 100 = 80, so the quarter lines fall 20 apart.
// They follow the base and the line through the third anchor, hence the unsorted list.
TEST_F(ForkToolsTest, MultiplePathQuartersAndFenceAtTheChannelWidth) {
    auto path = toolWithAnchors<MultiplePath>({{100, 100}, {300, 100}, {150, 180}});
    std::vector<float> ys;
    for (const auto& l : path->getDrawnLines()) {
        EXPECT_EQ(l.getStartY(), l.getEndY());
        EXPECT_EQ(l.getLength(), 400);
        ys.push_back(l.getStartY());
    }
    EXPECT_EQ(ys, (std::vector<float>{100, 180, 120, 140, 160}));

    // Element 1 at y = 130 doubles as the first fence line; each side ends with the first line
    // outside the pane.
    auto fence = toolWithAnchors<FenceLine>({{100, 100}, {300, 100}, {150, 130}});
    ys.clear();
    for (const auto& l : fence->getDrawnLines())
        ys.push_back(std::round(l.getStartY()));
    // With a width of 30 the run towards larger y takes ten lines, 130 to 400, and the run towards
    // smaller y four, because 10 is still inside the pane.
    EXPECT_EQ(ys, (std::vector<float>{100, 130, 130, 160, 190, 220, 250, 280, 310, 340, 370, 400, 70, 40, 10, -20}));
}

TEST_F(ForkToolsTest, GannGridCutsThePaneIntoDiamonds) {
    auto grid = toolWithAnchors<GannGrid>({{100, 200}, {150, 150}});
    const auto& lines = grid->getDrawnLines();
    // The mirror point is the second anchor reflected at the height of the first: 200 + (200 -
    // 150) = 250.
    const Line base(100, 200, 150, 150), mirror(100, 200, 150, 250);
    EXPECT_TRUE(parallel(lines[0], base));
    EXPECT_LT(offLine(lines[0], {100, 200}), 0.01f);
    // Lines in the base's direction keep x + y constant: 300 for the base, 400 through (150, 250)
    // and (200, 200), 500 and 200 through the other two, so neighbours differ by 100.
    for (const Point p : {Point(150, 250), Point(150, 350), Point(150, 50), Point(200, 200)})
        EXPECT_TRUE(someParallelThrough(lines, base, p)) << p.toString();
    for (const Point p : {Point(150, 150), Point(150, 50), Point(150, 350), Point(200, 200), Point(100, 200)})
        EXPECT_TRUE(someParallelThrough(lines, mirror, p)) << p.toString();
    for (const auto& l : lines)
        EXPECT_TRUE(parallel(l, base) || parallel(l, mirror));
}

TEST_F(ForkToolsTest, DegenerateAnchorsShowOnlyTheLinesTheyGive) {
    struct Case {
        const char* what;
        std::vector<Point> at;
        std::size_t lines;
    };
    // In the last case the base's middle, (200, 230), is the pivot itself, so the median has no
    // direction and nothing can run parallel to it.
    const Case forks[] = {{"handle of zero length", {{100, 300}, {100, 300}, {200, 260}}, 2},
                          {"base of zero length", {{100, 300}, {200, 260}, {200, 260}}, 2},
                          {"pivot on the base's middle", {{200, 230}, {200, 200}, {200, 260}}, 2}};
    for (const auto& c : forks)
        EXPECT_EQ(toolWithAnchors<AndrewFork>(c.at)->getDrawnLines().size(), c.lines) << c.what;
    EXPECT_EQ(toolWithAnchors<MultiplePath>({{100, 100}, {300, 100}, {150, 100}})->getDrawnLines().size(), 2u);
    EXPECT_EQ(toolWithAnchors<FenceLine>({{100, 100}, {300, 100}, {150, 100.5f}})->getDrawnLines().size(), 2u);
    // A grid needs two distinct directions. A horizontal base mirrors onto itself, a vertical one
    // onto its own continuation, and in the last case y = 200.4 and its mirror 199.6 are 0.8 pixel
    // apart.
    const Case grids[] = {{"horizontal base", {{100, 200}, {150, 200}}, 1},
                          {"vertical base", {{100, 200}, {100, 150}}, 1},
                          {"base within a pixel of its mirror point", {{100, 200}, {150, 200.4f}}, 1}};
    for (const auto& c : grids)
        EXPECT_EQ(toolWithAnchors<GannGrid>(c.at)->getDrawnLines().size(), c.lines) << c.what;
}

TEST_F(ForkToolsTest, FencesAndGridsOfTinySpacingStopJustAboveTheCap) {
    // Spacings of about 0.09 and 0.002 pixels: each first sequence reaches the cap, each later
    // one still adds its line.
    auto fence = toolWithAnchors<FenceLine>({{100, 100}, {1000, 100.05f}, {150, 100.09f}});
    auto grid = toolWithAnchors<GannGrid>({{100, 200}, {100.001f, 100}});
    for (const auto* lines : {&fence->getDrawnLines(), &grid->getDrawnLines()}) {
        // The lower bound proves that the spacing was small enough to reach the cap; without it a
        // tool drawing a few lines would pass.
        EXPECT_GT(lines->size(), MultiplePath::maxGridLines);
        EXPECT_LE(lines->size(), MultiplePath::maxGridLines + 4);
    }
}

TEST_F(ForkToolsTest, PlacingPreviewsTheForkAndOnlyTheGridSnaps) {
    const float y1 = TestChart::yOf(chart.bars[8].high) + 2;
    auto fork = placeByMouse(*manager, 66, {{TestChart::centre(2), 300}, {TestChart::centre(8), y1}});
    // A reference to the tool's own vector, so the later checks see its content after each mouse
    // event.
    auto& forkLines = dynamic_cast<AndrewFork&>(*fork).getDrawnLines();
    ASSERT_EQ(fork->getState(), CLine::statePlacing);
    ASSERT_EQ(fork->getLineData().KeyPoints.size(), 2u);
    EXPECT_NE(fork->getLineData().KeyPoints[1]->Price, chart.bars[8].high);
    EXPECT_EQ(forkLines.size(), 1u);

    move(*manager, *fork, {TestChart::centre(12), 260});
    EXPECT_EQ(forkLines.size(), 13u);
    const auto preview = forkLines;
    // Exactly on the second anchor the previous preview stays.
    move(*manager, *fork, fork->getLineData().KeyPoints[1]->position);
    EXPECT_EQ(forkLines, preview);
    // The press alone adds no anchor; the release sets the third one, ends placing and selects the
    // fork.
    press(*manager, *fork, {TestChart::centre(12), 260});
    EXPECT_EQ(fork->getLineData().KeyPoints.size(), 2u);
    release(*manager, *fork, {TestChart::centre(12), 260});
    EXPECT_EQ(fork->getState(), CLine::stateSelected);
    EXPECT_TRUE(fork->isSelected());

    auto grid = placeByMouse(*manager, 69, {{TestChart::centre(2), 300}, {TestChart::centre(8), y1}});
    EXPECT_EQ(grid->getState(), CLine::stateSelected);
    EXPECT_EQ(grid->getLineData().KeyPoints[1]->position, chart.record(8).points[CandleRecord::highPoint]);
}

TEST_F(ForkToolsTest, AnAnchorDraggedNearABarsHighDoesNotSnap) {
    auto fork = placeByMouse(*manager, 67, {{TestChart::centre(2), 300}, {TestChart::centre(8), 250}, {TestChart::centre(4), 350}});
    ASSERT_EQ(fork->getState(), CLine::stateSelected);
    paint(*fork);
    const auto grab = fork->getLineData().KeyPoints[2]->position;
    const Point near(TestChart::centre(10), TestChart::yOf(chart.bars[10].high) + 2);
    move(*manager, *fork, grab);
    press(*manager, *fork, grab);
    drag(*manager, *fork, near);
    release(*manager, *fork, near);
    const auto& moved = *fork->getLineData().KeyPoints[2];
    EXPECT_EQ(moved.Time, chart.bars[10].time);
    EXPECT_EQ(moved.position.y, near.y);
}

TEST_F(ForkToolsTest, HoverOverDerivedLinesAnchorsAndAway) {
    auto fork = toolWithAnchors<AndrewFork>({{100, 300}, {200, 200}, {200, 260}});
    fork->setState(CLine::stateSelected);
    fork->setSelected(true);
    using C = juce::MouseCursor;
    // At x = 150 the median is at y = 265, one pixel from the first point. The second lies on the
    // half line with its foot at 245: 245 - 0.7 * 100 = 175. The third is on the base's
    // continuation but two pixels from an anchor, and the anchor's cursor wins.
    const std::pair<Point, C::StandardCursorType> cases[] = {{{150, 266}, C::DraggingHandCursor},
                                                             {{300, 175}, C::DraggingHandCursor},
                                                             {{200, 262}, C::UpDownLeftRightResizeCursor},
                                                             {{50, 50}, C::NormalCursor}};
    for (const auto& [at, cursor] : cases) {
        fork->mouseMove(mouseAt(*fork, at, {}));
        EXPECT_TRUE(fork->getMouseCursor() == C(cursor)) << at.toString();
    }
}

TEST_F(ForkToolsTest, EachToolRoundTripsWithAnchorsPastTheLastBar) {
    expectToolTable({{66, "安德鲁音叉线", 3}, {67, "多通道线", 3}, {68, "栅形线", 3}, {69, "江恩网络", 2}});
    const Point a(TestChart::centre(5), 300), b(TestChart::centre(15), 200), past(TestChart::centre(24), 250);
    // Offset counts bars past the last one, which is in slot 19: 24 - 19 = 5.
    for (const int id : {66, 67, 68})
        EXPECT_EQ(placeByMouse(*manager, id, {a, b, past})->getLineData().KeyPoints[2]->Offset, 5) << id;
    EXPECT_EQ(placeByMouse(*manager, 69, {a, past})->getLineData().KeyPoints[1]->Offset, 5);
    const auto back = expectRoundTrip(*manager);
    manager->updateLines();
    for (const auto& line : back)
        EXPECT_EQ(line->getLineData().KeyPoints.back()->position.x, TestChart::centre(24));
}

TEST_F(ForkToolsTest, AnUnplacedAnchorPaintsNothing) {
    auto fork = placeByMouse(*manager, 67, {{50, 100}, {150, 200}, {100, 300}});
    // This time belongs to no bar, so the third anchor loses its place. Nothing may be drawn then,
    // not even the base through the other two.
    fork->getLineData().KeyPoints[2]->Time = 42;
    manager->updateLines();
    const auto image = paint(*fork);
    for (int y = 0; y < 400; y += 4)
        for (int x = 0; x < 300; x += 4)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

}  // namespace
