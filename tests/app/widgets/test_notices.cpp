// The notice bubble and the tip: where they show, over which window, and the text they carry.
#include <gtest/gtest.h>

#include "look/widgets/qv_bubble.h"
#include "look/widgets/tip_component.h"
#include "run_until.h"
#include "test_support/default_skin.h"
#include "widget_test_support.h"

namespace {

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
    run_until::runUntil([&] { return juce::Time::getMillisecondCounter() - start >= 1500; }, 3000);
    ASSERT_TRUE(bubble.isVisible());
    QvBubble::showOn(&target, "second");
    const auto second = juce::Time::getMillisecondCounter();
    run_until::runUntil([&] { return !bubble.isVisible(); }, 5000);
    const auto shownFor = juce::Time::getMillisecondCounter() - second;
    EXPECT_FALSE(bubble.isVisible());
    EXPECT_GE(shownFor, 1900u) << "the second text restarts the full two seconds";
    EXPECT_EQ(bubble.getText(), "second");
    EXPECT_FALSE(target.isAlwaysOnTop()) << "hidden: the target is as it was";
    EXPECT_EQ(bubble.getTarget(), nullptr);
    QvBubble::deleteInstance();
}

// The tip is a temporary window of its own above the others (no window's edge cuts it), with its
// corner under the anchor on the screen, sized to its text, and hidden once after its interval.
TEST(Notices, TheTipIsAWindowOfItsOwnUnderItsAnchor) {
    juce::Component window;
    juce::Component anchor;
    window.setBounds(200, 150, 600, 400);
    anchor.setBounds(40, 60, 120, 30);
    window.addAndMakeVisible(anchor);
    window.addToDesktop(0);

    TipComponent tip({});
    EXPECT_EQ(tip.getBounds(), juce::Rectangle<int>(0, 0, 600, 400)) << "until it is shown";
    tip.followAnchor();
    EXPECT_EQ(tip.getPosition(), juce::Point<int>()) << "a tip never shown stays where it is";

    tip.showTip(&anchor, "first", 60000);
    tip.showTip(&anchor, juce::String::fromUTF8("手机号/用户名不正确!"), 200);
    ASSERT_TRUE(tip.isOnDesktop());
    EXPECT_EQ(tip.getParentComponent(), nullptr);
    EXPECT_NE(tip.getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary, 0);
    EXPECT_TRUE(tip.isAlwaysOnTop());
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.getText(), juce::String::fromUTF8("手机号/用户名不正确!"));
    EXPECT_EQ(tip.getWidth(), juce::Font(18.0f).getStringWidth(tip.getText()) + 6) << "the width of the second text";
    EXPECT_EQ(tip.getHeight(), 25);
    EXPECT_EQ(tip.getScreenPosition(), juce::Point<int>(200 + 40 + 5, 150 + 60 + 30 - 8));

    anchor.setTopLeftPosition(10, 10);
    tip.followAnchor();
    EXPECT_EQ(tip.getScreenPosition(), juce::Point<int>(200 + 10 + 5, 150 + 10 + 30 - 8));

    // Hidden once, one interval after the second call (the first call's minute never comes).
    run_until::runUntil([&] { return !tip.isVisible(); }, 10000);
    EXPECT_FALSE(tip.isVisible()) << "waited 10 s for the tip to hide";
    EXPECT_TRUE(tip.isOnDesktop()) << "kept for the next tip";
    anchor.setTopLeftPosition(80, 80);
    tip.followAnchor();
    EXPECT_EQ(tip.getScreenPosition(), juce::Point<int>(200 + 10 + 5, 150 + 10 + 30 - 8)) << "a hidden tip does not move";

    tip.setText("other");
    EXPECT_EQ(tip.getText(), "other");
}

// A tip its owner holds as a child shows within that parent, under the anchor, and the parent shows
// through beside its arrow: the anchor stays drawn there (a tip window of its own painted that
// strip black without a compositing manager).
TEST(Notices, AChildTipShowsInItsParentWithTheAnchorsEdgeBesideItsArrow) {
    struct Editor : juce::Component {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
    };
    juce::Component panel;
    Editor anchor;
    panel.setBounds(200, 150, 360, 175);
    anchor.setBounds(40, 65, 280, 30);
    panel.addAndMakeVisible(anchor);
    panel.addToDesktop(0);
    TipComponent tip({});
    panel.addChildComponent(tip);

    tip.showTip(&anchor, juce::String::fromUTF8("存在同名板块！"), 60000);
    EXPECT_FALSE(tip.isOnDesktop());
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.getPosition(), juce::Point<int>(40 + 5, 65 + 30 - 8));
    const auto picture = panel.createComponentSnapshot(panel.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(tip.getX() + 2, tip.getY() + 2), juce::Colours::white) << "the anchor, left of the arrow";
    EXPECT_NE(picture.getPixelAt(tip.getRight() - 3, tip.getBottom() - 3), juce::Colours::white) << "the tip's body";
}

// The body in each skin's tip colour, the text in white.
TEST(Notices, TheTipIsFilledInTheSkinsTipColour) {
    struct Case {
        int style;
        juce::uint32 fill;
    };
    for (const Case c : {Case{0, 0xffff414au}, Case{1, 0xffff0000u}}) {
        SCOPED_TRACE(c.style);
        DefaultSkin skin(c.style);
        TipComponent tip(juce::String::fromUTF8("密码为空!"));
        tip.setSize(160, TipComponent::shownHeight);
        const auto image = render(tip);
        EXPECT_EQ(image.getPixelAt(155, 20).getARGB(), c.fill) << "the body";
        int white = 0;
        for (int y = 6; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                white += image.getPixelAt(x, y).getARGB() == 0xffffffffu ? 1 : 0;
        EXPECT_GT(white, 20) << "the text";
    }
}

// The outline: a body from y = 6 down, an arrow rising from it 10 pixels from the left whose base
// is two thirds of the width, at most 8 pixels.
TEST(Notices, TheTipsArrowRisesFromItsTopNearTheLeft) {
    struct Case {
        int width;
        float tipX;
    };
    for (const Case c : {Case{120, 14.0f}, Case{12, 14.0f}, Case{9, 13.0f}}) {
        TipComponent tip({});
        tip.setSize(c.width, 25);
        const auto bounds = tip.getOutline().getBounds();
        EXPECT_EQ(bounds.getY(), 0.0f) << c.width;
        EXPECT_EQ(bounds.getBottom(), 25.0f) << c.width;
        EXPECT_TRUE(tip.getOutline().contains(c.tipX, 0.5f)) << c.width << ": the arrow's tip";
        EXPECT_FALSE(tip.getOutline().contains(c.tipX - 3.5f, 1.0f)) << c.width << ": beside the arrow";
        EXPECT_TRUE(tip.getOutline().contains(static_cast<float>(c.width) - 1.0f, 7.0f)) << c.width << ": the body";
    }
}

}  // namespace
