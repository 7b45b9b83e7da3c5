// The notice pop-up: notices handed over from another thread, the two files they alternate
// between in the private folder, waiting below the screen for their page, sliding in, staying and
// sliding out on an injected clock, a notice replacing the one shown, its host's texts and its page
// requests; the pop-up and the video window closing with their hosts; the keys, the clicks and
// the stacking around a notice.
#include <sys/stat.h>

#include <functional>
#include <thread>

#include "look/desktop/queued_x_events.h"
#include "look/desktop/window_placement.h"
#include "platform/browser_host_texts.h"
#include "web/notice/message_post_dialog.h"
#include "web/video/video_window.h"
#include "web_test_support.h"
#include "test_support/manager_requests.h"
#include "test_support/outside_x_events.h"
#include "test_support/pointer_script.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"

namespace {

using namespace web_test;

class NoticePopupTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        if (HasFatalFailure())
            return;
        popup = MessagePostDialog::getInstance();
        popup->setNoticeFolder(dir.getChildFile("notices").getFullPathName().toStdString());
        popup->setClock([this] { return clock; });
    }
    void TearDown() override {
        ::unsetenv("QV_FAKE_HOST_WINDOW");
        MessagePostDialog::deleteInstance();
        CVideoWindow::deleteInstance();
        WebTest::TearDown();
    }
    // Posts the notice from another thread and waits until the pop-up took it.
    void noticeFromAnotherThread(const char* text) {
        std::thread pusher([text] { MessagePostDialog::postPageInfo(juce::String::fromUTF8(text)); });
        pusher.join();
        deliverPostedMessages();
    }
    bool hostStarted() const {
        return popup->getBrowser() != nullptr && popup->getBrowser()->getHostBrowserWindow() != 0;
    }
    // The fake host says that the notice's page is drawn.
    void hostSaysPageDrawn() { popup->getBrowser()->sendHostMessage("say:", platform::host_texts::pagePainted); }
    // The fake host, once started, says that the notice's page has loaded and then, in a text of
    // its own, that it is drawn: the pop-up waits through the load's end (the engine had not yet
    // drawn the page, which came up blank) and comes up with the drawing.
    void pageIsDrawn() {
        ASSERT_TRUE(runUntil([&] { return hostStarted(); })) << "the host did not report";
        ASSERT_TRUE(popup->isWaitingForPage());
        auto* view = popup->getBrowser();
        // The host's texts come in order: once the view has the address said after the load's
        // end, the pop-up has had the load's end.
        const juce::String mark("file:///after-the-load-end");
        view->sendHostMessage("say:", platform::host_texts::loadEnded);
        view->sendHostMessage("say:", platform::host_texts::pageAddress + mark);
        ASSERT_TRUE(runUntil([&] { return view->getShownAddress() == mark; })) << "the host's texts did not arrive";
        ASSERT_TRUE(popup->isWaitingForPage()) << "it came up once its page had loaded, before the page was drawn";
        hostSaysPageDrawn();
        ASSERT_TRUE(runUntil([&] { return !popup->isWaitingForPage(); })) << "the page's drawing did not arrive";
    }
    // A notice from another thread whose page is drawn.
    void noticeUp(const char* text) {
        noticeFromAnotherThread(text);
        pageIsDrawn();
    }
    juce::File noticeFile(int n) const {
        return dir.getChildFile("notices").getChildFile("message" + juce::String(n) + ".html");
    }
    void at(double ms) {
        clock = ms;
        popup->step();
    }

    MessagePostDialog* popup = nullptr;
    double clock = 1000;
};

