// A popup shown over its anchor's window: a child on top of the window where it fits whole, a
// desktop window of its own only while shown where it does not, and neither costing anything
// while hidden.
#include "look/widgets/popup_over_window.h"

#include <memory>

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "widget_test_support.h"

namespace {

// Checks where a popup ends up when it is shown, hidden, or re-placed after its surroundings
// change. The fixture holds a window, an anchor inside it and a parentless popup, and each test
// creates a placer that ties popup and anchor together. From then on, showing or hiding the popup
// itself makes the placer act, while place() is called after the window and anchor have been
// resized under a shown popup. Results are read from the popup's parent, its desktop state and its
// position.
constexpr int popupWidth = 150, popupHeight = 100;
// The popup's bottom two pixels above the anchor's top-left.
const juce::Point<int> offset{0, -2 - popupHeight};

class PopupOverWindowTest : public SkinnedTest {
protected:
    void SetUp() override {
        SkinnedTest::SetUp();
        popup.setSize(popupWidth, popupHeight);
        popup.setVisible(false);
        window.setBounds(100, 100, 400, 300);
        window.addAndMakeVisible(anchor);
        // With the offset of -102, an anchor at y = 250 puts the popup's top at 148, well inside
        // the 300-pixel window.
        anchor.setBounds(20, 250, 100, 20);
    }
    void TearDown() override {
        // The placer goes first, while the popup, the anchor and the window's desktop peer still
        // exist, because it takes the popup out of its parent as it is destroyed.
        placer.reset();
        window.removeFromDesktop();
        SkinnedTest::TearDown();
    }
    // A component starts invisible, so putting it on the desktop is not enough to show it.
    void putWindowOnDesktop() {
        window.addToDesktop(0);
        window.setVisible(true);
    }
    // Called while the popup is hidden, so the offset is in place before the first showing uses
    // it.
    void makePlacer() {
        placer = std::make_unique<PopupOverWindow>(popup, anchor, juce::ComponentPeer::windowIsTemporary);
        placer->setOffset(offset);
    }

