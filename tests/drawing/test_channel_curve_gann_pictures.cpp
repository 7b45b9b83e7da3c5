// Pictures of the channel, curve and Gann tools in both skins, one tool to a pane, for a person
// to look at: <build>/screenshots/drawing/tool_{black,white}_{channels,curves,gann}.png. The panes
// show SH600000's last 30 daily bars from the gateway stand-in's market, scaled into the test
// chart's price range, and each tool is drawn over them by press, drag and release (and a click
// for a third anchor).
#include "Market.h"
#include "picture_support.h"
#include "look/text/utf8.h"

using namespace drawing_test;

namespace {

// Thirty bars at the test chart's 10-pixel step fill the 300 pixels exactly. The chart's prices
// end at y 400, so the last 30 pixels of the 430 hold the tool's name.
constexpr int paneWidth = 300;
constexpr int paneHeight = 430;
constexpr int columns = 4;

// A pointer at a bar slot and a height in pixels.
juce::Point<float> at(int slot, float y) { return {TestChart::centre(slot), y}; }

// The third point is passed on just for tools that report three key points. The other entries
// leave it {}, which is the point (0, 0) and must not reach placement.
struct Gesture {
    int id;
    juce::Point<float> press, release, third;
};

class ChannelCurveGannPicturesTest : public PictureTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // 2024-06-28 15:00 in Shanghai.
        const auto bars = qvmarket::Market(20240101).klines("SH600000", qvmarket::KPeriod::Day, qvmarket::Adjust::Forward,
                                                            1719558000, 30);
        // Stops before front() is called on an empty vector. A fatal failure in SetUp also keeps
        // the test body from running.
        ASSERT_EQ(bars.size(), 30u);
        double low = bars.front().low, high = bars.front().high;
        for (const auto& b : bars) {
            low = std::min(low, b.low);
            high = std::max(high, b.high);
        }
        // Maps the lowest low to 9.3 and the highest high to 12.7. On the chart's scale of 13 at
        // the top to 9 at y 400 these lie at y 370 and y 30, so the candles keep 30 pixels clear
        // at both ends. The divisor needs a range that is not flat.
        const auto scaled = [&](double price) { return 9.3 + (price - low) / (high - low) * 3.4; };
        chart.bars.clear();
        for (const auto& b : bars)
            chart.bars.push_back({b.time, scaled(b.open), scaled(b.high), scaled(b.low), scaled(b.close)});
    }

    // One pane: the candles, a line manager on the chart and the tool drawn over them.
    juce::Image pane(const Gesture& gesture, juce::Colour background, juce::Colour text) {
        juce::Component area;
        area.setSize(paneWidth, paneHeight);
        Candles candles(chart, background);
        candles.setBounds(area.getLocalBounds());
        area.addAndMakeVisible(candles);
        CLine_Manager pane;
        pane.setBounds(area.getLocalBounds());
        // The conversion signals must be connected before a tool is placed, since anchors get
        // their time, price and snapped position through them.
        chart.connect(pane);
        pane.setPeriodAndRight(5, 0);
        area.addAndMakeVisible(pane);
        pane.onToolPicked(gesture.id);
        // The tool just picked is the last in the manager's list.
        auto line = pane.getLines().back();
        std::vector<juce::Point<float>> points{gesture.press, gesture.release};
        // Without this test a two-anchor tool would be handed the unused (0, 0) as a further
        // point.
        if (line->getKeyPointCount() == 3)
            points.push_back(gesture.third);
        place(*line, points, &pane);
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this
        // function returns an image. A tool that failed to place therefore still gets its picture.
        EXPECT_EQ(line->getState(), CLine::stateSelected) << gesture.id;
        pane.updateLines();
        auto image = area.createComponentSnapshot(area.getLocalBounds());
        // The name and frame are drawn onto the finished snapshot, so they lie over the candles
        // and the tool.
        juce::Graphics g(image);
        g.setColour(text);
        g.setFont(14.0f);
        g.drawText(line->getLineData().name, 6, paneHeight - 22, paneWidth - 12, 18, juce::Justification::centredLeft);
        g.setColour(text.withAlpha(0.3f));
        g.drawRect(image.getBounds());
        // The children are locals of this function and the area does not own them; they are
        // detached here before any of the three is destroyed.
        area.removeAllChildren();
        return image;
    }

    void savePanes(const std::vector<Gesture>& gestures, const juce::String& name, const juce::String& skinName) {
        // Rounds up to whole rows: eight tools give (8 + 3) / 4 = 2 rows, three give 6 / 4 = 1.
        // With fewer tools than columns the sheet narrows, so three panes make it 900 pixels wide
        // and not 1200.
        const int rows = (static_cast<int>(gestures.size()) + columns - 1) / columns;
        const int across = std::min(columns, static_cast<int>(gestures.size()));
        juce::Image sheet(juce::Image::RGB, across * paneWidth, rows * paneHeight, true);
        juce::Graphics g(sheet);
        const auto background = backgroundOf(skinName);
        const auto text = skinName == "black" ? juce::Colour(0xffd0d0d0) : juce::Colour(0xff333333);
        // Fills the sheet row by row: index 5 goes to column 1 of row 1, at (300, 430).
        for (std::size_t i = 0; i < gestures.size(); ++i)
            g.drawImageAt(pane(gestures[i], background, text), static_cast<int>(i % columns) * paneWidth,
                          static_cast<int>(i / columns) * paneHeight);
        savePicture(sheet, "tool_" + skinName + "_" + name);
    }
};

TEST_F(ChannelCurveGannPicturesTest, BlackAndWhite) {
    // The slots in these lists stay below 30, so every anchor falls on a real bar. That matters
    // for tools such as the regression lines, which do not start right of the last bar.
    const std::vector<Gesture> channels{
        {5, at(2, 330), at(22, 300), at(12, 120)},  {6, at(2, 250), at(22, 220), at(12, 150)},
        {52, at(2, 200), at(24, 200), {}},          {53, at(2, 200), at(24, 200), {}},
        {54, at(2, 200), at(18, 200), {}},          {55, at(2, 200), at(24, 200), {}},
        {56, at(2, 330), at(18, 300), {}},          {57, at(2, 120), at(18, 100), {}},
    };
    const std::vector<Gesture> curves{
        {9, at(8, 330), at(18, 150), {}},           {10, at(14, 120), at(24, 220), {}},
        {11, at(14, 180), at(16, 200), {}},         {12, at(14, 120), at(20, 300), {}},
        {13, at(6, 360), at(12, 220), {}},          {14, at(3, 300), at(14, 120), at(26, 280)},
        {15, at(10, 200), at(14, 150), {}},         {16, at(15, 200), at(17, 200), {}},
    };
    const std::vector<Gesture> gann{
        {63, at(3, 340), at(10, 270), {}},
        {64, at(5, 300), at(15, 200), {}},
        {65, at(3, 340), at(20, 120), {}},
    };
    inEachSkin([&](int, const juce::String& skinName) {
        savePanes(channels, "channels", skinName);
        savePanes(curves, "curves", skinName);
        savePanes(gann, "gann", skinName);
    });
}

}  // namespace