TEST_F(NoticePopupTest, ANoticeFromAnotherThreadIsWrittenPrivatelyAndShown) {
    noticeUp(R"({"type":2,"title":"通知","page_html":"<p>一</p>\n<p>two</p>"})");
    ASSERT_TRUE(popup->isShown());
    EXPECT_EQ(popup->getName(), utf8("通知"));
    ASSERT_TRUE(noticeFile(0).existsAsFile());
    juce::MemoryBlock bytes;
    noticeFile(0).loadFileAsData(bytes);
    EXPECT_EQ(bytes.toString(), utf8("<p>一</p>\r\n<p>two</p>")) << "UTF-8, CR LF, no byte-order mark";
    struct stat folder {};
    ASSERT_EQ(::stat(noticeFile(0).getParentDirectory().getFullPathName().toRawUTF8(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("message0.html").exists())
        << "nothing is written into the working folder";
    EXPECT_EQ(popup->getAddress(), juce::URL(noticeFile(0)).toString(false));
    ASSERT_NE(popup->getBrowser(), nullptr);
    EXPECT_EQ(popup->getBrowser()->getBrowserId(), MessagePostDialog::viewId);

    noticeFromAnotherThread(R"({"type":3,"page_html":"<p>second</p>"})");
    EXPECT_EQ(noticeFile(1).loadFileAsString(), "<p>second</p>") << "notices alternate between two files";
    EXPECT_EQ(popup->getAddress(), juce::URL(noticeFile(1)).toString(false));
    EXPECT_EQ(popup->getName(), utf8("通知")) << "no title: the title stays";
    noticeFromAnotherThread(R"({"type":3,"page_html":"<p>third</p>"})");
    EXPECT_EQ(noticeFile(0).loadFileAsString(), "<p>third</p>");
}

// Notices pushed faster than the message thread runs: the newest alone waits and is written and
// shown, instead of each being queued, written and replaced at once.
TEST_F(NoticePopupTest, OfAFloodOfNoticesTheNewestIsShown) {
    std::thread pusher([] {
        for (int n = 0; n < 1000; ++n)
            MessagePostDialog::postPageInfo(R"({"type":2,"page_html":"<p>)" + juce::String(n) + R"(</p>"})");
    });
    pusher.join();
    deliverPostedMessages();
    ASSERT_TRUE(popup->isWaitingForPage());
    EXPECT_EQ(noticeFile(0).loadFileAsString(), "<p>999</p>");
    EXPECT_FALSE(noticeFile(1).exists()) << "notices that were replaced before they showed were written";
}

TEST_F(NoticePopupTest, NoticesWithoutAPageAreDropped) {
    for (const char* text : {R"({"type":2,"title":"t","page_html":""})", R"({"type":2,"title":"t"})",
                             R"(["page_html","x"])", "not json", ""}) {
        noticeFromAnotherThread(text);
        EXPECT_FALSE(popup->isShown()) << text;
        EXPECT_FALSE(popup->isOnDesktop()) << text;
    }
    EXPECT_FALSE(noticeFile(0).exists());
}

// A notice waits below the screen until its page is drawn (its host starts meanwhile, which took
// a second and more for the first notice: it came up blank), or until the wait for a page that
// does not come is over, and its stay counts from when it comes up.
TEST_F(NoticePopupTest, WaitsForItsPageThenSlidesInStaysAndSlidesOutOnTheClock) {
    const auto hiddenBounds = popup->getHiddenBounds();
    const auto shownBounds = popup->getShownBounds();
    ASSERT_GT(hiddenBounds.getY(), shownBounds.getY());
    struct Case {
        const char* comesUp;
        std::function<void()> pageEnds;
    };
    const Case cases[] = {
        {"once its page is drawn", [&] { pageIsDrawn(); }},
        {"after the wait for its page",
         [&] {
             at(clock + MessagePostDialog::pageWaitMs - MessagePostDialog::slideMs - 1);
             EXPECT_FALSE(popup->isShown()) << "it came up before the wait was over";
             at(clock + 1);
         }},
    };
    for (const auto& way : cases) {
        SCOPED_TRACE(way.comesUp);
        noticeFromAnotherThread(R"({"type":2,"title":"t","page_html":"<p>x</p>"})");
        ASSERT_TRUE(popup->isOnDesktop());
        EXPECT_EQ(popup->getBounds(), hiddenBounds) << "it starts below the screen";
        at(clock + MessagePostDialog::slideMs);
        EXPECT_EQ(popup->getBounds(), hiddenBounds) << "it came up before its page";
        EXPECT_FALSE(popup->isShown());
        way.pageEnds();
        ASSERT_TRUE(popup->isShown());
        const double start = clock;

        at(start + 500);
        EXPECT_GT(popup->getY(), shownBounds.getY());
        EXPECT_LT(popup->getY(), hiddenBounds.getY());
        EXPECT_EQ(popup->getX(), shownBounds.getX());
        at(start + 1000);
        EXPECT_EQ(popup->getBounds(), shownBounds);
        EXPECT_FALSE(popup->isMoving());
        at(start + 7999);
        EXPECT_TRUE(popup->isShown()) << "eight seconds from the start of the slide-in";
        EXPECT_EQ(popup->getBounds(), shownBounds);
        at(start + 8000);
        EXPECT_FALSE(popup->isShown());
        at(start + 8500);
        EXPECT_TRUE(popup->isOnDesktop());
        EXPECT_GT(popup->getY(), shownBounds.getY());
        at(start + 9000);
        EXPECT_FALSE(popup->isOnDesktop()) << "gone once below the screen";
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(popup->getBrowser(), nullptr) << "its view goes with it";
    }
}

TEST_F(NoticePopupTest, ANewNoticeReplacesTheShownOneAndRestartsTheStay) {
    noticeUp(R"({"type":2,"page_html":"<p>first</p>"})");
    at(2000);
    at(6000);
    auto* view = popup->getBrowser();
    noticeFromAnotherThread(R"({"type":2,"page_html":"<p>second</p>"})");
    EXPECT_TRUE(popup->isShown()) << "the notice shown stays up while the new one's page loads";
    EXPECT_EQ(popup->getBounds(), popup->getShownBounds());
    pageIsDrawn();
    EXPECT_EQ(popup->getBrowser(), view) << "the view stays and loads the new page";
    EXPECT_EQ(popup->getAddress(), juce::URL(noticeFile(1)).toString(false));
    at(9500);
    EXPECT_TRUE(popup->isShown()) << "the stay started again with the second notice";
    at(14000);
    EXPECT_FALSE(popup->isShown());

    // The close button slides it out at once; the mouse cannot hold it then.
    noticeUp(R"({"type":2,"page_html":"<p>third</p>"})");
    at(15000);
    at(16000);
    ASSERT_TRUE(popup->isShown());
    popup->closeButtonPressed();
    EXPECT_FALSE(popup->isShown());
    popup->mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, popup, popup, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_FALSE(popup->isShown());
    at(17000);
    EXPECT_FALSE(popup->isOnDesktop());
}

// A notice that arrives as the one shown slides away waits below the screen, its view kept, until
// its page is drawn, and then comes up.
TEST_F(NoticePopupTest, ANoticeArrivingAsTheShownOneLeavesComesUpWithItsPage) {
    noticeUp(R"({"type":2,"page_html":"<p>first</p>"})");
    at(2000);
    at(9000);
    at(9500);
    ASSERT_FALSE(popup->isShown());
    ASSERT_TRUE(popup->isMoving()) << "the first notice is not on its way out";
    noticeFromAnotherThread(R"({"type":2,"page_html":"<p>second</p>"})");
    at(10000);
    EXPECT_EQ(popup->getBounds(), popup->getHiddenBounds());
    ASSERT_TRUE(popup->isOnDesktop()) << "it went away with the notice waiting for its page";
    ASSERT_NE(popup->getBrowser(), nullptr);
    pageIsDrawn();
    EXPECT_TRUE(popup->isShown());
    at(11000);
    EXPECT_EQ(popup->getBounds(), popup->getShownBounds());
    EXPECT_EQ(popup->getAddress(), juce::URL(noticeFile(1)).toString(false));
}

// A pushed notice's page is written to a file and is none of the maker's pages: it gets no bridge
// (it once changed the watch list through it). Its requests are refused, whatever they ask.
TEST_F(NoticePopupTest, ItsPageGetsNoBridge) {
    noticeUp(R"({"type":2,"page_html":"<p>x</p>"})");
    watchLists.groups[WatchListStore::defaultGroupKey()] = {"SZ000001"};
    RecordingComponent mainWindow("MAINCOMPONENT");
    const auto says = [&](const juce::String& text) {
        popup->handleCommandMessage(74, "ID!" + juce::String(MessagePostDialog::viewId) + "|Text!" + text + "|CEF_HWND!1|");
    };
    const auto title = popup->getName();
    for (const char* text : {"messageId=toMessageCenter;2,77", "messageId=addMyStockGroup;SH600000",
                             "messageId=deleteMyStockGroup;SZ000001", "messageId=toPage;kline.json,SH600000",
                             "messageId=setBrowserTitle;A B", "messageId=onClose;1"})
        says(text);
    deliverPostedMessages();
    EXPECT_TRUE(mainWindow.received.empty());
    EXPECT_EQ(watchLists.groups[WatchListStore::defaultGroupKey()], std::vector<juce::String>{"SZ000001"});
    EXPECT_EQ(popup->getName(), title);
    EXPECT_TRUE(popup->isShown());
}

// The two windows with views of their own have hosts apart: both pages load while both are open.
TEST_F(NoticePopupTest, TheVideoWindowAndThePopUpHaveHostsOfTheirOwn) {
    popup->setClock([] { return juce::Time::getMillisecondCounterHiRes(); });
    noticeFromAnotherThread(R"({"type":2,"page_html":"<p>x</p>"})");
    auto* video = CVideoWindow::getInstance();
    video->showIndicatorUsage("MACD", "12");
    EXPECT_NE(video->getBrowser()->getBrowserId(), popup->getBrowser()->getBrowserId());
    EXPECT_TRUE(runUntil([&] {
        return popup->getBrowser() != nullptr && popup->getBrowser()->getHostBrowserWindow() != 0 &&
               video->getBrowser()->getHostBrowserWindow() != 0;
    })) << "each window's host reported to its own window";
}

// A window with a view of its own closes: its host is told to close while the host's window is
// still there. Taken off the desktop first, the program's window would take the host's window
// with it, and the real host dies of the X error that follows.
TEST_F(NoticePopupTest, AClosingWindowLetsItsHostCloseBeforeTakingItsWindowAway) {
    const auto hostWindow = dir.getChildFile("host window");
    ::setenv("QV_FAKE_HOST_WINDOW", hostWindow.getFullPathName().toRawUTF8(), 1);
    auto* video = CVideoWindow::getInstance();
    struct Case {
        const char* window;
        std::function<CCefBrowser*()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"the notice pop-up",
         [&] {
             noticeUp(R"({"type":2,"page_html":"<p>x</p>"})");
             at(2000);
             return popup->getBrowser();
         },
         [&] {
             at(9000);
             at(10000);
         }},
        {"the video window",
         [&] {
             video->showIndicatorUsage("MACD", "12");
             return video->getBrowser();
         },
         [&] { video->closeButtonPressed(); }},
    };
    for (const auto& window : cases) {
        SCOPED_TRACE(window.window);
        hostWindow.deleteFile();
        auto* view = window.open();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(runUntil([&] { return view->getHostBrowserWindow() != 0; })) << "the host did not report";
        window.close();
        ASSERT_TRUE(runUntil([&] { return hostWindow.existsAsFile(); })) << "the host was not told to close";
        EXPECT_EQ(hostWindow.loadFileAsString(), "kept");
    }
}

// A notice slides in beside the user's work and leaves the keys where they were: without a window
// manager, keys it took went to no window once it slid away.
TEST_F(NoticePopupTest, ANoticeLeavesTheKeysWhereTheyWere) {
    juce::Component window;
    juce::TextEditor editor;
    window.setBounds(100, 100, 300, 200);
    window.addAndMakeVisible(editor);
    editor.setBounds(10, 10, 200, 24);
    window.addToDesktop(0);
    window.setVisible(true);
    editor.grabKeyboardFocus();
    ASSERT_TRUE(editor.hasKeyboardFocus(false));

    noticeFromAnotherThread(R"({"type":2,"title":"t","page_html":"<p>x</p>"})");
    ASSERT_TRUE(popup->isOnDesktop());
    EXPECT_TRUE(editor.hasKeyboardFocus(false)) << "the notice took the keys";
    window.removeFromDesktop();
}

// The same under the user's own pointer and keys, on an X server without a window manager and, run
// again by web_notice_popup_openbox, with openbox managing it.
class NoticePopupLive : public NoticePopupTest {};

// Under openbox a notice took the keys as it showed (typed codes reached nothing), and the first
// click on the main window went to making that window the active one again, raised it over the
// notice and opened no menu. The main window, maximised as the program starts it, was taken by
// openbox for a full-screen window and kept above the notice, which never showed.
TEST_F(NoticePopupLive, ANoticeLeavesTheKeysAndFirstClickWhereTheyWereAndStaysUp) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    const QueuedXEventsWatch queuedEvents;
    // The program's main window: a text box with the keys and a button that opens a menu.
    juce::Component content;
    juce::TextEditor box;
    juce::TextButton account("account");
    account.onClick = [] {
        juce::PopupMenu menu;
        menu.addItem(1, "one");
        menu.showMenuAsync({});
    };
    content.setSize(600, 400);
    for (auto* child : std::initializer_list<juce::Component*>{&box, &account})
        content.addAndMakeVisible(child);
    box.setBounds(20, 20, 200, 24);
    account.setBounds(20, 80, 120, 30);
    // Drawing its own title bar, shown at its restored size and maximised, as the program's is.
    juce::DocumentWindow main(utf8("主窗口"), juce::Colours::black, juce::DocumentWindow::allButtons, true);
    main.setUsingNativeTitleBar(false);
    main.setTitleBarHeight(0);
    main.setResizable(true, false);
    main.setContentNonOwned(&content, false);
    main.setBounds(restoredWindowBounds(main));
    main.setVisible(true);
    toggleMaximised(main);
    const auto menuOpen = [] {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal->isShowing();
    };
    const auto noticeAbove = [&] {
        return popup->isShowing() && settled(*popup) &&
               real_input::stackedAbove(nativeWindowOf(*popup), nativeWindowOf(main));
    };
    std::unique_ptr<ManagerRequests> activations;
    PointerScript script;
    script.then("the main window shows", [&] { return settled(main); },
                [&] {
                    main.toFront(true);
                    box.grabKeyboardFocus();
                });
    script.then("the main window has the keys",
                [&] {
                    return settled(main) && real_input::hasInputFocus(nativeWindowOf(main)) &&
                           box.hasKeyboardFocus(false) && programHandledTheServersEvents();
                },
                [&] {
                    activations = std::make_unique<ManagerRequests>();
                    noticeFromAnotherThread(R"({"type":2,"title":"通知","page_html":"<p>x</p>"})");
                });
    script.then("the notice's host started", [&] { return hostStarted(); }, [&] { hostSaysPageDrawn(); });
    // Its slide-in in one step, once a window manager has taken the window in where it was put.
    script.then("the notice is shown below the screen", [&] { return popup->isShown() && settled(*popup); },
                [&] { at(clock + MessagePostDialog::slideMs); });
    script.then("the notice shows above the main window", [&] { return noticeAbove() && programHandledTheServersEvents(); },
                [&] {
                    EXPECT_FALSE(activations->askedToActivate(nativeWindowOf(*popup)))
                        << "the notice asked the window manager to make it the active window";
                    real_input::type("60");
                });
    script.then("the typed code reached the main window", [&] { return box.getText() == "60"; },
                [&] {
                    EXPECT_TRUE(real_input::hasInputFocus(nativeWindowOf(main)));
                    clickReally(account);
                });
    script.then("the first click opened the menu, the notice still above", [&] { return menuOpen() && noticeAbove(); },
                [] { juce::PopupMenu::dismissAllActiveMenus(); });
    script.then("the menu closed", [&] { return !menuOpen(); }, [&] { toggleMaximised(main); });
    // A window manager restores and maximises the window as the program asks.
    const auto shownWhole = [&](juce::Rectangle<int> bounds) {
        return main.getBounds() == bounds && settledWhole(main) && noticeAbove() && programHandledTheServersEvents();
    };
    script.then("the main window is restored, the notice above", [&] { return shownWhole(restoredWindowBounds(main)); },
                [&] { toggleMaximised(main); });
    script.waitFor("the main window is maximised again, the notice above", [&] {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(main.getBounds());
        return main.isFullScreen() && display != nullptr && shownWhole(display->userArea);
    });
    EXPECT_TRUE(script.run(60000)) << "stuck at: " << script.stuckAt();
    EXPECT_TRUE(noticeAbove());
    main.clearContentComponent();
}

