// The window manager keeps being told a window's smallest size, also after JUCE has replaced the
// size hints on its own: when it sets the same bounds again (as it does when it makes a window's
// paint buffer again after a few idle seconds) and after a move.
#include "look/desktop/window_manager_hints.h"

#include "main_test_support.h"

namespace {

constexpr int smallestWidth = 320, smallestHeight = 240;
const char* const toldMinimum = "minimum size: 320 by 240";

// A top-level window that counts its paints and keeps its minimum told, as the main window does.
class KeptWindow : public juce::Component {
public:
    KeptWindow() {
        setOpaque(true);
        addToDesktop(juce::ComponentPeer::windowIsResizable);
        setBounds(30, 40, 500, 400);
        setVisible(true);
    }
    void paint(juce::Graphics& g) override {
        g.fillAll(juce::Colours::black);
        ++paints;
    }
    void moved() override { keeper.windowMovedOrResized(); }
    void resized() override { keeper.windowMovedOrResized(); }

    int paints = 0;
    MinimumSizeKeeper keeper{*this, smallestWidth, smallestHeight};
};

struct HintsCase {
    const char* name;
    std::function<void(KeptWindow&)> replaceHints;

    friend void PrintTo(const HintsCase& hintsCase, std::ostream* out) { *out << hintsCase.name; }
};

class KeptMinimumTest : public ScratchDirectoryTest, public ::testing::WithParamInterface<HintsCase> {};

TEST_P(KeptMinimumTest, ToldAgainAfterJuceReplacedIt) {
    KeptWindow window;
    ASSERT_TRUE(runUntil([&] { return window.paints > 0 && windowProperties(window).contains(toldMinimum); }))
        << windowProperties(window);

    const int paintsBefore = window.paints;
    GetParam().replaceHints(window);
    // The replacement has reached the X server once the window painted after it.
    EXPECT_TRUE(runUntil([&] { return window.paints > paintsBefore && windowProperties(window).contains(toldMinimum); }))
        << windowProperties(window);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, KeptMinimumTest,
    ::testing::Values(
        HintsCase{"SameBoundsAgain",
                  [](KeptWindow& window) {
                      setSameBoundsAsJuceDoes(window);
                      window.repaint();
                  }},
        HintsCase{"NewPaintBuffer",
                  [](KeptWindow& window) {
                      // JUCE lets the buffer go after three idle seconds; the next paint makes it again.
                      juce::MessageManager::getInstance()->runDispatchLoopUntil(3300);
                      window.repaint();
                  }},
        HintsCase{"Moved",
                  [](KeptWindow& window) {
                      window.setBounds(window.getBounds().translated(25, 15));
                      window.repaint();
                  }}));

// The keeper goes in the very round of the message loop in which JUCE's change of its window's
// hints reached the keeper's connection: the window is deleted by a posted message, as the main
// window is when the guest's 登录 ends its session. The loop calls, after that message, the
// keeper's callback it had taken for the round, which must reach nothing of the keeper gone.
TEST_F(ScratchDirectoryTest, AKeeperGoneInTheRoundItsEventsCameReadsNothing) {
    auto window = std::make_unique<KeptWindow>();
    ASSERT_TRUE(runUntil([&] { return window->paints > 0 && windowProperties(*window).contains(toldMinimum); }))
        << windowProperties(*window);
    setSameBoundsAsJuceDoes(*window);
    syncWithXServer();
    juce::MessageManager::callAsync([&window] { window.reset(); });
    ASSERT_TRUE(runUntil([&] { return window == nullptr; }));
    // The rest of that round, and the next.
    runMessages(300);
}

}  // namespace
