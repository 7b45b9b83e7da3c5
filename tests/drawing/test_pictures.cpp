// Pictures of the drawing tools in both skins, for a person to look at:
// <build>/screenshots/drawing/tool_{black,white}_{toolbox_row,toolbox_columns,segment,settings,pen}.png
// and the tool families' pictures (the live runs write the same names without "tool_").
// The lines stand over candles of the test chart's bars.
#include "look/skin/colour_ids.h"
#include "drawing/brush.h"
#include "drawing/set_line.h"
#include "picture_support.h"
#include "run_until.h"
#include "step_chart.h"

using namespace drawing_test;

namespace {

// Adds one long painting routine to the picture fixture. The tests build a fresh parent area for
// every skin, while the chart and the manager are used again from one skin to the next.
class PicturesTest : public PictureTest {
protected:
    // Walks through one scene in a fixed order: toolbox, lines, settings, pen. The pictures share
    // one area, so the lines drawn for the segment picture are still there in the pen picture. A
    // failing ASSERT leaves only this function, so the caller goes on with the next skin.
    void paintPictures(const juce::String& skinName) {
        juce::Component area;
        area.setSize(700, 430);
        Candles candles(chart, backgroundOf(skinName));
        candles.setBounds(0, 0, 700, 430);
        // JUCE paints children in the order they were added, so the candles must go in before the
        // manager for the lines to stand over them.
        area.addAndMakeVisible(candles);
        manager->setBounds(0, 0, 700, 430);
        area.addAndMakeVisible(*manager);
        auto* tools = CDrawLineTools::getInstance();
        area.addAndMakeVisible(tools);
        tools->setBounds(10, 18, static_cast<int>(tools->getPanelWidth()), static_cast<int>(tools->getPanelHeight()));
        savePicture(area.createComponentSnapshot({0, 0, 640, 110}), "tool_" + skinName + "_toolbox_row");
        // triggerClick only posts the click. Its effect exists once deliverPosted has run the
        // queue, so the picture has to wait for that.
        tools->findItem(51)->getMainButton().triggerClick();
        ASSERT_TRUE(run_until::deliverPosted());
        savePicture(area.createComponentSnapshot({0, 0, 140, 430}), "tool_" + skinName + "_toolbox_columns");
        // The toolbox lies over the chart's upper left, so it is hidden while the lines are
        // pictured and shown again for the pen.
        tools->setVisible(false);

        // Points are pixels: centre turns a bar's slot into x, and yOf turns a price such as 10.5
        // into y.
        auto segment = draw(1, {TestChart::centre(1), TestChart::yOf(10.5)}, {TestChart::centre(18), TestChart::yOf(12.2)});
        segment->getLineData().Thick = 2;
        auto ray = draw(4, {TestChart::centre(2), TestChart::yOf(9.7)}, {TestChart::centre(10), TestChart::yOf(10.6)});
        ray->getLineData().LineMode = 2;
        // Both points are the same, so this tool gets a single position. Its x of 100 is a plain
        // pixel, not the centre of a bar.
        draw(7, {100, TestChart::yOf(11.0)}, {100, TestChart::yOf(11.0)})->getLineData().LineMode = 3;
        draw(3, {TestChart::centre(12), TestChart::yOf(10.0)}, {TestChart::centre(16), TestChart::yOf(10.9)});
        // back() is the line from the draw call just above. Taking its selection away and giving
        // it to the segment makes the picture show the segment as the selected one.
        manager->getLines().back()->setSelected(false);
        segment->setSelected(true);
        // Widths and modes were written straight into the records, so the manager is told to
        // update before the snapshot.
        manager->updateLines();
        savePicture(area.createComponentSnapshot(area.getLocalBounds()), "tool_" + skinName + "_segment");

        {
            // The dialog works on the manager's own lines, and the block ends its life before the
            // toolbox is used again.
            CSet_Line settings(manager->getLines());
            settings.selectInitialRow();
            savePicture(settings.createComponentSnapshot(settings.getLocalBounds()), "tool_" + skinName + "_settings");
        }

        tools->setVisible(true);
        tools->findItem(70)->getMainButton().triggerClick();
        ASSERT_TRUE(run_until::deliverPosted());
        // The freehand layer is asked for only after the click on item 70 has been delivered. The
        // ASSERT guards the calls through the pointer below.
        auto* pen = tools->getFreehand();
        ASSERT_NE(pen, nullptr);
        tools->getFreehandPanel()->getWidthButtons()[1]->triggerClick();
        ASSERT_TRUE(run_until::deliverPosted());
        pen->mouseDown(mouseAt(*pen, {200, 300}));
        // Drags along a sine wave in 21 steps: y is 300 at x = 200, about 240 at x = 250 and about
        // 360 at x = 340. The first drag repeats the mouse-down point.
        for (int x = 200; x <= 400; x += 10)
            pen->mouseDrag(mouseAt(*pen, {static_cast<float>(x), 300 - 60 * std::sin((x - 200) / 30.0f)}));
        pen->mouseUp(mouseAt(*pen, {400, 300}));
        savePicture(area.createComponentSnapshot(area.getLocalBounds()), "tool_" + skinName + "_pen");
        // The manager and the toolbox outlive this local area, so they are detached before the
        // next skin puts them into its own.
        area.removeAllChildren();
    }
};

TEST_F(PicturesTest, BlackAndWhite) {
    inEachSkin([this](int, const juce::String& skinName) { paintPictures(skinName); });
}

// A line keeps the colour the user chose in its file, but one that is the skin's background
// (white chosen in the black skin, then shown in the white one) is drawn in the colour that
// stands out from it: tool_{black,white}_background_colours.png, the white line above the
// black one.
TEST_F(PicturesTest, AColourThatIsTheBackgroundIsDrawnInTheContrastingOne) {
    // One row per chosen colour. White and black each come out white in the black skin and black
    // in the white one, while red and grey match neither background and stay as chosen in both.
    const struct {
        juce::uint32 chosen;
        int y;
        juce::uint32 drawnInBlack;
        juce::uint32 drawnInWhite;
    } cases[] = {
        {0xffffffff, 20, 0xffffffff, 0xff000000},
        {0xff000000, 40, 0xffffffff, 0xff000000},
        {0xffff0000, 60, 0xffff0000, 0xffff0000},
        {0xff808080, 80, 0xff808080, 0xff808080},
    };
    inEachSkin([&](int style, const juce::String& skinName) {
        juce::Component area;
        area.setSize(400, 100);
        Candles background(chart, backgroundOf(skinName));
        background.setBounds(area.getLocalBounds());
        area.addAndMakeVisible(background);
        manager->setBounds(area.getLocalBounds());
        area.addAndMakeVisible(*manager);
        for (const auto& c : cases) {
            auto line = draw(1, {20.0f, static_cast<float>(c.y)}, {380.0f, static_cast<float>(c.y)});
            line->getLineData().Color = juce::Colour(c.chosen);
            line->getLineData().Thick = 3;
            // Deselected so that the probed pixels show the line's plain painting.
            line->setSelected(false);
        }
        manager->updateLines();
        // The scale of 1 keeps image pixels equal to component coordinates, which getPixelAt below
        // relies on.
        const auto picture = area.createComponentSnapshot(area.getLocalBounds(), true, 1.0f);
        savePicture(picture, "tool_" + skinName + "_background_colours");
        // The lines drawn under the skin before stay in the security's file: these are the last.
        const auto& lines = manager->getLines();
        // Without this guard the unsigned subtraction below would wrap round when there are too
        // few lines. With 8 lines and 4 cases, first is 4.
        ASSERT_GE(lines.size(), std::size(cases));
        const size_t first = lines.size() - std::size(cases);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(skinName + " " + juce::String::toHexString(static_cast<int>(c.chosen)));
            // Style 0 is the black skin; the other style takes the white skin's column.
            const auto drawn = juce::Colour(style == 0 ? c.drawnInBlack : c.drawnInWhite);
            EXPECT_EQ(lines[first + i]->drawnColour(), drawn);
            // x = 200 is the middle of a line running from 20 to 380. Alpha is set to full so that
            // only the colour channels are compared.
            EXPECT_EQ(picture.getPixelAt(200, c.y).withAlpha(1.0f), drawn) << "as painted";
            EXPECT_EQ(lines[first + i]->getLineData().Color, juce::Colour(c.chosen)) << "the record keeps the choice";
        }
        area.removeAllChildren();
    });
}

