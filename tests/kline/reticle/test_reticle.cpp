// The crosshair: the position it stores and reports, the lines it draws in each style, and a
// move that repaints only the strips of the old and the new lines.
#include <algorithm>
#include <memory>

#include "look/skin/colour_ids.h"
#include "kline/reticle/reticle.h"
#include "support/parts_fixture.h"

namespace {

using namespace kline_test;

using ReticleTest = PartsTest;

struct RecordingListener : CQv_Reticle::Listener {
    void crosshairMoved(const juce::Point<float>& position, CQv_Reticle* source) override {
        told.push_back(position);
        // The chart reads the position back while it is told.
        readBack.push_back(source->getPosition());
    }
    std::vector<juce::Point<float>> told;
    std::vector<juce::Point<float>> readBack;
};

TEST_F(ReticleTest, StoresThePositionBeforeTellingItsListener) {
    CQv_Reticle crosshair;
    RecordingListener listener;
    crosshair.setListener(&listener);
    crosshair.setBounds(0, 0, 200, 100);
    EXPECT_FALSE(crosshair.hasPosition());

    crosshair.setPosition({10, 20});
    crosshair.setPosition({30, 40}, true);
    crosshair.storePosition({50, 60});
    EXPECT_EQ(listener.told, (std::vector<juce::Point<float>>{{10, 20}, {30, 40}}));
    EXPECT_EQ(listener.readBack, listener.told);
    EXPECT_EQ(crosshair.getPosition(), juce::Point<float>(50, 60));

    const juce::MouseEvent move(juce::Desktop::getInstance().getMainMouseSource(), {70.2f, 80.4f}, {}, 0, 0, 0, 0, 0,
                                &crosshair, &crosshair, juce::Time::getCurrentTime(), {70.2f, 80.4f},
                                juce::Time::getCurrentTime(), 0, false);
    crosshair.mouseMove(move);
    ASSERT_FALSE(listener.told.empty());
    EXPECT_EQ(listener.told.back(), juce::Point<float>(70, 80)) << "whole pixels";
    ASSERT_FALSE(listener.readBack.empty());
    EXPECT_EQ(listener.readBack.back(), juce::Point<float>(70, 80));
}

TEST_F(ReticleTest, DrawsTheLinesOfItsStyle) {
    struct Case {
        int style;
        bool vertical;
        bool horizontal;
    };
    for (const Case c : {Case{CQv_Reticle::verticalOnly, true, false}, Case{CQv_Reticle::bothLines, true, true},
                         Case{0, false, false}}) {
        CQv_Reticle crosshair(c.style);
        crosshair.setBounds(0, 0, 200, 100);
        crosshair.setPosition({50.7f, 30.2f});
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        {
            juce::Graphics g(image);
            crosshair.paintEntireComponent(g, true);
        }
        const juce::Colour line = juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::klineCrosshair);
        EXPECT_EQ(image.getPixelAt(50, 90) == line, c.vertical) << c.style;
        EXPECT_EQ(image.getPixelAt(150, 30) == line, c.horizontal) << c.style;
        EXPECT_NE(image.getPixelAt(51, 90), line) << "one pixel wide";
        EXPECT_NE(image.getPixelAt(150, 90), line);
    }
}

// A pane beneath the crosshair that notes, paint by paint, which of its probe points it was
// asked to repaint.
struct ReticlePane : juce::Component {
    void paint(juce::Graphics& g) override {
        g.fillAll(juce::Colours::darkgrey);
        std::vector<juce::Point<int>> hit;
        for (const auto& p : probes)
            if (g.clipRegionIntersects({p.x, p.y, 1, 1}))
                hit.push_back(p);
        repainted.push_back(hit);
    }
    std::vector<juce::Point<int>> probes;
    std::vector<std::vector<juce::Point<int>>> repainted;
};

struct Window : juce::Component {
    Window() {
        addAndMakeVisible(pane);
        addAndMakeVisible(crosshair);
        setBounds(100, 100, 400, 300);
        pane.setBounds(getLocalBounds());
        crosshair.setBounds(getLocalBounds());
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    ReticlePane pane;
    CQv_Reticle crosshair;
};

TEST_F(ReticleTest, AMoveRepaintsOnlyTheOldAndTheNewLines) {
    Window window;
    // Points off the lines at 100 and 250 across, 100 and 200 down; two on the new lines.
    for (int x = 20; x < 400; x += 37)
        for (int y = 20; y < 300; y += 31)
            window.pane.probes.push_back({x, y});
    const juce::Point<int> onNewLines[] = {{250, 13}, {13, 200}};
    for (const auto& p : onNewLines)
        window.pane.probes.push_back(p);
    window.crosshair.setPosition({100, 100});
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_TRUE(kline_test::runMessagesUntil([&] { return !window.pane.repainted.empty(); }, 10000))
        << "the window was never painted";

    // The X server may expose the new window whole once more after its first paint (late on a
    // loaded machine), and that repaint joins whatever move comes next: a move is judged by its own
    // paint, moving away and back until one comes that the expose did not join.
    const std::vector<juce::Point<int>> newLines(std::begin(onNewLines), std::end(onNewLines));
    std::vector<juce::Point<int>> reached;
    for (int attempt = 0; attempt < 5 && reached != newLines; ++attempt) {
        window.pane.repainted.clear();
        window.crosshair.setPosition({100, 100});
        ASSERT_TRUE(kline_test::runMessagesUntil([&] { return !window.pane.repainted.empty(); }, 10000))
            << "the move away was not repainted";
        window.pane.repainted.clear();
        window.crosshair.setPosition({250, 200});
        ASSERT_TRUE(kline_test::runMessagesUntil([&] { return !window.pane.repainted.empty(); }, 10000))
            << "the move was not repainted";
        reached = window.pane.repainted.front();
    }
    EXPECT_EQ(reached, newLines) << "a move repaints the pane beyond the lines";
    window.removeFromDesktop();
}

}  // namespace
