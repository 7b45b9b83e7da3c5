// The landing pop-up over the main window under the user's own pointer and keys, on an X server
// without a window manager and, run again by app_landing_popup_openbox, with openbox managing it:
// the pop-up stays above the main window (also when it opened while the damaged-files notice was
// up), the first click on either window lands, it comes up without the keys of a code being typed,
// and closing the pop-up gives the keys back to the main window.
#include "main_test_support.h"

#include "run_until.h"

#include "frame/menu/main_menu_component.h"
#include "look/desktop/window_placement.h"
#include "look/settings/damaged_files.h"
#include "look/skin/menu_property.h"
#include "look/text/utf8.h"
#include "look/widgets/toggle_button.h"
#include "shell/main/main_window.h"
#include "shell/main/startup_notices.h"
#include "test_support/manager_requests.h"
#include "test_support/pointer_script.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"
#include "web/landing/sell_page.h"

namespace {

constexpr int kWait = 60000;
const char* const landingReply = R"({"code":10000,"data":[{"id":"1","picurl":"http://h/1.jpg","tourl":""}]})";

platform::HttpGetResult landingPicture(const std::string&, platform::HttpCancel&) {
    juce::Image image(juce::Image::RGB, CSellComponent::width, CSellComponent::pictureHeight, true);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(image, out);
    platform::HttpGetResult result;
    result.ok = true;
    result.status = 200;
    result.body.assign(static_cast<const char*>(out.getData()), out.getDataSize());
    result.contentLength = result.body.size();
    return result;
}

struct Marketing : CSellPage::Marketing {
    void requestLandingPage(const std::string&, std::weak_ptr<Halvor_recv_callback> replyTo) override {
        receiver = std::move(replyTo);
    }
    void postPreference(const std::vector<std::string>&) override {}
    std::weak_ptr<Halvor_recv_callback> receiver;
};

struct NoLinks : LandingPageListener {
    void openLink(const juce::String&) override {}
};

class LandingPopUpLive : public LiveMainWindowTest {
protected:
    void SetUp() override {
        // A menu strip whose panel Alt alone opens; its second entry opens the intraday page.
        MenuPropery::getInstance()->loadMenu(juce::JSON::parse(utf8(R"([
            {"menu_id": 7, "menu_name": "行情", "pic_name": "quotation", "child": [
                {"menu_id": 1, "menu_name": "上证A股", "page_name": "rank.json"},
                {"menu_id": 2, "menu_name": "分时走势图", "page_name": "min.json"}]}])")));
        LiveMainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(run_until::runUntil(
            [&] { return settled(*window) && real_input::hasInputFocus(nativeWindowOf(*window)); }, kWait))
            << "the main window did not get the keys";
    }
    void TearDown() override {
        page.reset();
        LiveMainWindowTest::TearDown();
    }

    // A landing page of the main window whose marketing reply comes now: the pop-up shows as soon
    // as its picture is in.
    void openPopUp() {
        auto marketing = std::make_shared<Marketing>();
        page = std::make_shared<CSellPage>(marketing, landingPicture, 0);
        page->setListener(&noLinks);
        page->setOwner(window.get());
        page->requestLandingPage();
        if (auto receiver = marketing->receiver.lock())
            receiver->recv(landingReply);
    }
    CModelessDialog* popUp() const {
        auto* shown = page != nullptr ? page->getWindow() : nullptr;
        return shown != nullptr && shown->isShowing() ? shown : nullptr;
    }
    bool popUpAboveTheMainWindow() const {
        return popUp() != nullptr && settled(*popUp()) &&
               real_input::stackedAbove(nativeWindowOf(*popUp()), nativeWindowOf(*window));
    }
    juce::Button& accountButton() const { return *window->getContent().getMainMenu()->getFixedButton(photoCode); }
    // A menu of the main window that holds the modal state.
    bool menuOpen() const {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal->isShowing() && dynamic_cast<CQvCommonDialog*>(modal) == nullptr;
    }

    NoLinks noLinks;
    std::shared_ptr<CSellPage> page;
};

// Under openbox a click on the main window raised it over the pop-up and was lost (the account
// menu opened on the second click only), and a pop-up that opened while the damaged-files notice
// was up stayed hidden under the main window once the notice was answered. Such a pop-up also
// asked the window manager, as it showed, to make it the active window: on a busy machine the
// manager got to that after the notice had come forward again, raised the pop-up over it, and the
// user's click on the notice's button landed on the pop-up.
TEST_F(LandingPopUpLive, StaysAboveTheMainWindowAndTheFirstClickOnEitherLands) {
    const struct {
        const char* name;
        bool underNotice;
    } cases[] = {{"opened over the main window", false}, {"opened while 文件已损坏 is up", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        juce::Button* checkBox = nullptr;
        ManagerRequests activations;
        PointerScript script;
        if (c.underNotice) {
            damaged_files::record({dir.getChildFile("set.xml"), dir.getChildFile("set.xml.damaged"), "test"});
            juce::MessageManager::callAsync(startup_notices::tellDamagedFiles);
            const auto notice = [] { return dialogTitled(utf8(u8"文件已损坏")); };
            script.then("the notice shows with the keys",
                        [&] { return notice() != nullptr && readyForKeys(*notice()); }, [&] { openPopUp(); });
            script.then("the pop-up shows below the notice",
                        [&] {
                            return popUp() != nullptr && settled(*popUp()) && notice() != nullptr &&
                                   real_input::stackedAbove(nativeWindowOf(*notice()), nativeWindowOf(*popUp()));
                        },
                        [&] {
                            EXPECT_FALSE(activations.askedToActivate(nativeWindowOf(*popUp())))
                                << "the pop-up asked the window manager to bring it over the notice";
                            clickReally(*buttonTitled(*notice(), utf8(u8"确 定")));
                        });
            script.waitFor("the notice closed", [&] { return notice() == nullptr; });
        } else {
            script.then("the pop-up opens", [&] { openPopUp(); });
        }
        script.then("the pop-up shows above the main window", [&] { return popUpAboveTheMainWindow(); },
                    [&] {
                        EXPECT_EQ(real_input::ownerOf(nativeWindowOf(*popUp())), nativeWindowOf(*window));
                        ASSERT_TRUE(accountButton().isShowing());
                        clickReally(accountButton());
                    });
        script.then("the first click opened the account menu, the pop-up still above",
                    [&] { return menuOpen() && popUpAboveTheMainWindow(); },
                    [&] { juce::PopupMenu::dismissAllActiveMenus(); });
        script.then("the menu closed", [&] { return !menuOpen() && popUpAboveTheMainWindow(); },
                    [&] {
                        checkBox = page->getCarousel()->getCheckBox();
                        clickReally(*checkBox);
                    });
        script.waitFor("the first click on the pop-up ticked 不再提示", [&] { return checkBox->getToggleState(); });
        EXPECT_TRUE(script.run(kWait)) << "stuck at: " << script.stuckAt();
        page.reset();
    }
}

// What the main window's content hears typed (the keyboard search takes a code's digits there),
// passing every key on to the program.
struct TypedInMainWindow : juce::KeyListener {
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override {
        if (const auto character = key.getTextCharacter(); character > ' ')
            text += juce::String::charToString(character);
        return false;
    }
    juce::String text;
};

// A pop-up that came up about 10 s after the login took the keys from a code being typed: the
// rest of the code went to it. It comes up beside the user's typing, which goes on in the main
// window.
TEST_F(LandingPopUpLive, ComingUpItLeavesTheKeysWithTheCodeBeingTyped) {
    TypedInMainWindow typed;
    window->getContent().addKeyListener(&typed);
    const auto resting = window->getScreenPosition() + juce::Point<int>(100, 200);
    real_input::moveTo(resting.x, resting.y);
    ManagerRequests activations;
    PointerScript script;
    script.then("the code's first digits", [] { real_input::type("60"); });
    script.then("the main window has them", [&] { return typed.text == "60"; }, [&] { openPopUp(); });
    script.then("the pop-up shows above the main window", [&] { return popUpAboveTheMainWindow(); },
                [&] {
                    EXPECT_FALSE(activations.askedToActivate(nativeWindowOf(*popUp())))
                        << "the pop-up asked the window manager to make it the active window";
                    EXPECT_TRUE(real_input::hasInputFocus(nativeWindowOf(*window))) << "the pop-up took the keys";
                    real_input::type("0036");
                });
    script.waitFor("the rest of the code reached the main window", [&] { return typed.text == "600036"; });
    EXPECT_TRUE(script.run(kWait)) << "stuck at: " << script.stuckAt() << " (typed: " << typed.text << ")";
    window->getContent().removeKeyListener(&typed);
}

// Without a window manager the keys went nowhere once the pop-up that had them closed (the server's
// focus fell back to the screen, and a key reached the window under the pointer only): F3 did
// nothing. A click on its title gives it the keys.
TEST_F(LandingPopUpLive, ClosingItGivesTheKeysBackToTheMainWindow) {
    toggleMaximised(*window);
    window->setBounds(100, 60, 1100, 700);
    auto& content = window->getContent();
    content.grabKeyboardFocus();
    ASSERT_TRUE(run_until::runUntil([&] { return content.hasKeyboardFocus(false); }, kWait));
    ASSERT_NE(content.getBackQueue().current().page, "min.json");
    openPopUp();
    ASSERT_TRUE(run_until::runUntil([&] { return popUp() != nullptr && settled(*popUp()); }, kWait));
    const auto title = popUp()->getScreenPosition() + juce::Point<int>(popUp()->getWidth() / 3, 10);
    real_input::clickAt(title.x, title.y);
    ASSERT_TRUE(run_until::runUntil([&] { return real_input::hasInputFocus(nativeWindowOf(*popUp())); }, kWait))
        << "the click did not give the pop-up the keys";
    auto* shown = popUp();
    clickReally(*shown->getCloseButton());
    ASSERT_TRUE(run_until::runUntil([&] { return !shown->isVisible(); }, kWait))
        << "the close button did not close the pop-up";
    const auto beside = window->getScreenBounds().getBottomRight() + juce::Point<int>(100, 100);
    real_input::moveTo(beside.x, beside.y);
    real_input::pressKey("F3");
    EXPECT_TRUE(run_until::runUntil([&] { return content.getBackQueue().current().page == "min.json"; }, kWait))
        << "F3 reached no window";
}

// Under openbox the pop-up coming up closed the account menu that was open: the manager framed,
// placed and stacked the new window, and JUCE took each change of the frame for the user moving a
// window of the program, which closes an open menu. The pop-up comes due while each menu is open:
// the menu stays and its keys choose its entry, and the pop-up comes up above the main window once
// the menu's work is over.
TEST_F(LandingPopUpLive, ComingUpItLeavesAnOpenMenuAndItsKeysAlone) {
    auto& strip = *window->getContent().getMainMenu();
    auto& name = *strip.getFixedButton(userNameCode);
    const auto settingsDialog = [] { return dialogTitled(utf8(u8"系统设置")); };
    // The pointer rests on the page, away from where the menus drop and the pop-up shows.
    const auto resting = window->getScreenPosition() + juce::Point<int>(60, 300);
    real_input::moveTo(resting.x, resting.y);
    const auto panelShows = [&] {
        auto* panel = strip.getPopup();
        return panel != nullptr && panel->isShowing() && real_input::hasInputFocus(nativeWindowOf(*panel));
    };
    const auto chooseSecondEntry = [] {
        real_input::pressKey("Down");
        real_input::pressKey("Down");
        real_input::pressKey("Return");
    };
    const auto settingsOpened = [&] { return settingsDialog() != nullptr && readyForKeys(*settingsDialog()); };

    struct Case {
        const char* menu;
        std::function<void()> open;
        // Whether it shows with the keys.
        std::function<bool()> shows;
        // The keys that choose its second entry, what that entry did, and what ends it.
        std::function<void()> choose;
        std::function<bool()> chosen;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the account menu opened by a click", [&] { clickReally(accountButton()); }, [&] { return menuOpen(); },
         chooseSecondEntry, settingsOpened, [] { real_input::pressKey("Escape"); }},
        {"the account menu opened by keys on the name",
         [&] {
             // From the page Shift+Tab comes to the skin button, the strip's last stop, then to the name.
             real_input::pressKeyWith("Shift_L", "Tab");
             real_input::pressKeyWith("Shift_L", "Tab");
             real_input::pressKey("space");
         },
         [&] { return menuOpen() && name.hasKeyboardFocus(false); }, chooseSecondEntry, settingsOpened,
         [] { real_input::pressKey("Escape"); }},
        // The panel has the keys on its first entry.
        {"a panel of the menu strip opened by Alt", [] { real_input::pressKey("Alt_L"); }, panelShows,
         [] {
             real_input::pressKey("Down");
             real_input::pressKey("Return");
         },
         [&] { return strip.getPopup() == nullptr && window->getContent().getBackQueue().current().page == "min.json"; },
         [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        ASSERT_TRUE(runUntil([&] { return mainWindowHasTheKeys(); })) << "the main window has not the keys";
        bool menuStayed = false;
        PointerScript script;
        script.then("the menu opens", [&] { c.open(); });
        script.then("the menu shows", [&] { return c.shows() && programHandledTheServersEvents(); },
                    [&] { openPopUp(); });
        script.then("the pop-up came due",
                    [&] { return page->waitsForAMenu() || (popUpAboveTheMainWindow() && programHandledTheServersEvents()); },
                    [&] {
                        menuStayed = c.shows();
                        if (menuStayed)
                            c.choose();
                    });
        script.then("the menu's keys chose its entry", [&] { return !menuStayed || c.chosen(); }, [&] { c.end(); });
        script.waitFor("the pop-up shows above the main window, the menu's work over",
                       [&] { return !menuOpen() && settingsDialog() == nullptr && popUpAboveTheMainWindow(); });
        EXPECT_TRUE(script.run(kWait)) << "stuck at: " << script.stuckAt();
        EXPECT_TRUE(menuStayed) << "the pop-up closed the menu";
        page.reset();
        if (HasFailure())
            return;
    }
}

}  // namespace
