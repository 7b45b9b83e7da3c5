// The account menu and the skin menu of the main window's top bar under the user's own pointer and
// keys, on an X server without a window manager and, run again by app_top_bar_keys_openbox, with
// openbox managing it: a click opens the account menu and leaves the keys where they were; Tab and
// Shift+Tab from the page reach the account name and the skin button, which then wear the skin's
// focus mark, and give the keys back to the page past the strip's last stop; a key opens each one's
// menu, the menu's own keys choose an entry, and Escape hands the keys back to the button. And the
// focused buttons in both skins: <build>/screenshots/shell/{black,white}_{account_name,skin_button}_keys.png.
#include "main_test_support.h"

#include "account/users/user_mgr.h"
#include "frame/menu/main_menu_component.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/text/utf8.h"
#include "shell/main/main_window.h"
#include "test_support/outside_x_events.h"
#include "test_support/pointer_script.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"
#include "web/notice/message_post_dialog.h"

namespace {

constexpr int stepsWaitMs = 60000;
// More stops than the window holds: a walk that has not come to the button by then never does.
constexpr int mostTabs = 40;

// The build's folder beside the test program.
juce::File buildFolder(const char* name) {
    return juce::File("/proc/self/exe").getLinkedTarget().getParentDirectory().getSiblingFile(name);
}

class TopBarKeysLive : public LiveMainWindowTest {
protected:
    void SetUp() override {
        LiveMainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The guest, with the name the account service gives it.
        CUserMgr::getInstance()->setCurrentUserType(CUserMgr::guest);
        CUserMgr::getInstance()->guestRecord().nickName = utf8(u8"游客8302");
        // The program's own skin pictures, where a run folder has them, taken up by its skin manager
        // (which lays the strip out again with the guest's name).
        ASSERT_TRUE(buildFolder("res").createSymbolicLink(dir.getChildFile("res"), true));
        CLookAndFeelMgr::getInstance();
    }
    void TearDown() override {
        window.reset();
        CLookAndFeelMgr::deleteInstance();
        LiveMainWindowTest::TearDown();
    }

    MainMenuComponent& strip() const { return *window->getContent().getMainMenu(); }
    juce::Component& button(int code) const { return *strip().getFixedButton(code); }

    // Whether the program has handled every key sent so far.
    static bool keysHandled() { return programHandledTheServersEvents(); }
    // Whether the main window has the server's keys, the button the program's, and every key sent
    // so far has been handled.
    bool keysOn(juce::Component& target) const {
        return real_input::hasInputFocus(nativeWindowOf(*window)) && keysHandled() && target.hasKeyboardFocus(false);
    }

    // Presses the key (with shift when backwards) until the button has the keys; false when it never
    // comes to it.
    bool tabTo(juce::Component& target, bool backwards = false) {
        for (int i = 0; i < mostTabs && !target.hasKeyboardFocus(false); ++i) {
            if (backwards)
                real_input::pressKeyWith("Shift_L", "Tab");
            else
                real_input::pressKey("Tab");
            if (!runUntil(keysHandled))
                return false;
        }
        return target.hasKeyboardFocus(false);
    }

    // Whether the skin's ring stands round the button in a picture of the strip: its top edge is in
    // the ring's colour for more than half its width.
    bool wearsTheRing(juce::Component& marked) const {
        if (!marked.hasKeyboardFocus(false) || !marked.hasFocusOutline())
            return false;
        const auto picture = strip().createComponentSnapshot(strip().getLocalBounds());
        const auto ring = strip().findColour(colour_ids::focusMark);
        const auto edge = marked.getBounds()
                              .expanded(LookAndFeelBase::focusMarkGap)
                              .getIntersection(strip().getLocalBounds())
                              .reduced(1);
        int pixels = 0;
        for (int x = edge.getX(); x < edge.getRight(); ++x)
            pixels += picture.getPixelAt(x, edge.getY()) == ring;
        return pixels > edge.getWidth() / 2;
    }

