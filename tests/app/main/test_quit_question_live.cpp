// The quit question that Alt+F4 opens over the main window, under the user's own keys, on an X
// server without a window manager and, run again by app_quit_question_openbox, with openbox
// managing it (which takes Alt+F4 itself and sends the window its close).
#include "main_test_support.h"

#include "frame/menu/main_menu_component.h"
#include "look/skin/menu_property.h"
#include "look/text/utf8.h"
#include "shell/main/main_window.h"
#include "test_support/outside_x_events.h"
#include "test_support/pointer_script.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"
#include "web/notice/message_post_dialog.h"

namespace {

constexpr int questionWaitMs = 60000;

class QuitQuestionLive : public LiveMainWindowTest {
protected:
    void SetUp() override {
        // A menu whose panel Alt alone opens.
        MenuPropery::getInstance()->loadMenu(juce::JSON::parse(utf8(R"([
            {"menu_id": 8, "menu_name": "工具", "pic_name": "tool", "child": [{"menu_id": 1, "menu_name": "系统设置"}]}])")));
        LiveMainWindowTest::SetUp();
    }
};

// Under openbox the question opened by Alt+F4 ignored Escape until its body was clicked: the
// manager keeps Alt+F4 to itself, the program heard Alt alone, and its release opened the first
// menu panel behind the question, which took the keys from it.
TEST_F(QuitQuestionLive, AltF4sQuestionClosesWithEscape) {
    const auto question = [] { return dialogTitled(utf8(u8"提示")); };
    PointerScript script;
    script.then("the main window has the keys", [&] { return mainWindowHasTheKeys(); },
                [&] {
                    // The pointer rests on the main window, beside where the question shows.
                    const auto beside = window->getScreenPosition() + juce::Point<int>(100, 150);
                    real_input::moveTo(beside.x, beside.y);
                });
    script.then("the pointer rests on the main window",
                [&] {
                    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
                    return under != nullptr && window->isParentOf(under) && programHandledTheServersEvents();
                },
                [] {
                    // Alt stays down until the question shows, as a hand's does.
                    real_input::holdKey("Alt_L", true);
                    real_input::pressKey("F4");
                });
    script.then("the question shows with the keys",
                [&] {
                    return question() != nullptr && readyForKeys(*question()) && programHandledTheServersEvents();
                },
                [] { real_input::holdKey("Alt_L", false); });
    script.then("Alt is up", [] { return programHandledTheServersEvents(); },
                [&] {
                    EXPECT_EQ(window->getContent().getMainMenu()->getPopup(), nullptr)
                        << "the Alt of Alt+F4 opened a menu panel behind the question";
                    real_input::pressKey("Escape");
                });
    script.waitFor("Escape closed it", [&] { return question() == nullptr; });
    EXPECT_TRUE(script.run(questionWaitMs)) << "stuck at: " << script.stuckAt();
    EXPECT_TRUE(window->isShowing()) << "Escape answered no";
    EXPECT_EQ(window->getContent().getMainMenu()->getPopup(), nullptr);
}

// Under openbox Escape left the question up while a notice was up or came in (4 runs in 6): the
// window manager had given the notice the keys, so that Escape went to the notice, and Alt+F4 with
// a notice up went to the notice instead of opening the question. A notice is up as Alt+F4 is
// pressed, and another comes in while the question waits: the keys stay where they were, and
// Escape closes the question.
TEST_F(QuitQuestionLive, EscapeClosesItWithANoticeUpOrComing) {
    const auto question = [] { return dialogTitled(utf8(u8"提示")); };
    ASSERT_TRUE(runUntil([&] { return mainWindowHasTheKeys(); })) << "the main window has not the keys";
    const auto beside = window->getScreenPosition() + juce::Point<int>(100, 150);
    real_input::moveTo(beside.x, beside.y);
    // The notice comes in; the window that had the keys keeps them.
    const auto noticeComesIn = [&](PointerScript& script, std::function<juce::Component*()> keeper) {
        script.then("a notice is pushed", [&] { pushNotice(); });
        script.then("the notice's host started", noticeHostStarted, noticeDrawn);
        script.then("the notice in place", noticeInPlace, [keeper] {
            EXPECT_TRUE(real_input::hasInputFocus(nativeWindowOf(*keeper()))) << "the notice took the keys";
        });
    };
    for (const bool noticeFirst : {true, false}) {
        SCOPED_TRACE(noticeFirst ? "a notice up as Alt+F4 is pressed" : "a notice comes in while the question waits");
        PointerScript script;
        if (noticeFirst)
            noticeComesIn(script, [&] { return window.get(); });
        script.then("Alt+F4", [] {
            real_input::holdKey("Alt_L", true);
            real_input::pressKey("F4");
        });
        script.then("the question shows with the keys",
                    [&] { return question() != nullptr && readyForKeys(*question()) && programHandledTheServersEvents(); },
                    [] { real_input::holdKey("Alt_L", false); });
        if (!noticeFirst)
            noticeComesIn(script, [&] { return question(); });
        script.then("Alt is up", [] { return programHandledTheServersEvents(); },
                    [] { real_input::pressKey("Escape"); });
        script.then("Escape closed it", [&] { return question() == nullptr; },
                    [] { MessagePostDialog::getInstance()->closeButtonPressed(); });
        script.waitFor("the notice gone", [] { return !MessagePostDialog::getInstance()->isOnDesktop(); });
        EXPECT_TRUE(script.run(questionWaitMs)) << "stuck at: " << script.stuckAt();
        EXPECT_TRUE(window->isShowing()) << "Escape answered no";
        if (HasFailure())
            return;
    }
}

}  // namespace