// The first notice of a burst came up blank for a second and more while its view's host started
// and loaded its page, and each later one (a new host once the one before had gone) for half a
// second: each stays off the screen, as the X server shows it, until its page is drawn, and then
// comes up into the screen's corner.
TEST_F(NoticePopupLive, EachNoticeOfABurstStaysOffTheScreenUntilItsPageIsDrawn) {
    const QueuedXEventsWatch queuedEvents;
    const auto shownBounds = popup->getShownBounds();
    const auto onScreen = [&] { return real_input::showsOnScreen(nativeWindowOf(*popup)); };
    for (const char* notice : {"the first notice", "a later notice"}) {
        SCOPED_TRACE(notice);
        noticeFromAnotherThread(R"({"type":2,"title":"通知","page_html":"<p>x</p>"})");
        ASSERT_TRUE(runUntil([&] { return hostStarted(); })) << "the host did not report";
        // The time a slide-in takes passes while the page loads; the server has what the program asked.
        at(clock + MessagePostDialog::slideMs);
        ASSERT_TRUE(runUntil(programHandledTheServersEvents));
        EXPECT_FALSE(popup->isShown());
        EXPECT_FALSE(onScreen()) << "it came up before its page was drawn";

        pageIsDrawn();
        ASSERT_TRUE(popup->isShown());
        // Its slide-in in one step, once a window manager has taken the window in where it was put.
        ASSERT_TRUE(runUntil([&] { return settled(*popup); }));
        at(clock + MessagePostDialog::slideMs);
        EXPECT_TRUE(runUntil([&] { return popup->getBounds() == shownBounds && settled(*popup) && onScreen(); }))
            << "it did not come up once its page was drawn";

        at(clock + MessagePostDialog::defaultStayMs);
        at(clock + MessagePostDialog::slideMs);
        ASSERT_FALSE(popup->isOnDesktop()) << "it did not go away after its stay";
    }
}

}  // namespace
