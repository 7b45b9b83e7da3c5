// The wave patterns: each template laid out from one drag, snapping of the anchors made on
// release, editing one vertex, painting a pattern that is not laid out, the file round trip
// and anchors past the last bar.
#include "drawing/wave_tools.h"
#include "multi_anchor_support.h"

using namespace drawing_test;
using Point = juce::Point<float>;

namespace {

class WaveToolsTest : public DrawingTest {};

// Presses, drags and releases on a tool of no chart, so every vertex stays where it is laid.
std::vector<Point> layOut(ThreeWaveLine& wave, Point from, Point to) {
    wave.setBounds(0, 0, 600, 500);
    wave.mouseDown(mouseAt(wave, from));
    wave.mouseDrag(mouseAt(wave, to));
    wave.mouseUp(mouseAt(wave, to));
    std::vector<Point> vertices;
    for (const auto& k : wave.getLineData().KeyPoints)
        vertices.push_back(k->position);
    return vertices;
}

TEST_F(WaveToolsTest, EachTemplateFromOneDrag) {
    ThreeWaveLine three;
    FiveWaveLine five;
    EightWaveLine eight;
    MTouWDi mw;
    TouJianXing head;
    ThreeWaveLine leftwards;
    MTouWDi click;
    struct Case {
        const char* what;
        ThreeWaveLine* wave;
        Point from, to;
        std::vector<Point> vertices;
    };
    const Case cases[] = {
        {"three waves", &three, {100, 400}, {150, 320}, {{100, 400}, {150, 320}, {200, 380}, {250, 280}}},
        {"five waves",
         &five,
         {100, 400},
         {150, 340},
         {{100, 400}, {150, 340}, {200, 380}, {250, 280}, {300, 300}, {350, 240}}},
        {"eight waves",
         &eight,
         {100, 400},
         {150, 340},
         {{100, 400}, {150, 340}, {200, 380}, {250, 280}, {300, 300}, {350, 240}, {400, 340}, {450, 280}, {500, 360}}},
        {"M top", &mw, {100, 400}, {150, 300}, {{100, 400}, {150, 300}, {200, 400}, {250, 300}, {300, 400}}},
        {"head and shoulders",
         &head,
         {100, 300},
         {150, 350},
         {{100, 300}, {150, 350}, {200, 300}, {250, 400}, {300, 300}, {350, 350}, {400, 300}}},
        {"dragged leftwards", &leftwards, {300, 400}, {250, 320}, {{300, 400}, {250, 320}, {200, 380}, {150, 280}}},
        {"a click without movement", &click, {100, 400}, {100, 400}, std::vector<Point>(5, {100, 400})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layOut(*c.wave, c.from, c.to), c.vertices) << c.what;
        EXPECT_EQ(c.wave->getState(), CLine::stateSelected) << c.what;
    }
}

TEST_F(WaveToolsTest, ReleasedVerticesSnapAndOneVertexMovesAlone) {
    // The press 4 pixels above bar 0's high, the release 2 pixels below bar 4's low.
    const auto& bars = chart.bars;
    const Point start(TestChart::centre(0) + 1, TestChart::yOf(bars[0].high) - 4);
    const Point end(TestChart::centre(4), TestChart::yOf(bars[4].low) + 2);
    manager->onToolPicked(58);
    auto wave = manager->getLines().back();
    press(*manager, *wave, start);
    drag(*manager, *wave, end);
    release(*manager, *wave, end);
    const auto& anchors = wave->getLineData().KeyPoints;
    ASSERT_EQ(anchors.size(), 4u);
    EXPECT_EQ(anchors[0]->position.y, start.y) << "the first anchor never snaps";
    EXPECT_EQ(anchors[1]->position, chart.record(4).points[CandleRecord::lowPoint]);
    EXPECT_NEAR(anchors[1]->Price, bars[4].low, 1e-6);

    // Drag vertex 2 onto bar 10's high: only it moves.
    std::vector<Point> before;
    for (const auto& k : anchors)
        before.push_back(k->position);
    paint(*wave);
    move(*manager, *wave, before[2]);
    press(*manager, *wave, before[2]);
    drag(*manager, *wave, {TestChart::centre(10), TestChart::yOf(bars[10].high) + 2});
    release(*manager, *wave, {TestChart::centre(10), TestChart::yOf(bars[10].high) + 2});
    for (const std::size_t i : {0u, 1u, 3u})
        EXPECT_LT(anchors[i]->position.getDistanceFrom(before[i]), 0.01f) << i;
    EXPECT_EQ(anchors[2]->position, chart.record(10).points[CandleRecord::highPoint]);
    EXPECT_EQ(anchors[2]->Time, bars[10].time);
}

TEST_F(WaveToolsTest, APatternNotLaidOutPaintsNothingAndDoesNotHit) {
    // Pressed but not dragged: the first leg ends at its placeholder.
    ThreeWaveLine wave;
    wave.setBounds(0, 0, 300, 400);
    wave.mouseDown(mouseAt(wave, {100, 200}));
    ASSERT_EQ(wave.getState(), CLine::statePlacing);
    // A record of the wrong anchor count, as from a damaged file, is not rebuilt either.
    FiveWaveLine damaged;
    damaged.setBounds(0, 0, 300, 400);
    damaged.getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(Point(10, 10)));
    damaged.getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(Point(50, 50)));
    damaged.setState(CLine::stateIdle);
    for (CLine* line : {static_cast<CLine*>(&wave), static_cast<CLine*>(&damaged)}) {
        const auto image = paint(*line);
        for (int y = 0; y < 400; y += 3)
            for (int x = 0; x < 300; x += 3)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
        EXPECT_FALSE(line->hitTestLine({0, 0}));
    }
}

TEST_F(WaveToolsTest, EachToolRoundTripsWithAnchorsPastTheLastBar) {
    expectToolTable({{58, "三浪线", 4}, {59, "五浪线", 6}, {60, "八浪线", 9}, {61, "头肩底", 7}, {62, "M头W底", 5}});
    // Legs of six bars from bar 2: the last vertex of every pattern lies past the last bar.
    const auto lastSlot = [](const CLine& wave) { return 2 + 6 * (wave.getKeyPointCount() - 1); };
    for (const int id : {58, 59, 60, 61, 62}) {
        auto wave = placeByMouse(*manager, id, {{TestChart::centre(2), 200}, {TestChart::centre(8), 160}});
        const auto& last = *wave->getLineData().KeyPoints.back();
        EXPECT_EQ(last.Time, chart.bars.back().time) << id;
        EXPECT_EQ(last.Offset, lastSlot(*wave) - 19) << id;
    }
    const auto back = expectRoundTrip(*manager);
    manager->updateLines();
    for (const auto& wave : back)
        EXPECT_EQ(wave->getLineData().KeyPoints.back()->position.x, TestChart::centre(lastSlot(*wave)));
}

}  // namespace
