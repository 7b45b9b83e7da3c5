// Pictures of the marks and notes, the level tools and the rulers in both skins, each tool
// drawn by the mouse over the test chart's candles in a pane of its own:
// <build>/screenshots/drawing/tool_{black,white}_{marks_notes,levels,rulers}.png.
#include <cmath>

#include "drawing/mark_tools.h"
#include "picture_support.h"
#include "test_support/modal_dialogs.h"

using namespace drawing_test;

namespace {

using Points = std::vector<juce::Point<float>>;

// Lets the tests name points by bar and price, so a tool can be set on a candle's top or bottom.
juce::Point<float> at(int bar, double price) { return {TestChart::centre(bar), TestChart::yOf(price)}; }

// One tool on the candles of a pane, drawn by the mouse through the points.
struct ToolPane {
    int id;
    Points points;
};

// Each picture is put together from snapshots of separate panes, which share one chart but have a
// manager each.
class ToolPicturesTest : public PictureTest {
protected:
    static constexpr int paneWidth = 440;
    static constexpr int paneHeight = 330;

    // The panes side by side, two to a row, each with its own manager.
    juce::Image picture(const std::vector<ToolPane>& panes, juce::Colour background,
                        const std::function<void(CLine&)>& finish = {}) {
        // Rounds up, so an odd pane gets a row of its own: four panes take 2 rows, and three take
        // 2 as well.
        const int rows = static_cast<int>((panes.size() + 1) / 2);
        juce::Image image(juce::Image::ARGB, paneWidth * 2, paneHeight * rows, true);
        juce::Graphics g(image);
        for (std::size_t i = 0; i < panes.size(); ++i) {
            // Declared before its two children, so they are destroyed first and take themselves
            // out of it.
            juce::Component area;
            area.setSize(paneWidth, paneHeight);
            Candles candles(wideChart, background);
            candles.setBounds(area.getLocalBounds());
            area.addAndMakeVisible(candles);
            CLine_Manager pane;
            pane.setBounds(area.getLocalBounds());
            // The chart has to be connected before the tool is drawn, because the mouse points
            // become bars and prices through it.
            wideChart.connect(pane);
            pane.setPeriodAndRight(5, 0);
            pane.setSecurity("SZ" + juce::String(++paneCount));
            // Added after the candles, so the drawn objects lie on top of them.
            area.addAndMakeVisible(pane);
            auto line = drawTool(pane, panes[i]);
            // The callback is optional, and calling an empty std::function would throw.
            if (finish)
                finish(*line);
            // Comes after the callback, so that its changes are in place when the snapshot is
            // taken.
            pane.updateLines();
            // Column is the remainder and row the quotient: pane 3 goes to x 440, y 330.
            const int x = static_cast<int>(i % 2) * paneWidth, y = static_cast<int>(i / 2) * paneHeight;
            g.drawImageAt(area.createComponentSnapshot(area.getLocalBounds()), x, y);
            g.setColour(juce::Colours::grey);
            g.drawRect(x, y, paneWidth, paneHeight);
            // The pane ends with this pass of the loop, so a dialog it still has open is closed
            // first.
            pane.cancelOpenDialog();
        }
        return image;
    }

    std::shared_ptr<CLine> drawTool(CLine_Manager& pane, const ToolPane& tool) {
        // Some tools may open a dialog when placed. This object dismisses it with result 0 and has
        // to live until placeByMouse returns, or the drawing would wait for an answer.
        WhileModal closeIt([](CQvCommonDialog& dialog) { dialog.exitModalState(0); });
        return placeByMouse(pane, tool.id, tool.points);
    }

    // Forty bars rising and falling in a wave between about 9.9 and 12.1.
    static TestChart waveChart() {
        TestChart chart(40);
        for (int i = 0; i < chart.count(); ++i) {
            auto& bar = chart.bars[static_cast<std::size_t>(i)];
            // One wave takes 2 * pi / 0.35, about 18 bars. It peaks near bars 4 and 22 and is
            // lowest near bar 13, which is why so many of the tools below are anchored on those
            // bars.
            const double mid = 11.0 + 0.9 * std::sin(i * 0.35);
            // Looks ahead to the next bar's place on the wave. Bar 0 has its middle at 11.00 and
            // rises, so it opens at 10.85, closes at 11.15 and reaches from 10.70 to 11.30.
            const bool rising = std::sin((i + 1) * 0.35) > std::sin(i * 0.35);
            bar.open = rising ? mid - 0.15 : mid + 0.15;
            bar.close = rising ? mid + 0.15 : mid - 0.15;
            bar.high = mid + 0.3;
            bar.low = mid - 0.3;
        }
        return chart;
    }

    // Shared by all the panes, so tools can be compared over the same candles.
    TestChart wideChart = waveChart();
    // Each pane's own security, so that no pane loads another's objects.
    int paneCount = 0;
};

TEST_F(ToolPicturesTest, MarksNotesLevelsAndRulersInBothSkins) {
    inEachSkin([&](int, const juce::String& skin) {
        const auto background = backgroundOf(skin);
        const auto writeNote = [&](CLine& line) {
            // The callback gets every tool of the picture; the cast gives null for those that are
            // not text notes, and they stay as they are.
            if (auto* note = dynamic_cast<TextDescription*>(&line)) {
                note->getLineData().backgroundColor = background.contrasting(0.15f);
                // The height of the first anchor tells the two notes apart: the one at 12.2 gets
                // the first text, the one at 9.8 the second, which has a line break and so shows a
                // note of two lines.
                note->layoutText(juce::String::fromUTF8(note->getLineData().KeyPoints[0]->Price > 11 ? "突破前高"
                                                                                                     : "回踩\n支撑 9.80"));
            }
        };
        // The skin's name is part of the file name, so the second skin does not overwrite the
        // first one's pictures.
        savePicture(picture({{35, {at(13, 9.75)}},
                             {36, {at(4, 12.25)}},
                             {34, {at(4, 12.2), at(11, 12.7)}},
                             {34, {at(13, 9.8), at(21, 10.1)}}},
                            background, writeNote),
                    "tool_" + skin + "_marks_notes");
        savePicture(picture({{18, {at(4, 11.9), at(13, 10.1)}},
                             {21, {at(13, 10.1), at(22, 11.9)}},
                             {19, {at(6, 4.9), at(30, 4.9)}},
                             {20, {at(4, 11.9), at(13, 10.1)}}},
                            background),
                    "tool_" + skin + "_levels");
        // The wave ruler, last in the list, is the one tool here with three points; placeByMouse
        // places as many as it is given.
        savePicture(picture({{23, {at(13, 10.1), at(22, 11.9)}},
                             {25, {at(13, 10.1), at(18, 11.0)}},
                             {26, {at(5, 11.8), at(25, 12.6)}},
                             {17, {at(13, 10.1), at(20, 11.5), at(24, 11.0)}}},
                            background),
                    "tool_" + skin + "_rulers");
    });
}

}  // namespace
