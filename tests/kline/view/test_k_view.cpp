// The candle painter: bar geometry of the records, candles in the skin's colours and styles,
// the highest and lowest price marks, selection, hit tests, anchors of the drawing tools, the
// redraw of only the newest bar's column after a push, and the candles kept across pushes.
#include <gtest/gtest.h>

#include <set>

#include "kline/view/k_view.h"
#include "support/fresh_comparison.h"
#include "support/loaded_model.h"
#include "support/random_pushes.h"
#include "test_support/scratch_folder.h"

namespace {

using kline_test::firstDifference;
using kline_test::LoadedModel;
using kline_test::priced;

const juce::Colour kBackground(0xff000000);
const juce::Colour kRising(0xffff2d4b);   // black skin
const juce::Colour kFalling(0xff00ffff);
const juce::Colour kSelectionMark(0xffffffff);

// Four bars: rising, falling, flat after a higher close (falling), flat after the same close
// (rising). The pane is 700 x 400: plot rows 20 to 395, 125 rows per price unit from 9 up.
BarRun fourBars() {
    return {priced(1, 10, 12, 9, 11), priced(2, 11, 12, 9, 10.5), priced(3, 10, 12, 9, 10), priced(4, 10, 12, 9, 10)};
}

class PainterTest : public SkinnedFolderTest {
protected:
    PainterTest() : SkinnedFolderTest("qv_kline_painter") {}

