// The notice bubble and the tip: where they show, over which window, and the text they carry.
#include <gtest/gtest.h>

#include "app/widgets/qv_bubble.h"
#include "app/widgets/tip_component.h"
#include "widget_test_support.h"

namespace {

// Runs the message loop until done() holds or the time is up.
template <class Done>
void runDispatchLoopUntil(Done done, int timeoutMs) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

TEST(Notices, TheBubbleShowsCentredOnItsTargetAndGivesBackItsAlwaysOnTop) {
    juce::Component window;
    juce::Component first;
    juce::Component second;
    window.setBounds(0, 0, 600, 400);
    first.setBounds(100, 50, 200, 100);
    second.setBounds(10, 10, 100, 60);
    window.addAndMakeVisible(first);
    window.addAndMakeVisible(second);
    second.setAlwaysOnTop(true);

    QvBubble::showOn(&first, juce::String::fromUTF8("已添加自选股"));
    auto& bubble = QvBubble::get();
    EXPECT_EQ(bubble.getParentComponent(), &first);
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.getBounds(), juce::Rectangle<int>(-10, 10, 220, 80)) << "220 x 80 about the centre, clipped";
    EXPECT_TRUE(first.isAlwaysOnTop()) << "kept in front while shown";
    EXPECT_EQ(bubble.getText(), juce::String::fromUTF8("已添加自选股"));
    QvBubble::showOn(nullptr, "x");
    EXPECT_EQ(bubble.getText(), juce::String::fromUTF8("已添加自选股")) << "no component, nothing shown";

    QvBubble::showOn(&second, "moved");
    EXPECT_FALSE(first.isAlwaysOnTop()) << "the first target is given back its own setting";
    EXPECT_EQ(bubble.getParentComponent(), &second);
    QvBubble::get().showText("again");
    QvBubble::deleteInstance();
    EXPECT_TRUE(second.isAlwaysOnTop()) << "a target that was on top stays on top";
    EXPECT_EQ(second.getNumChildComponents(), 0);
}

TEST(Notices, TheBubbleHidesTwoSecondsAfterTheLastTextAndLeavesNoMark) {
    juce::Component target;
    target.setBounds(0, 0, 300, 200);
    QvBubble::showOn(&target, "first");
    auto& bubble = QvBubble::get();
    const auto start = juce::Time::getMillisecondCounter();
    runDispatchLoopUntil([&] { return juce::Time::getMillisecondCounter() - start >= 1500; }, 3000);
    ASSERT_TRUE(bubble.isVisible());
    QvBubble::showOn(&target, "second");
    const auto second = juce::Time::getMillisecondCounter();
    runDispatchLoopUntil([&] { return !bubble.isVisible(); }, 5000);
    const auto shownFor = juce::Time::getMillisecondCounter() - second;
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_GE(shownFor, 1900u) << "the second text restarts the full two seconds";
    EXPECT_EQ(bubble.getText(), "second");
    EXPECT_FALSE(target.isAlwaysOnTop()) << "hidden: the target is as it was";
    EXPECT_EQ(bubble.getTarget(), nullptr);
    QvBubble::deleteInstance();
}

TEST(Notices, TheTipSitsUnderItsAnchorAndFollowsIt) {
    juce::Component window;
    juce::Component anchor;
    window.setBounds(0, 0, 600, 400);
    anchor.setBounds(40, 60, 120, 30);
    window.addAndMakeVisible(anchor);

    TipComponent tip({});
    tip.showTip(&anchor, "name taken", 1500);
    EXPECT_EQ(tip.getParentComponent(), &window);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.getPosition(), juce::Point<int>(45, 82));
    anchor.setTopLeftPosition(10, 10);
    tip.followAnchor();
    EXPECT_EQ(tip.getPosition(), juce::Point<int>(15, 32));
    EXPECT_EQ(tip.getText(), "name taken");
}

}  // namespace
