// The menu strip's buttons under the keys, fed through the window's peer as the X11 layer feeds
// them: the stops of Tab and Shift+Tab in the strip's order and back to the page past either end,
// which key presses which button, and a click that leaves the keys where they were.
#include <vector>

#include "frame/menu/main_menu_component.h"
#include "look/text/utf8.h"
#include "run_until.h"
#include "test_support/component_messages.h"
#include "test_support/pictures.h"
#include "test_support/pointer_script.h"
#include "test_support/shell_test.h"

namespace {

using namespace shell_test;
using run_until::runUntil;

// Keeps the button codes in the order the strip reports them, so a test can compare the whole
// sequence: a missing, extra or repeated report fails it. The other callbacks are inert, and the
// back queue always counts as empty.
class CodesHeard : public MainMenuComponent::Listener {
public:
    void menuItemChosen(const MenuPropery::Item&) override {}
    bool isBackQueueEmpty() override { return true; }
    void menuButtonClicked(int code) override { codes.push_back(code); }

    std::vector<int> codes;
};

// Puts the strip and a plain page side by side as children of one desktop window. Each test starts
// with the keys in the page, which is what makes "back to the page" checkable.
class StripKeysTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Every fixed button's pictures, so that each has its place in the strip.
        writeSkinPictures({8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 24}, 24, 24);
        writeSolidPng(dir.getChildFile("res/head_portraits/default.png"), juce::Colours::grey, 24, 24);
        account.record.nickName = utf8(u8"游客8302");
        strip = std::make_unique<MainMenuComponent>(account);
        strip->setListener(&heard);
        window.setBounds(20, 20, 1280, 400);
        strip->setBounds(0, 0, 1280, MainMenuComponent::preferredHeight);
        // A plain component refuses the keyboard focus by default, so without this the grab below
        // could not give the page the keys.
        page.setWantsKeyboardFocus(true);
        page.setBounds(0, 40, 1280, 300);
        window.addAndMakeVisible(*strip);
        window.addAndMakeVisible(page);
        // Creates the peer that the tests feed keys and clicks through; before this, getPeer()
        // returns null.
        window.addToDesktop(0);
        window.setVisible(true);
        page.grabKeyboardFocus();
        // The window system may grant the focus only later, so setup waits for it instead of
        // checking once.
        ASSERT_TRUE(runUntil([&] { return page.hasKeyboardFocus(false); }));
    }
    void TearDown() override {
        // The window doesn't own its children, so the strip is detached before it is destroyed,
        // and both happen before the base fixture is taken down.
        window.removeAllChildren();
        strip.reset();
        ShellTest::TearDown();
    }

    void press(const juce::KeyPress& key) {
        window.getPeer()->handleKeyPress(key);
        // Runs what the key posted before returning, so callers can check focus and codes at once.
        deliverPostedMessages();
    }
    // The code of the fixed button with the keys; 0 for the page, -1 elsewhere.
    int keysAt() const {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == &page)
            return 0;
        for (int code : {logoCode, backCode, serviceCode, noticeCode, photoCode, userNameCode, styleCode, minimiseCode,
                         maximiseCode, closeCode})
            if (strip->getFixedButton(code) == focused)
                return code;
        return -1;
    }

    // The strip is built on the account and given the listener, so both are declared before it and
    // outlive it.
    TestAccount account;
    CodesHeard heard;
    std::unique_ptr<MainMenuComponent> strip;
    juce::Component window, page;
};

TEST_F(StripKeysTest, TabWalksTheButtonsThatOpenSomethingThenBackToThePage) {
    const juce::KeyPress tab(juce::KeyPress::tabKey), shiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    // False enters the strip at its first stop, the logo; true, further down, enters at the last,
    // the skin button.
    strip->takeKeys(false);
    for (int code : {logoCode, serviceCode, noticeCode, userNameCode, styleCode}) {
        EXPECT_EQ(keysAt(), code);
        EXPECT_TRUE(strip->getFixedButton(code)->hasFocusOutline()) << code;
        // Each check is followed by a press, so the fifth Tab is the one that leaves the strip.
        press(tab);
    }
    EXPECT_EQ(keysAt(), 0) << "past the skin button the keys go back to the page";

    strip->takeKeys(true);
    for (int code : {styleCode, userNameCode, noticeCode, serviceCode, logoCode}) {
        EXPECT_EQ(keysAt(), code);
        press(shiftTab);
    }
    EXPECT_EQ(keysAt(), 0) << "before the logo the keys go back to the page";
    EXPECT_TRUE(heard.codes.empty()) << "walking pressed a button";
}

TEST_F(StripKeysTest, SpaceAndReturnPressTheButtonDownOpensOnlyAMenu) {
    // Down is expected to press only the user name and skin buttons, and a held Ctrl or Alt to
    // stop a key that would otherwise press.
    const struct {
        int button;
        int key;
        int modifiers;
        int reported;  // 0: nothing
    } cases[] = {
        {logoCode, juce::KeyPress::returnKey, 0, logoCode},
        {serviceCode, juce::KeyPress::spaceKey, 0, serviceCode},
        {noticeCode, juce::KeyPress::returnKey, 0, noticeCode},
        {userNameCode, juce::KeyPress::spaceKey, 0, userNameCode},
        {userNameCode, juce::KeyPress::downKey, 0, userNameCode},
        {styleCode, juce::KeyPress::returnKey, 0, styleCode},
        {styleCode, juce::KeyPress::downKey, 0, styleCode},
        {logoCode, juce::KeyPress::downKey, 0, 0},
        {noticeCode, juce::KeyPress::downKey, 0, 0},
        {userNameCode, juce::KeyPress::spaceKey, juce::ModifierKeys::ctrlModifier, 0},
        {styleCode, juce::KeyPress::downKey, juce::ModifierKeys::altModifier, 0},
    };
    for (const auto& c : cases) {
        const juce::KeyPress key(c.key, juce::ModifierKeys(c.modifiers), 0);
        SCOPED_TRACE(juce::String(c.button) + " " + key.getTextDescription());
        heard.codes.clear();
        // Placed afresh for each case, so a case doesn't depend on where the previous key left the
        // focus.
        strip->getFixedButton(c.button)->grabKeyboardFocus();
        ASSERT_EQ(keysAt(), c.button);
        press(key);
        EXPECT_EQ(heard.codes, c.reported == 0 ? std::vector<int>{} : std::vector<int>{c.reported});
    }
}

// A click presses the button as before and leaves the keys where they were: no focus mark shows.
TEST_F(StripKeysTest, AClickLeavesTheKeysWhereTheyWere) {
    // Covers the buttons Tab passes over too: back, photo, minimise, maximise and close.
    for (int code : {logoCode, backCode, serviceCode, noticeCode, photoCode, userNameCode, styleCode, minimiseCode,
                     maximiseCode, closeCode}) {
        SCOPED_TRACE(code);
        heard.codes.clear();
        const auto at = strip->getFixedButton(code)->getScreenBounds().getCentre();
        PointerScript::press(*window.getPeer(), at);
        PointerScript::release(*window.getPeer(), at);
        deliverPostedMessages();
        EXPECT_EQ(heard.codes, std::vector<int>{code});
        // Nothing gives the page the keys again between clicks, so a button that took them would
        // fail here.
        EXPECT_EQ(keysAt(), 0);
    }
}

}  // namespace