    // The strip's right part, with the name and the skin button, as it shows now.
    void photograph(const juce::String& file) const {
        const auto folder = buildFolder("screenshots").getChildFile("shell");
        ASSERT_TRUE(folder.createDirectory().wasOk());
        const auto area = strip().getLocalBounds().withLeft(button(serviceCode).getX() - 20);
        const auto out = folder.getChildFile(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        EXPECT_TRUE(stream.openedOk() &&
                    juce::PNGImageFormat().writeImageToStream(strip().createComponentSnapshot(area), stream));
    }

    static bool menuShows() {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal->getName() == "menu" && modal->isShowing();
    }
};

TEST_F(TopBarKeysLive, TheAccountAndSkinMenusAreWorkedByKeys) {
    auto& name = button(userNameCode);
    auto& style = button(styleCode);
    const auto skinName = [] { return juce::String(CLookAndFeelMgr::getInstance()->getStyleName()); };
    ASSERT_TRUE(runUntil([&] { return mainWindowHasTheKeys(); })) << "the main window has not the keys";
    ASSERT_EQ(skinName(), "black");

    // A click on the name opens the account menu as before, and leaves the keys where they were.
    auto* keysBefore = juce::Component::getCurrentlyFocusedComponent();
    PointerScript clicked;
    clicked.then("a click on the name", [&] { clickReally(name); });
    clicked.then("the account menu shows", menuShows, [] { real_input::pressKey("Escape"); });
    clicked.waitFor("Escape closed it", [&] { return !menuShows() && keysHandled(); });
    ASSERT_TRUE(clicked.run(stepsWaitMs)) << "stuck at: " << clicked.stuckAt();
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), keysBefore) << "the click took the keys";

    // The pointer rests on the page, away from where the menus drop.
    const auto resting = window->getScreenPosition() + juce::Point<int>(100, 200);
    real_input::moveTo(resting.x, resting.y);
    ASSERT_TRUE(runUntil(keysHandled));

    // Shift+Tab from the page comes to the skin button, the strip's last stop; Tab past it gives the
    // keys back to the page.
    real_input::pressKeyWith("Shift_L", "Tab");
    ASSERT_TRUE(runUntil([&] { return keysOn(style); })) << "Shift+Tab from the page never reaches the skin button";
    real_input::pressKey("Tab");
    ASSERT_TRUE(runUntil([&] { return keysHandled() && juce::Component::getCurrentlyFocusedComponent() == keysBefore; }))
        << "Tab past the skin button leaves the keys in the strip";

    // Tab comes to the name, Tab again to the skin button, Shift+Tab back to the name.
    ASSERT_TRUE(tabTo(name)) << "Tab never reaches the account name";
    ASSERT_TRUE(tabTo(style)) << "Tab never reaches the skin button";
    real_input::pressKeyWith("Shift_L", "Tab");
    ASSERT_TRUE(runUntil([&] { return keysOn(name); })) << "Shift+Tab goes back from the skin button to the name";
    ASSERT_TRUE(runUntil([&] { return wearsTheRing(name); })) << "the name has the keys without the mark";
    photograph("black_account_name_keys.png");
    real_input::pressKey("Tab");

