// The indicator-usage window: its address with the token, an address already showing, closing
// and opening again with a new view and host, its host's texts read by their frame, and its page
// requests.
#include "web_test_support.h"
#include "platform/browser_host_texts.h"
#include "web/page_style.h"
#include "web/video/video_window.h"

namespace {

using namespace web_test;

// Ties the window to a fake host whose log file shows which texts reached it. The log is named
// before the window opens anything, because a host takes its environment when it starts.
class VideoWindowTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it is checked here
        // before the window is created.
        if (HasFatalFailure())
            return;
        logTo("host log");
        video = CVideoWindow::getInstance();
    }
    void TearDown() override {
        // The window goes first, while what the base fixture set up is still there.
        CVideoWindow::deleteInstance();
        WebTest::TearDown();
    }
    // The hosts started from now on log what they receive into the file.
    void logTo(const char* name) {
        // Changes the file hostGot() reads as well, so lines from an earlier host drop out of
        // sight.
        log = dir.getChildFile(name);
        ::setenv("QV_FAKE_HOST_LOG", log.getFullPathName().toRawUTF8(), 1);
    }
    // There is no view before the first address or after closing, and the host's window stays 0
    // until it is known.
    bool hostKnown() const { return video->getBrowser() != nullptr && video->getBrowser()->getHostBrowserWindow() != 0; }
    // Returns one entry per non-empty line. A log not yet written reads as empty, so it can be
    // polled from the start.
    std::vector<std::string> hostGot() const {
        juce::StringArray lines;
        lines.addLines(log.loadFileAsString());
        lines.removeEmptyStrings();
        std::vector<std::string> got;
        for (const auto& line : lines)
            got.push_back(line.toStdString());
        return got;
    }
    // Wraps a text the way a host's command arrives, with the view id in front. Passing another id
    // imitates a text meant for a different view.
    void hostSays(const juce::String& text, std::int64_t id = CVideoWindow::viewId) {
        video->handleCommandMessage(74, "ID!" + juce::String(id) + "|Text!" + text + "|CEF_HWND!1|");
    }

    CVideoWindow* video = nullptr;
    juce::File log;
};

// The page used to get the token glued to its route, where the page does not look, and never the
// user info: it takes both as the pages of the 资讯 menu do.
TEST_F(VideoWindowTest, ShowsTheIndicatorPageWithTheUsersTokenAndInfoOnce) {
    const auto style = currentStyleName();
    video->showIndicatorUsage("MACD", "12");
    EXPECT_EQ(video->getName(), utf8("指标用法-MACD"));
    const auto page12 = "http://127.0.0.1:18083/#/quota/12/?token=TOKEN&style=" + style;
    EXPECT_EQ(video->getAddress(), page12);
    EXPECT_TRUE(video->isVisible());
    EXPECT_EQ(video->getWidth(), CVideoWindow::width);
    ASSERT_NE(video->getBrowser(), nullptr);
    EXPECT_EQ(video->getBrowser()->getBrowserId(), CVideoWindow::viewId);
    ASSERT_TRUE(runUntil([&] { return hostKnown() && !hostGot().empty(); })) << "the page loads after HWND";
    EXPECT_EQ(hostGot(), (std::vector<std::string>{page12.toStdString()}));
    // The user info waits for this report: until now the log holds the address alone.
    hostSays(platform::host_texts::loadEnded);
    ASSERT_TRUE(runUntil([&] { return hostGot().size() >= 2; }));
    EXPECT_EQ(hostGot().back(), "qvUserInfo=TOKEN") << "the loaded page learns who is logged in";

    video->showIndicatorUsage("MACD", "12");
    video->showAddress("http://127.0.0.1:18083/#/quota/13/?token=TOKEN");
    // The log had two texts. The repeated address adds none and page 13 adds the third; the extra
    // 100 ms give an unwanted fourth time to arrive.
    ASSERT_TRUE(runUntil([&] { return hostGot().size() >= 3; }));
    runMessages(100);
    EXPECT_EQ(hostGot().size(), 3u) << "the address already showing is not loaded again";

    // An empty token still yields a token parameter, with the value 0.
    token.clear();
    video->showIndicatorUsage("KDJ", "7");
    EXPECT_EQ(video->getAddress(), "http://127.0.0.1:18083/#/quota/7/?token=0&style=" + style)
        << "no token: the page is told there is none";
    EXPECT_FALSE(video->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), video));
    EXPECT_TRUE(video->isVisible()) << "Escape does not close the window";
}

TEST_F(VideoWindowTest, ClosingDeletesTheViewAndOpeningAgainStartsANewHost) {
    video->showIndicatorUsage("MACD", "12");
    ASSERT_TRUE(runUntil([&] { return hostKnown() && hostGot().size() == 1; }));
    video->userTriedToCloseWindow();
    EXPECT_EQ(video->getBrowser(), nullptr);
    EXPECT_FALSE(video->isOnDesktop());
    // Has to come before the window opens again, so that the new host writes to a fresh file and
    // the first host's lines cannot satisfy the wait.
    logTo("second host log");

    video->showIndicatorUsage("MACD", "12");
    EXPECT_TRUE(video->isOnDesktop());
    ASSERT_NE(video->getBrowser(), nullptr);
    EXPECT_EQ(video->getBrowser()->getBrowserId(), CVideoWindow::viewId);
    ASSERT_TRUE(runUntil([&] { return hostKnown() && !hostGot().empty(); })) << "a new host shows the page";
    EXPECT_EQ(hostGot(), (std::vector<std::string>{
                             ("http://127.0.0.1:18083/#/quota/12/?token=TOKEN&style=" + currentStyleName()).toStdString()}));
}

TEST_F(VideoWindowTest, ItsHostsTextsArriveWholeAndItsPagesAskForTheirPart) {
    video->showIndicatorUsage("MACD", "12");
    // Waits for the shown address as well as the window, because the page requests below are made
    // on behalf of that page.
    ASSERT_TRUE(runUntil([&] { return hostKnown() && video->getBrowser()->getShownAddress().isNotEmpty(); }))
        << "the host did not report the maker's page it shows";
    RecordingComponent mainWindow("MAINCOMPONENT");
    // The title contains the bar and the exclamation mark that also separate the fields of the
    // command, so splitting at each of them would cut it.
    hostSays("messageId=setBrowserTitle;A B|C!D");
    EXPECT_EQ(video->getName(), "A B|C!D") << "a text with blanks, bars and marks is not cut";
    hostSays("messageId=setBrowserTitle;other", CVideoWindow::viewId + 10);
    EXPECT_EQ(video->getName(), "A B|C!D") << "another view's text";
    hostSays("messageId=toKPage;SH600000");
    hostSays("messageId=unReadNotice;3");
    hostSays("messageId=toPopupWindow;t,http://127.0.0.1:18083/x,1");
    deliverPostedMessages();
    // Three requests were sent and one message arrives: this window passes on toKPage, but neither
    // unReadNotice nor toPopupWindow reaches the main window.
    ASSERT_EQ(mainWindow.received.size(), 1u);
    EXPECT_EQ(mainWindow.received[0]["BY_COMPONENT_NAME"].toString(), "CVideoWindow");
    EXPECT_EQ(mainWindow.summary()[0], "201:kline.json:SH600000");
    // A page can close the window itself, with the same result as the user closing it: the view is
    // deleted too.
    hostSays("messageId=onClose;1");
    EXPECT_FALSE(video->isVisible());
    EXPECT_EQ(video->getBrowser(), nullptr);
}

}  // namespace
