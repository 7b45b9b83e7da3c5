// The program's tooltips: shown for the component under a pointer that rests, gone when it moves
// on, and no timer left running once the tip is up or the pointer has left.
#include "look/widgets/resting_tooltip.h"

#include "look/desktop/plain_program.h"

#include "widget_test_support.h"

namespace {

// A window of 300 by 100 on the desktop holds two buttons, back with a tip and plain without one.
// The tests hand made-up mouse events straight to the tooltip's handlers and then run the message
// loop, so what they see depends on the tooltip's own timer and state.
class RestingTooltipTest : public SkinnedTest {
protected:
    void SetUp() override {
        SkinnedTest::SetUp();
        window.setSize(300, 100);
        back.setTooltip(juce::String::fromUTF8("返回上一页"));
        back.setBounds(10, 10, 30, 30);
        plain.setBounds(100, 10, 30, 30);
        window.addAndMakeVisible(back);
        window.addAndMakeVisible(plain);
        window.addToDesktop(0);
        window.setVisible(true);
        tooltip = std::make_unique<RestingPointerTooltip>(window, delayMs);
    }
    void TearDown() override {
        // The tooltip goes first, while the window it was given is still on the desktop and the
        // skin still stands.
        tooltip.reset();
        window.removeFromDesktop();
        SkinnedTest::TearDown();
    }

    // A pointer event over the component, at its centre.
    static juce::MouseEvent eventOver(juce::Component& component) {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        return juce::MouseEvent(source, centre, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                &component, &component, juce::Time::getCurrentTime(), centre,
                                juce::Time::getCurrentTime(), 0, false);
    }

    // Timer callbacks arrive through the message loop, so a plain sleep here would let no tip
    // appear.
    void rest(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

    static constexpr int delayMs = 100;
    juce::Component window;
    juce::TextButton back{"back"}, plain{"plain"};
    std::unique_ptr<RestingPointerTooltip> tooltip;
};

TEST_F(RestingTooltipTest, APointerRestingOnAComponentShowsItsTipUntilItMovesOn) {
    tooltip->mouseMove(eventOver(back));
    EXPECT_FALSE(tooltip->isShowingTip()) << "not before the pointer has rested";
    // The 10 s are only an upper bound for a slow machine; the wait ends as soon as the tip shows.
    ASSERT_TRUE(runMessagesUntil([this] { return tooltip->isShowingTip(); }, 10000))
        << "no tip 10 s after the pointer came to rest";
    EXPECT_EQ(tooltip->getTipText(), juce::String::fromUTF8("返回上一页"));
    EXPECT_FALSE(tooltip->isWaitingToShow()) << "nothing runs while the tip is up";

    tooltip->mouseMove(eventOver(plain));
    EXPECT_FALSE(tooltip->isShowingTip());
    // 300 ms is three times the delay, so a wait wrongly begun for plain would have shown its tip
    // by now.
    rest(delayMs * 3);
    EXPECT_FALSE(tooltip->isShowingTip()) << "a component without a tip shows none";
    EXPECT_FALSE(tooltip->isWaitingToShow());
}

TEST_F(RestingTooltipTest, LeavingOrPressingStopsTheWait) {
    // Both ways out run on the same tooltip, so the second round also checks that a stopped wait
    // can begin again.
    for (const bool press : {false, true}) {
        tooltip->mouseMove(eventOver(back));
        if (press)
            tooltip->mouseDown(eventOver(back));
        else
            tooltip->mouseExit(eventOver(back));
        EXPECT_FALSE(tooltip->isWaitingToShow());
        rest(delayMs * 3);
        EXPECT_FALSE(tooltip->isShowingTip()) << (press ? "pressed" : "left");
    }
}

}  // namespace