    const auto settingsDialog = [] { return dialogTitled(utf8(u8"系统设置")); };
    PointerScript script;
    script.then("the skin button has the keys", [&] { return keysOn(style) && wearsTheRing(style); },
                [&] {
                    photograph("black_skin_button_keys.png");
                    real_input::pressKey("Return");
                });
    // Return opens the skin menu: its second entry is the white skin.
    script.then("the skin menu shows", menuShows,
                [] {
                    real_input::pressKey("Down");
                    real_input::pressKey("Down");
                    real_input::pressKey("Return");
                });
    script.then("the white skin, the keys still on the skin button",
                [&] { return !menuShows() && skinName() == "white" && keysOn(style) && wearsTheRing(style); },
                [&] {
                    photograph("white_skin_button_keys.png");
                    real_input::pressKeyWith("Shift_L", "Tab");
                });
    script.then("the name has the keys in the white skin", [&] { return keysOn(name) && wearsTheRing(name); },
                [&] {
                    photograph("white_account_name_keys.png");
                    real_input::pressKey("Tab");
                });
    // Down on the skin button opens its menu, Down goes to the black skin.
    script.then("the skin button has the keys again", [&] { return keysOn(style); },
                [] { real_input::pressKey("Down"); });
    script.then("the skin menu shows by Down", menuShows,
                [] {
                    real_input::pressKey("Down");
                    real_input::pressKey("Return");
                });
    script.then("the black skin again", [&] { return !menuShows() && skinName() == "black" && keysOn(style); },
                [] { real_input::pressKeyWith("Shift_L", "Tab"); });
    // Space opens the account menu, Escape closes it and the keys stay on the name.
    script.then("the name has the keys again", [&] { return keysOn(name); }, [] { real_input::pressKey("space"); });
    script.then("the account menu shows", menuShows, [] { real_input::pressKey("Escape"); });
    script.then("Escape closed it, the keys on the name", [&] { return !menuShows() && keysOn(name); },
                [] { real_input::pressKey("Down"); });
    // Down opens it again; its second entry, 系统设置, is chosen by its keys.
    script.then("the account menu shows by Down", menuShows,
                [] {
                    real_input::pressKey("Down");
                    real_input::pressKey("Down");
                    real_input::pressKey("Return");
                });
    script.then("系统设置 opened", [&] { return settingsDialog() != nullptr && readyForKeys(*settingsDialog()); },
                [] { real_input::pressKey("Escape"); });
    script.waitFor("系统设置 closed, the keys back on the name",
                   [&] { return settingsDialog() == nullptr && keysOn(name); });
    EXPECT_TRUE(script.run(stepsWaitMs)) << "stuck at: " << script.stuckAt();
}

// Under openbox a notice arriving closed the open menu (the manager's frame around the notice moved
// as it slid in, which JUCE takes for the user moving a window of the program), and a menu opened by
// keys left the keys nowhere in the strip. A notice comes in while each menu is open: the menu
// stays, and its keys still choose its entry.
TEST_F(TopBarKeysLive, ANoticeArrivingLeavesAnOpenMenuAndItsKeysAlone) {
    auto& name = button(userNameCode);
    auto& style = button(styleCode);
    const auto settingsDialog = [] { return dialogTitled(utf8(u8"系统设置")); };
    ASSERT_TRUE(runUntil([&] { return mainWindowHasTheKeys(); })) << "the main window has not the keys";
    // The pointer rests on the page, away from where the menus drop and the notice comes.
    const auto resting = window->getScreenPosition() + juce::Point<int>(100, 200);
    real_input::moveTo(resting.x, resting.y);

    struct Case {
        const char* menu;
        std::function<void()> open;
        // What its second entry, chosen by the menu's keys, did; then what ends it.
        std::function<bool()> chosen;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the account menu opened by a click", [&] { clickReally(name); },
         [&] { return settingsDialog() != nullptr && readyForKeys(*settingsDialog()); },
         [] { real_input::pressKey("Escape"); }},
        {"the skin menu opened by keys",
         [&] {
             ASSERT_TRUE(tabTo(style)) << "Tab never reaches the skin button";
             real_input::pressKey("Return");
         },
         [&] {
             return !menuShows() && juce::String(CLookAndFeelMgr::getInstance()->getStyleName()) == "white" &&
                    keysOn(style);
         },
         [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        PointerScript script;
        script.then("the menu opens", [&] { c.open(); });
        script.then("the menu shows", menuShows, [&] { pushNotice(); });
        script.then("the notice's host started", noticeHostStarted, noticeDrawn);
        bool menuStayed = false;
        script.then("the notice in place", noticeInPlace,
                    [&] {
                        EXPECT_TRUE(real_input::hasInputFocus(nativeWindowOf(*window))) << "the notice took the keys";
                        menuStayed = menuShows();
                        if (!menuStayed)
                            return;
                        real_input::pressKey("Down");
                        real_input::pressKey("Down");
                        real_input::pressKey("Return");
                    });
        script.then("the menu's keys chose its entry", [&] { return !menuStayed || c.chosen(); },
                    [&] {
                        c.end();
                        MessagePostDialog::getInstance()->closeButtonPressed();
                    });
        script.waitFor("the notice gone", [] { return !MessagePostDialog::getInstance()->isOnDesktop(); });
        EXPECT_TRUE(script.run(stepsWaitMs)) << "stuck at: " << script.stuckAt();
        EXPECT_TRUE(menuStayed) << "the notice closed the menu";
        if (HasFailure())
            return;
    }
}

}  // namespace
