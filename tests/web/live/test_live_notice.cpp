// A pushed notice shown by the real browser host (WebKitGTK in a GtkPlug inside the pop-up), under
// an X server: the pop-up comes up once the host has drawn the notice's page, so that the page's
// text is there as the pop-up first shows, however long the engine takes to draw after the load.
#include "look/desktop/queued_x_events.h"
#include "look/dialogs/common_dialog.h"
#include "screenshots/screen_picture.h"
#include "test_support/outside_x_events.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"
#include "real_host_test.h"
#include "web/notice/message_post_dialog.h"

namespace {

using namespace web_test;

constexpr int kHostWait = 60000;

class LiveNotice : public RealHostTest {
protected:
    void SetUp() override {
        RealHostTest::SetUp();
        if (!started)
            return;
        popup = MessagePostDialog::getInstance();
        popup->setNoticeFolder(dir.getChildFile("notices").getFullPathName().toStdString());
        // The movement on the test's clock: the wait for the page never runs out meanwhile.
        popup->setClock([this] { return clock; });
    }
    void TearDown() override {
        if (popup != nullptr)
            MessagePostDialog::deleteInstance();
        RealHostTest::TearDown();
    }

    // Dark pixels of the page's place in the pop-up (below its title bar) as the screen shows it:
    // the page's text in the default black on the pop-up's white.
    int darkPixelsOfThePage() const {
        const auto screen = takeWholeScreenPicture();
        const auto page = popup->getScreenBounds().withTrimmedTop(CQvCommonDialog::titleBarHeight).reduced(4);
        int dark = 0;
        for (int y = page.getY(); y < page.getBottom(); ++y)
            for (int x = page.getX(); x < page.getRight(); ++x)
                dark += screen.getPixelAt(x, y).getPerceivedBrightness() < 0.4f ? 1 : 0;
        return dark;
    }

    MessagePostDialog* popup = nullptr;
    double clock = 1000;
};

// The first notice came up blank in place for seconds, its text after: the host said the page
// had loaded before the engine had drawn it. This page shows its text once it has loaded, and the
// engine's first drawing after the load takes three seconds, as a busy machine's can.
TEST_F(LiveNotice, ItsTextIsThereWhenItFirstShows) {
    const QueuedXEventsWatch queuedEvents;
    auto* notice = new juce::DynamicObject();
    notice->setProperty("title", utf8("系统公告"));
    notice->setProperty("page_html", utf8(R"(<html><body style="visibility: hidden">
<h3>收盘提醒</h3><p>今日沪深两市已收盘，请留意明日开盘前的公告。</p>
<script>
window.addEventListener('load', function () {
  document.body.style.visibility = 'visible';
  requestAnimationFrame(function () { var until = Date.now() + 3000; while (Date.now() < until) {} });
});
</script></body></html>)"));
    MessagePostDialog::postPageInfo(juce::JSON::toString(juce::var(notice)));
    ASSERT_TRUE(runUntil([&] { return popup->isShown(); }, kHostWait)) << "the notice never came up";

    // It slides in step by step, the page's top first, as the program moves it.
    constexpr int steps = 10;
    for (int step = 1; step <= steps; ++step) {
        clock += MessagePostDialog::slideMs / steps;
        popup->step();
        ASSERT_TRUE(runUntil([&] { return settled(*popup) && programHandledTheServersEvents(); }, kHostWait));
    }
    ASSERT_EQ(popup->getBounds(), popup->getShownBounds());
    // Two lines of text leave far more than a hundred dark pixels; a blank page none.
    EXPECT_GT(darkPixelsOfThePage(), 100) << "the notice came up without its text";
}

// A click on a notice took the keys: on its page, the page asked the pop-up for them, which handed
// them to the page; on its title or its close button, the pop-up took them itself (and once it had
// gone, without a window manager, they reached no window). A code typed next reached no window of
// the program. The page darkens as it is pressed, so that the test knows the host had the click.
TEST_F(LiveNotice, AClickOnItLeavesTheKeysWhereTheyWere) {
    const QueuedXEventsWatch queuedEvents;
    // The program's window: a text box with the keys.
    juce::Component content;
    juce::TextEditor box;
    content.setSize(400, 300);
    content.addAndMakeVisible(box);
    box.setBounds(20, 20, 200, 24);
    juce::DocumentWindow main("main", juce::Colours::black, 0, true);
    main.setUsingNativeTitleBar(false);
    main.setTitleBarHeight(0);
    main.setContentNonOwned(&content, true);
    // As the program's main window, it hands the keys to what it holds.
    main.setWantsKeyboardFocus(false);
    main.setTopLeftPosition(100, 100);
    main.setVisible(true);
    ASSERT_TRUE(runUntil([&] { return settled(main); }, kHostWait));
    main.toFront(true);
    box.grabKeyboardFocus();
    ASSERT_TRUE(runUntil(
        [&] {
            return real_input::hasInputFocus(nativeWindowOf(main)) && box.hasKeyboardFocus(false) &&
                   programHandledTheServersEvents();
        },
        kHostWait))
        << "the window did not get the keys";

    MessagePostDialog::postPageInfo(R"({"type":2,"title":"t","page_html":)"
                                    R"("<body onmousedown=\"document.body.style.background='#000'\"><p>x</p></body>"})");
    ASSERT_TRUE(runUntil([&] { return popup->isShown(); }, kHostWait)) << "the notice never came up";
    clock += MessagePostDialog::slideMs;
    popup->step();
    ASSERT_TRUE(runUntil([&] { return settled(*popup) && programHandledTheServersEvents(); }, kHostWait));

    const auto page = popup->getScreenBounds().withTrimmedTop(CQvCommonDialog::titleBarHeight);
    const auto area = page.reduced(4);
    struct Case {
        const char* where;
        juce::Point<int> at;
        // Once the click has had its effect.
        std::function<bool()> clicked;
    };
    const Case cases[] = {
        {"its title", popup->getScreenPosition() + juce::Point<int>(popup->getWidth() / 3, 10),
         [] { return programHandledTheServersEvents(); }},
        {"its page", page.getCentre(),
         [&] {
             return darkPixelsOfThePage() * 2 > area.getWidth() * area.getHeight() && programHandledTheServersEvents();
         }},
        {"its close button", popup->getCloseButton()->getScreenBounds().getCentre(),
         [&] { return !popup->isShown() && programHandledTheServersEvents(); }},
    };
    juce::String typed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        real_input::clickAt(c.at.x, c.at.y);
        ASSERT_TRUE(runUntil(c.clicked, kHostWait)) << "the click did not arrive";
        real_input::type("60");
        typed += "60";
        EXPECT_TRUE(runUntil([&] { return box.getText() == typed; }, kHostWait)) << "the notice took the keys";
        EXPECT_TRUE(real_input::hasInputFocus(nativeWindowOf(main)));
        if (HasFailure())
            break;
    }
    main.clearContentComponent();
}

}  // namespace