// The period and time tools: tool_{black,white}_{periods,fib_time}.png, one strip of 700 x 200 a
// tool over rising and falling candles, the pane going on past the last bar.

struct Stroke {
    // The tool's number, as handed to onToolPicked.
    int id;
    // Pixels within the tool's own strip, one to three of them depending on the tool.
    std::vector<juce::Point<float>> points;
};

// Mixes units on purpose: x comes from a bar's slot, but y is a pixel in the strip and not a
// price.
juce::Point<float> onBar(int slot, float y) { return {TestChart::centre(slot), y}; }

// Bars waving between 11.3 and 12.9, so that a strip 200 high shows them whole.
std::vector<TestBar> wavingBars(int count) {
    std::vector<TestBar> bars;
    for (int i = 0; i < count; ++i) {
        // change stays within 0.25 and the wicks reach 0.3, so a body never leaves its wick. Bar 0
        // runs from 11.85 to 12.35 and rises; by bar 6 the cosine is negative and the bar falls.
        const double mid = 12.1 + 0.5 * std::sin(i / 4.0), change = 0.25 * std::cos(i / 2.0);
        bars.push_back({TestChart::firstTime + TestChart::day * i, mid - change, mid + 0.3, mid - 0.3, mid + change});
    }
    return bars;
}

