// Pictures of the fork, wave and shape tools in both skins, for a person to look at:
// <build>/screenshots/drawing/tool_{black,white}_{forks,waves,shapes}.png. One object of each tool,
// drawn by the mouse over the market stand-in's last 68 daily bars of SH600000 up to 30 June
// 2025 (their prices moved linearly into the test chart's range); the first object of each
// picture is selected.
#include <algorithm>

#include "Market.h"
#include "look/skin/colour_ids.h"
#include "multi_anchor_support.h"
#include "picture_support.h"

using namespace drawing_test;
using Point = juce::Point<float>;

namespace {

constexpr int barCount = 68;

std::vector<TestBar> marketBars() {
    const qvmarket::Market market;
    const qvmarket::Time end = 1751270400;  // 30 June 2025, 16:00 in China
    const auto bars = market.klines("SH600000", qvmarket::KPeriod::Day, qvmarket::Adjust::None, end, barCount);
    double low = bars.front().low, high = bars.front().high;
    for (const auto& b : bars) {
        low = std::min(low, b.low);
        high = std::max(high, b.high);
    }
    const auto scaled = [&](double price) {
        return TestChart::bottom + 0.4 + (price - low) / (high - low) * (TestChart::top - TestChart::bottom - 0.8);
    };
    std::vector<TestBar> out;
    for (const auto& b : bars)
        out.push_back({b.time, scaled(b.open), scaled(b.high), scaled(b.low), scaled(b.close)});
    return out;
}

class FigurePicturesTest : public PictureTest {
protected:
    Point high(int slot) const { return {TestChart::centre(slot), TestChart::yOf(chart.bars[static_cast<std::size_t>(slot)].high)}; }
    Point low(int slot) const { return {TestChart::centre(slot), TestChart::yOf(chart.bars[static_cast<std::size_t>(slot)].low)}; }
    static Point at(int slot, float y) { return {TestChart::centre(slot), y}; }

    void drawForks() {
        placeByMouse(*manager, 66, {low(2), at(14, 110), at(16, 260)});
        placeByMouse(*manager, 67, {at(28, 330), at(44, 250), at(30, 390)});
        placeByMouse(*manager, 68, {at(48, 60), at(64, 100), at(50, 130)});
        placeByMouse(*manager, 69, {at(40, 200), at(52, 120)});
    }
    void drawWaves() {
        placeByMouse(*manager, 58, {at(1, 150), at(4, 110)});
        placeByMouse(*manager, 59, {at(12, 330), at(14, 290)});
        placeByMouse(*manager, 60, {at(26, 150), at(28, 120)});
        placeByMouse(*manager, 62, {at(45, 380), at(47, 320)});
        placeByMouse(*manager, 61, {at(55, 160), at(57, 200)});
    }
    void drawShapes() {
        placeByMouse(*manager, 29, {high(2), low(9)});
        placeByMouse(*manager, 32, {at(12, 330), at(22, 330), at(17, 250)});
        placeByMouse(*manager, 33, {at(2, 300), at(10, 300), at(14, 380)});
        placeByMouse(*manager, 31, {at(26, 200), at(38, 200)});
        placeByMouse(*manager, 30, {low(48), high(58)});
    }

    void paintFamily(const juce::String& skin, const juce::String& family) {
        // Each picture shows its own family only: the last one's file goes.
        manager.reset();
        drawLineFolder().deleteRecursively();
        openManager();
        juce::Component area;
        area.setSize(static_cast<int>(TestChart::step) * barCount, 430);
        Candles candles(chart, backgroundOf(skin));
        candles.setBounds(area.getLocalBounds());
        area.addAndMakeVisible(candles);
        manager->setBounds(area.getLocalBounds());
        area.addAndMakeVisible(*manager);
        if (family == "forks")
            drawForks();
        else if (family == "waves")
            drawWaves();
        else
            drawShapes();
        // Each object in its own line colour of the skin, so that they can be told apart.
        const auto& lines = manager->getLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lines[i]->setState(CLine::stateIdle);
            lines[i]->setSelected(false);
            lines[i]->getLineData().Color = juce::LookAndFeel::getDefaultLookAndFeel().findColour(
                colour_ids::formulaLine2 + static_cast<int>(i));
        }
        lines.front()->setState(CLine::stateSelected);
        lines.front()->setSelected(true);
        manager->updateLines();
        savePicture(area.createComponentSnapshot(area.getLocalBounds()), "tool_" + skin + "_" + family);
        area.removeAllChildren();
    }
};

TEST_F(FigurePicturesTest, ForksWavesAndShapesInBothSkins) {
    chart.bars = marketBars();
    ASSERT_EQ(chart.count(), barCount);
    inEachSkin([this](int, const juce::String& skin) {
        for (const char* family : {"forks", "waves", "shapes"}) {
            paintFamily(skin, family);
            EXPECT_TRUE(pictureFolder().getChildFile("tool_" + skin + "_" + family + ".png").existsAsFile()) << family;
        }
    });
}

}  // namespace