    juce::Component window, anchor, popup;
    // Declared after the components it works on, so it is also destroyed before them.
    std::unique_ptr<PopupOverWindow> placer;
};

TEST_F(PopupOverWindowTest, InTheWindowWhereItFitsElseAWindowOfItsOwnWhileShown) {
    const struct {
        const char* what;
        bool windowOnDesktop;
        int windowHeight;
        bool inWindow;
    } cases[] = {
        {"room above the anchor", true, 300, true},
        {"just room: the popup's top on the window's", true, 152, true},
        {"the window a pixel too short for it", true, 151, false},
        {"the anchor in no window", false, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.setSize(400, c.windowHeight);
        // The anchor stays 50 pixels above the window's bottom, so the popup's top is at height -
        // 50 - 102. That gives 148 for 300, exactly 0 for 152, which still fits, and -1 for 151,
        // which does not.
        anchor.setTopLeftPosition(20, c.windowHeight - 50);
        if (c.windowOnDesktop)
            putWindowOnDesktop();
        makePlacer();
        EXPECT_FALSE(popup.isOnDesktop()) << "hidden, it is no window";
        EXPECT_EQ(popup.getParentComponent(), nullptr) << "nor put anywhere before it shows";

        popup.setVisible(true);
        const auto anchorTopLeft = anchor.getScreenPosition();
        EXPECT_EQ(popup.getScreenBounds(),
                  juce::Rectangle<int>(anchorTopLeft.x, anchorTopLeft.y - 2 - popupHeight, popupWidth, popupHeight))
            << "its bottom two pixels above the anchor, wherever it shows";
        if (c.inWindow) {
            EXPECT_EQ(popup.getParentComponent(), &window);
            EXPECT_FALSE(popup.isOnDesktop());
            // JUCE paints children in index order, so the last index is the front.
            EXPECT_EQ(window.getIndexOfChildComponent(&popup), window.getNumChildComponents() - 1) << "on top";
        } else {
            EXPECT_EQ(popup.getParentComponent(), nullptr);
            EXPECT_TRUE(popup.isOnDesktop());
        }

        popup.setVisible(false);
        EXPECT_FALSE(popup.isOnDesktop()) << "hidden again, it is no window";
        EXPECT_EQ(popup.getParentComponent(), c.inWindow ? &window : nullptr) << "a hidden child stays where it is";

        // Each row makes its own placer. Dropping it here and taking the window off the desktop
        // lets the next row start with a parentless popup.
        placer.reset();
        EXPECT_EQ(popup.getParentComponent(), nullptr) << "taken out of the window as the placer goes";
        window.removeFromDesktop();
    }
}

TEST_F(PopupOverWindowTest, AShownPopupFollowsTheWindowInAndOutAsItChangesSize) {
    putWindowOnDesktop();
    makePlacer();
    popup.setVisible(true);
    ASSERT_EQ(popup.getParentComponent(), &window);

    // The anchor at y = 100 would put the popup's top at 100 - 102 = -2, above the window's edge.
    window.setSize(400, 150);
    anchor.setTopLeftPosition(20, 100);
    placer->place();
    EXPECT_TRUE(popup.isOnDesktop()) << "the shrunk window has no room for it";
    EXPECT_EQ(popup.getParentComponent(), nullptr);
    EXPECT_EQ(popup.getScreenPosition(), anchor.getScreenPosition() + offset);

    window.setSize(400, 300);
    anchor.setTopLeftPosition(20, 250);
    placer->place();
    EXPECT_FALSE(popup.isOnDesktop()) << "back in the window once it fits again";
    EXPECT_EQ(popup.getParentComponent(), &window);
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(20, 148));
    EXPECT_TRUE(popup.isVisible());

    // Takes effect without a call to place(): 20 + 10 = 30 and 250 - 110 = 140.
    placer->setOffset({10, -popupHeight - 10});
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(30, 140)) << "a new offset moves the shown popup";
}

// A web page is a window of another program embedded in ours, which the window system draws over
// every component of ours where it stands: a popup there would be hidden under it.
TEST_F(PopupOverWindowTest, AWindowOfItsOwnWhereAnEmbeddedPageWouldHideIt) {
    // The embedded component sits inside the page, not directly in the window, so the placer has
    // to find it below the window's own children.
    juce::Component page;
    juce::XEmbedComponent embedded(false, false);
    window.addAndMakeVisible(page);
    page.addAndMakeVisible(embedded);
    putWindowOnDesktop();
    // The popup would stand at (20, 148)-(170, 248) in the window.
    const struct {
        const char* what;
        // Right and bottom edges are exclusive. The page at (169, 247) shares just the popup's
        // last pixel, and that is enough to force it out, while a page starting at x = 170 merely
        // touches it.
        juce::Rectangle<int> pageBounds;
        bool embeddedShown;
        bool inWindow;
    } cases[] = {
        {"the page over the whole popup", {0, 0, 400, 250}, true, false},
        {"the page over a pixel of it", {169, 247, 100, 3}, true, false},
        {"the page beside it", {170, 0, 230, 300}, true, true},
        {"the page hidden", {0, 0, 400, 250}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.setBounds(c.pageBounds);
        embedded.setBounds(page.getLocalBounds());
        // In the last row the page stays visible and covers the popup; hiding the embedded
        // component alone must be enough to let the popup into the window.
        embedded.setVisible(c.embeddedShown);
        makePlacer();
        popup.setVisible(true);
        EXPECT_EQ(popup.isOnDesktop(), !c.inWindow);
        EXPECT_EQ(popup.getParentComponent(), c.inWindow ? &window : nullptr);
        EXPECT_EQ(popup.getScreenPosition(), anchor.getScreenPosition() + offset);
        popup.setVisible(false);
        placer.reset();
    }
}

}  // namespace