TEST_F(PicturesTest, PeriodAndTimeTools) {
    // The family name ends up in the file name and, reworked, in the security's name. The number
    // of strokes sets the picture's height: four strips make 800, five make 1000.
    const std::vector<std::pair<juce::String, std::vector<Stroke>>> families = {
        {"periods",
         {{37, {onBar(2, 40), onBar(8, 60)}},
          {38, {onBar(1, 40), onBar(3, 60)}},
          {44, {onBar(30, 50), onBar(36, 80)}},
          {41, {onBar(4, 100)}}}},
        {"fib_time",
         {{39, {onBar(2, 40), onBar(5, 60), onBar(7, 80)}},
          {43, {onBar(2, 60), onBar(12, 90), onBar(30, 120)}},
          {40, {onBar(3, 170), onBar(23, 60)}},
          {42, {onBar(10, 100), onBar(22, 140)}},
          {45, {onBar(30, 150), onBar(38, 40)}}}},
    };
    inEachSkin([&](int style, const juce::String& skinName) {
        // The bars are replaced before any candles or manager of this test are connected to the
        // chart.
        chart.bars = wavingBars(45);
        // Indexed by style, then by strip modulo 3, so the fourth strip takes the first colour
        // again.
        const juce::Colour colours[2][3] = {{juce::Colour(0xffffe400), juce::Colour(0xff00ffff), juce::Colour(0xffff00ff)},
                                            {juce::Colour(0xff0079d5), juce::Colour(0xff800080), juce::Colour(0xffaa500f)}};
        for (const auto& [family, strokes] : families) {
            juce::Image picture(juce::Image::ARGB, 700, 200 * static_cast<int>(strokes.size()), true);
            juce::Graphics g(picture);
            for (std::size_t i = 0; i < strokes.size(); ++i) {
                juce::Component area;
                area.setSize(700, 200);
                Candles candles(chart, backgroundOf(skinName));
                candles.setBounds(area.getLocalBounds());
                area.addAndMakeVisible(candles);
                // Each strip has its own manager, so a tool is pictured without the lines of the
                // others.
                CLine_Manager strip;
                strip.setBounds(area.getLocalBounds());
                chart.connect(strip);
                strip.setPeriodAndRight(5, 0);
                // Lines are kept per security, so each strip gets its own name: "fib_time" with
                // strip 2 becomes "FIBTIME2".
                strip.setSecurity(family.toUpperCase().removeCharacters("_") + juce::String(static_cast<int>(i)));
                area.addAndMakeVisible(strip);
                strip.onToolPicked(strokes[i].id);
                // Picking the tool has to come first: the line it adds is the newest, hence
                // back(), and place then gives it its points.
                auto line = strip.getLines().back();
                line->getLineData().Color = colours[style][i % 3];
                place(*line, strokes[i].points, &strip);
                // The first strip shows a selected object's handles.
                line->setSelected(i == 0);
                strip.updateLines();
                // Strip i is copied to y = 200 * i, and the grey rule marks its top edge.
                g.drawImageAt(area.createComponentSnapshot(area.getLocalBounds()), 0, 200 * static_cast<int>(i));
                g.setColour(juce::Colours::grey);
                g.drawHorizontalLine(200 * static_cast<int>(i), 0.0f, 700.0f);
            }
            savePicture(picture, "tool_" + skinName + "_" + family);
        }
    });
}

}  // namespace
