// The notice bubble and the tip: where they show, over which window, and the text they carry.
#include <gtest/gtest.h>

#include "app/widgets/qv_bubble.h"
#include "app/widgets/tip_component.h"
#include "widget_test_support.h"

namespace {

TEST(Notices, TheBubbleShowsCentredOnItsComponentInsideItsWindow) {
    juce::Component window;
    juce::Component inner;
    window.setBounds(0, 0, 600, 400);
    inner.setBounds(100, 50, 200, 100);
    window.addAndMakeVisible(inner);

    QvBubble::showOn(&inner, juce::String::fromUTF8("已添加自选股"));
    auto& bubble = QvBubble::get();
    EXPECT_EQ(bubble.getParentComponent(), &window);
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.getBounds().getCentre(), juce::Point<int>(200, 100));
    EXPECT_EQ(bubble.getText(), juce::String::fromUTF8("已添加自选股"));
    QvBubble::showOn(nullptr, "x");
    EXPECT_EQ(bubble.getText(), juce::String::fromUTF8("已添加自选股")) << "no component, nothing shown";
    window.removeChildComponent(&bubble);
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