    juce::Image draw(CK_View<CK_Data>& painter) const {
        juce::Image image(juce::Image::ARGB, 700, 400, true);
        juce::Graphics g(image);
        g.fillAll(kBackground);
        painter.draw(g);
        return image;
    }
};

TEST_F(PainterTest, PlacesBarsByTheGeometryRule) {
    LoadedModel loaded(kline_test::bars("SH600000", 1000, 200), 100);
    loaded.scrollLeft(50);
    ASSERT_FALSE(loaded.model.isAtNewest());
    CK_View<CK_Data> painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    EXPECT_FLOAT_EQ(painter.getBarWidth(), 5.0f);
    EXPECT_FLOAT_EQ(painter.getGap(), 2.0f);
    EXPECT_FLOAT_EQ(painter.getRecord(0).points[CandleRecord::highPoint].x, 2.5f);
    EXPECT_FLOAT_EQ(painter.getRecord(1).points[CandleRecord::highPoint].x, 9.5f);
    EXPECT_EQ(painter.getViewBarCount(), 100);

    loaded.model.scroll(false, 100);
    painter.refresh();
    EXPECT_NEAR(painter.getBarWidth(), 4.90, 0.005);
}

TEST_F(PainterTest, DrawsCandlesInTheirDirectionsColoursAndStyles) {
    LoadedModel loaded(fourBars(), 4);
    CK_View<CK_Data> painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    const juce::Image image = draw(painter);
    // Rising and hollow: outline in the rising colour, background inside; the wick above.
    EXPECT_EQ(image.getPixelAt(20, 145), kRising);
    EXPECT_EQ(image.getPixelAt(20, 200), kBackground);
    EXPECT_EQ(image.getPixelAt(41, 80), kRising);
    // Falling and filled.
    EXPECT_EQ(image.getPixelAt(150, 180), kFalling);
    // Open = close: a line at the open's row, falling after a higher previous close, rising
    // after the same close.
    EXPECT_EQ(image.getPixelAt(260, 270), kFalling);
    EXPECT_EQ(image.getPixelAt(260, 266), kBackground);
    EXPECT_EQ(image.getPixelAt(370, 270), kRising);
    EXPECT_EQ(CK_View<CK_Data>::directionOf(painter.getRecord(2)), -1);
    EXPECT_EQ(CK_View<CK_Data>::directionOf(painter.getRecord(3)), 1);

    // Style 0: the wicks alone.
    painter.setCandleStyles({0, 0});
    const juce::Image wicks = draw(painter);
    EXPECT_EQ(wicks.getPixelAt(150, 180), kBackground);
    EXPECT_EQ(wicks.getPixelAt(158, 80), kFalling);
    EXPECT_EQ(wicks.getPixelAt(20, 145), kBackground);
}

TEST_F(PainterTest, DrawsNothingWhileDirtyOrWithoutBars) {
    LoadedModel loaded(fourBars(), 4);
    CK_View<CK_Data> painter(&loaded.model);
    const juce::Image image = draw(painter);  // never given bounds: still dirty
    EXPECT_EQ(image.getPixelAt(150, 180), kBackground);
    EXPECT_EQ(painter.barIndexAt(150, 180, true), -1);
    EXPECT_EQ(painter.closePointOf(0), juce::Point<float>(-1, -1));
}

// Whether a light pixel (the price marks' text) lies in the rows and columns.
bool hasMarkText(const juce::Image& image, int x0, int x1, int y0, int y1) {
    for (int y = std::max(0, y0); y < std::min(image.getHeight(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.getWidth(), x1); ++x) {
            const auto c = image.getPixelAt(x, y);
            if (c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150)
                return true;
        }
    return false;
}

TEST_F(PainterTest, MarksTheHighestPriceOnTheSideWithRoom) {
    // Twenty bars alike but one, whose high is the highest: bar centres 31.8 px apart from 11.4.
    // At the left edge there is no room left of the high point: the label stands right of it and
    // ends in an arrow pointing back; elsewhere it stands left of the point.
    struct Case {
        int highest;
        int textFrom, textTo;   // columns that hold the label's text
        int emptyFrom, emptyTo; // columns on the other side
    };
    for (const Case& c : {Case{0, 14, 70, 0, 10}, Case{10, 270, 327, 332, 400}}) {
        BarRun run;
        for (int i = 0; i < 20; ++i)
            run.push_back(priced(i + 1, 10, i == c.highest ? 13 : 12, 9, 11));
        LoadedModel loaded(run, 20);
        CK_View<CK_Data> painter(&loaded.model);
        painter.setBounds({0, 0, 700, 400});
        const auto image = draw(painter);
        EXPECT_TRUE(hasMarkText(image, c.textFrom, c.textTo, 20, 36)) << c.highest;
        EXPECT_FALSE(hasMarkText(image, c.emptyFrom, c.emptyTo, 20, 36)) << c.highest;
    }
}

// In a low pane the lowest price's label, drawn round its point at the plot's bottom, ran past
// the pane's bottom edge and lost its lower part; each label now stays inside the pane.
TEST_F(PainterTest, PriceMarksStayInsideALowPane) {
    BarRun run;
    for (int i = 0; i < 20; ++i)
        run.push_back(priced(i + 1, 10, i == 5 ? 13 : 12, i == 12 ? 8 : 9, 11));
    LoadedModel loaded(run, 20);
    CK_View<CK_Data> painter(&loaded.model);
    for (const int height : {60, 100, 160}) {
        painter.setBounds({0, 0, 700, height});
        juce::Image image(juce::Image::ARGB, 700, height + 40, true);
        {
            juce::Graphics g(image);
            g.fillAll(kBackground);
            painter.draw(g);
        }
        EXPECT_TRUE(hasMarkText(image, 300, 420, height - 16, height)) << height << ": the low label";
        EXPECT_FALSE(hasMarkText(image, 0, 700, height, height + 40)) << height << ": nothing below the pane";
        EXPECT_TRUE(hasMarkText(image, 100, 200, 0, 36)) << height << ": the high label";
    }
}

TEST_F(PainterTest, SelectsTheSeriesByAClickOnABody) {
    LoadedModel loaded(fourBars(), 4);
    CK_View<CK_Data> painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    draw(painter);
    EXPECT_EQ(draw(painter).getPixelAt(349, 269), kBackground);

    EXPECT_TRUE(painter.selectAt({150, 180}));
    // A 4 x 4 square on every third bar, at its open.
    EXPECT_EQ(draw(painter).getPixelAt(349, 269), kSelectionMark);
    EXPECT_FALSE(painter.selectAt({-5, 10}));
    EXPECT_TRUE(painter.isSeriesSelected());
    EXPECT_FALSE(painter.selectAt({-1, -1}));
    EXPECT_FALSE(painter.isSeriesSelected());
    // Between two bodies there is no candle.
    EXPECT_FALSE(painter.selectAt({100, 180}));
}

TEST_F(PainterTest, HitTestsFindBarsByTheirDrawnBodies) {
    LoadedModel loaded(fourBars(), 4);
    CK_View<CK_Data> painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    draw(painter);
    struct Case {
        int x, y;
        bool clamp;
        int index;
    };
    const Case cases[] = {
        {150, 180, false, 1},  // on the body
        {100, 180, false, -1}, // in the gap
        {100, 180, true, 0},   // clamped to the slot
        {150, 10, false, -1},  // above the high
        {650, 180, true, -1},  // right of the last bar
        {-30, 180, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(painter.barIndexAt(c.x, c.y, c.clamp), c.index) << c.x << "," << c.y << " clamp " << c.clamp;
    EXPECT_EQ(painter.barIndexAtX(150, false), 1);
    EXPECT_EQ(painter.barIndexAtX(690, true), 3);
    EXPECT_EQ(painter.barIndexAtX(690, false), -1);
    EXPECT_EQ(painter.closePointOf(1), juce::Point<float>(painter.getRecord(1).points[CandleRecord::highPoint].x, 207.5f));
    EXPECT_EQ(painter.pointAtTime(2, 10.5), painter.closePointOf(1));
    EXPECT_EQ(painter.pointAtTime(7, 10.5), juce::Point<float>(-1, -1));
}

TEST_F(PainterTest, ConvertsDrawingAnchorsRightOfTheNewestBar) {
    LoadedModel loaded(fourBars(), 4);
    CK_View<CK_Data> painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    const float pitch = painter.getBarPitch();
    const auto newest = painter.getRecord(3).points[CandleRecord::highPoint];

    KeyPoint k;
    k.position = {newest.x + 3 * pitch, 200};
    painter.keyPointFromScreen(&k);
    EXPECT_EQ(k.Time, 4);
    EXPECT_EQ(k.Offset, 3);
    EXPECT_FLOAT_EQ(k.position.x, newest.x);
    EXPECT_NEAR(k.Price, 10.56, 0.01);

    painter.keyPointToScreen(&k);
    EXPECT_NEAR(k.position.x, newest.x + 3 * pitch, 0.01);
    EXPECT_NEAR(k.position.y, 200, 0.01);

    KeyPoint unknown;
    unknown.Time = 99;
    unknown.position = {5, 5};
    painter.keyPointToScreen(&unknown);
    EXPECT_EQ(unknown.position, juce::Point<float>(-FLT_MAX, -FLT_MAX));
}

TEST_F(PainterTest, SnapsAnAnchorToAHighWithinItsRadius) {
    LoadedModel loaded(fourBars(), 4);
    CK_View<CK_Data> painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    draw(painter);
    const auto high = painter.getRecord(1).points[CandleRecord::highPoint];
    struct Case {
        float above;
        bool snaps;
    };
    for (const Case c : {Case{3, true}, Case{6, false}}) {
        KeyPoint k;
        k.position = {high.x, high.y - c.above};
        painter.keyPointFromScreenSnapped(&k, true);
        EXPECT_EQ(k.position == high, c.snaps) << c.above;
        EXPECT_EQ(k.Price == 12.0, c.snaps) << c.above;
        EXPECT_EQ(k.Time, 2);
    }
}

TEST_F(PainterTest, GivesTheBarsBetweenTwoPoints) {
    LoadedModel loaded(fourBars(), 4);
    CK_View<CK_Data> painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    std::vector<CandleRecord> records;
    painter.barsBetween({130, 100}, {300, 100}, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].time, 2);
    EXPECT_EQ(records[1].time, 3);
    std::vector<_KLINEDATA> bars;
    painter.barRecordsBetween({130, 100}, {400, 100}, bars);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[2].ShiJian, 4);
}

// Counts the candles drawn.
class CountingPainter : public CK_View<CK_Data> {
public:
    using CK_View<CK_Data>::CK_View;
    void drawCandle(juce::Graphics& g, float yOpen, float yHigh, float yLow, float yClose, double x, double half,
                    int direction, juce::Colour colour, int index) override {
        drawn.insert(index);
        CK_View<CK_Data>::drawCandle(g, yOpen, yHigh, yLow, yClose, x, half, direction, colour, index);
    }
    std::set<int> drawn;
};

TEST_F(PainterTest, APushThatKeepsWindowAndRangeRedrawsOnlyTheNewestColumn) {
    LoadedModel loaded(kline_test::bars("SH600000", 1000, 460), 100);
    CountingPainter painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    const CandleRecord before = painter.getRecord(50);

    BarRun push = kline_test::bars("SH600000", 1459, 1);
    push[0].ShouPanJia = 1459.25;  // inside the range
    loaded.push(push);
    const auto area = painter.refreshChanged();
    const float newestX = painter.getRecord(99).points[CandleRecord::highPoint].x;
    EXPECT_TRUE(area.contains(static_cast<int>(newestX), 200));
    EXPECT_LT(area.getWidth(), 3 * painter.getBarPitch());
    EXPECT_EQ(painter.getRecord(99).close, 1459.25);
    EXPECT_EQ(painter.getRecord(50).points[CandleRecord::closePoint], before.points[CandleRecord::closePoint]);

    juce::Image image(juce::Image::ARGB, 700, 400, true);
    juce::Graphics g(image);
    g.reduceClipRegion(area);
    painter.draw(g);
    EXPECT_EQ(painter.drawn.count(99), 1u);
    EXPECT_LE(painter.drawn.size(), 2u);

    // A new high changes the range: everything again.
    loaded.push(kline_test::bars("SH600000", 1459, 1));
    BarRun higher = kline_test::bars("SH600000", 1459, 1);
    higher[0].ZuiGaoJia = 2000;
    loaded.push(higher);
    EXPECT_EQ(painter.refreshChanged(), painter.getArea());
}

// New prices for the newest bar and new bars (alone, or after a new price for the bar before),
// most inside the range on show, some beyond it, taken by one painter as the price pane takes a
// push: after each, the painter holds and draws what a painter made anew over the same bars
// holds and draws, record for record and pixel for pixel. Windows that are full (a new bar moves
// them on) and still filling (a new bar widens them), in numeric and logarithmic rows.
TEST_F(PainterTest, PushedBarsLeaveTheCandlesAsAFreshPainter) {
    struct Case {
        const char* what;
        int bars;
        int count;
        int coordinates;
    };
    const Case cases[] = {
        {"full window", 140, 60, kline::numericCoordinates},
        {"filling window", 10, 60, kline::numericCoordinates},
        {"logarithmic rows", 140, 60, kline::logarithmicCoordinates},
    };
    for (const auto& c : cases) {
        kline_test::RandomPushes pushes(20240520);
        LoadedModel loaded(pushes.walk(c.bars), c.count);
        CK_View<CK_Data> painter(&loaded.model);
        painter.setCoordinateType(c.coordinates);
        painter.setBounds({0, 0, 700, 400});
        draw(painter);
        int keptRange = 0;
        for (int push = 0; push < 150; ++push) {
            double maxBefore = 0, minBefore = 0;
            loaded.model.getRange(maxBefore, minBefore);
            const int beginBefore = loaded.model.getBeginIndex();
            loaded.push(pushes.next(loaded.model.getBars().back()));
            double max = 0, min = 0;
            loaded.model.getRange(max, min);
            keptRange += max == maxBefore && min == minBefore && loaded.model.getBeginIndex() > beginBefore ? 1 : 0;

            painter.refreshChanged();
            const juce::Image kept = draw(painter);
            CK_View<CK_Data> fresh(&loaded.model);
            fresh.setCoordinateType(c.coordinates);
            fresh.setBounds({0, 0, 700, 400});
            const juce::Image made = draw(fresh);

            ASSERT_TRUE(kline_test::sameCandles(painter, fresh)) << c.what << ", push " << push;
            const auto at = firstDifference(kept, made);
            ASSERT_EQ(at, juce::Point<int>(-1, -1)) << c.what << ", push " << push << ": pixel " << at.toString();
        }
        if (c.bars > c.count) {
            EXPECT_GT(keptRange, 10) << c.what << ": the window seldom moved on in the same range";
        }
    }
}

TEST_F(PainterTest, ZeroCountAwayFromTheNewestBarDrawsNothing) {
    LoadedModel loaded(kline_test::bars("SH600000", 1000, 200), 100);
    loaded.scrollLeft(50);
    loaded.model.setCount(0);
    CK_View<CK_Data> painter(&loaded.model);
    painter.setBounds({0, 0, 700, 400});
    EXPECT_EQ(painter.getBarWidth(), 0.0f);
    EXPECT_EQ(painter.barIndexAt(300, 200, true), -1);
    PriceAtBar at;
    const juce::Point<float> point(300, 200);
    painter.pointsToPrices(&point, &at, 1);
    EXPECT_EQ(at.index, -1);
    EXPECT_TRUE(std::isfinite(at.price));
    const juce::Image image = draw(painter);
    for (int x = 0; x < 700; x += 7)
        ASSERT_EQ(image.getPixelAt(x, 200), kBackground) << x;
}

}  // namespace
