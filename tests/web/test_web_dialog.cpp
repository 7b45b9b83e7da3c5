// The pop-up web window: its address (wrapped, placeholders), the question page, closing, the
// texts of its view's host read by their frame, and its part of the page requests.
#include "web_test_support.h"

#include "test_support/manager_requests.h"
#include "test_support/real_windows.h"

namespace {

using namespace web_test;

// The dialog is a singleton that the base TearDown deletes after each test, so a test starts with
// a fresh one. The owner is a member of the fixture and goes only after TearDown, so it outlives
// the dialog attached to it.
class WebDialogTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // looked for here before the dialog is made.
        if (HasFatalFailure())
            return;
        dialog = WebDialog::getInstance();
        dialog->attachBrowser(&owner);
    }
    CCefBrowser* view() const { return dynamic_cast<CCefBrowser*>(dialog->getBrowser()); }
    // Opens a page and waits for the view's host (started at the first paint) to be known and to
    // report the page it shows (a page's requests are taken only from the maker's pages).
    void open(const juce::String& address, bool wrap, const juce::String& title) {
        dialog->openPage(address, wrap, title);
        ASSERT_TRUE(runUntil([&] { return view()->getHostBrowserWindow() != 0; })) << "the window's host did not report";
        // Compares with the dialog's address, not the one passed in: placeholders are filled on
        // the way, so "#token#" has become "TOKEN" by then.
        ASSERT_TRUE(showsPage(dialog->getAddress()));
    }
    // Returns a bool, and gtest's fatal assertions need a void function, so the failure is
    // recorded without stopping; callers wrap the call in ASSERT_TRUE to end the test.
    bool showsPage(const juce::String& address) {
        if (runUntil([&] { return view()->getShownAddress() == address; }))
            return true;
        ADD_FAILURE() << "the host did not report showing " << address.toStdString();
        return false;
    }
    // Reads the fake host's log afresh at each call, so it can be polled in runUntil. A log not
    // yet written gives an empty list, and each line that is not empty counts as one text.
    std::vector<std::string> hostGot() {
        std::vector<std::string> got;
        const auto log = dir.getChildFile("host log");
        juce::StringArray lines;
        lines.addLines(log.loadFileAsString());
        for (const auto& line : lines)
            if (line.isNotEmpty())
                got.push_back(line.toStdString());
        return got;
    }
    // The host, through the window's own texts, says the text under the given id.
    void hostSays(const juce::String& text, std::int64_t id = 100000) {
        // Calls the window directly, so its own changes show at once, while messages it posts to
        // others still need deliverPostedMessages. "messageId=onClose;0" goes in as
        // "ID!100000|Text!messageId=onClose;0|CEF_HWND!1|"; the id must be that of the dialog's
        // view or the text is passed over.
        dialog->handleCommandMessage(74, "ID!" + juce::String(id) + "|Text!" + text + "|CEF_HWND!1|");
    }

    juce::Component owner;
    WebDialog* dialog = nullptr;
};

TEST_F(WebDialogTest, ShowsItsPageAtTheAddressItWasGiven) {
    ::setenv("QV_FAKE_HOST_LOG", dir.getChildFile("host log").getFullPathName().toRawUTF8(), 1);
    open("http://127.0.0.1:18083/#/help/#token#/?style=#style#", false, utf8("在线客服"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->getName(), utf8("在线客服"));
    EXPECT_EQ(dialog->getWidth(), WebDialog::width);
    EXPECT_EQ(dialog->getHeight(), WebDialog::height);
    EXPECT_EQ(dialog->getAddress(), "http://127.0.0.1:18083/#/help/TOKEN/?style=black");
    ASSERT_TRUE(runUntil([&] { return hostGot().size() >= 1; }));

    // A wrapped address goes into the url parameter, escaped where needed, and its "#token#" stays
    // unfilled as "%23token%23". Unwrapped, another host's address loses the placeholder and gets
    // no token. The last row relies on the one before it, so the order matters.
    const struct {
        const char* address;
        bool wrap;
        const char* shown;
    } cases[] = {
        {"x.html", true, "http://127.0.0.1:18084/soft_news/info2.html?url=x.html"},
        {"http://elsewhere.test/a?b=1&c=#token#", true,
         "http://127.0.0.1:18084/soft_news/info2.html?url=http%3A%2F%2Felsewhere.test%2Fa%3Fb%3D1%26c%3D%23token%23"},
        {"http://elsewhere.test/#token#", false, "http://elsewhere.test/"},
        {"", false, "http://elsewhere.test/"},
    };
    for (const auto& c : cases) {
        dialog->openPage(c.address, c.wrap, {});
        EXPECT_EQ(dialog->getAddress(), c.shown) << c.address;
        EXPECT_EQ(dialog->getName(), "Quillfen");
    }
    // One address from the first opening and one for each of the four cases make 5 lines. Waiting
    // for them also keeps the step back of two from the end within the list.
    ASSERT_TRUE(runUntil([&] { return hostGot().size() >= 5; }));
    const auto got = hostGot();
    EXPECT_EQ(std::vector<std::string>(got.end() - 2, got.end()),
              (std::vector<std::string>{"http://elsewhere.test/", "http://elsewhere.test/"}))
        << "an empty address shows the last one again, reloaded";
}

TEST_F(WebDialogTest, TheQuestionPageIsShowingUntilTheWindowCloses) {
    open("http://127.0.0.1:18083/#/ask", false, utf8("我要提问"));
    EXPECT_TRUE(dialog->isQuestionPageShowing());
    EXPECT_FALSE(dialog->keyPressed(juce::KeyPress('a'), dialog));
    EXPECT_TRUE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), dialog));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isQuestionPageShowing());
    EXPECT_EQ(view()->getAddress(), "about:blank");
    // Waits until the host itself reports the blank page, so that a later wait for the real page
    // cannot be met by the report from before the closing.
    ASSERT_TRUE(showsPage("about:blank"));

    // No address and another title this time: the window is to count as showing the question page
    // again.
    dialog->openPage({}, false, utf8("提问"));
    EXPECT_TRUE(dialog->isQuestionPageShowing());
    // The close request below counts only while the host is known to show one of the maker's
    // pages, which about:blank is not.
    ASSERT_TRUE(showsPage(dialog->getAddress()));
    hostSays("messageId=onClose;0");
    EXPECT_FALSE(dialog->isVisible());
    // Unlike Escape, which cleared the question state above, the page's own close leaves it, so
    // showing the window again finds it still set.
    dialog->setVisible(true);
    EXPECT_TRUE(dialog->isQuestionPageShowing()) << "a page's own close only hides the window";
}

// Maximised by its bounds alone, the window drawing its own title bar was taken by a window
// manager for a full-screen window, kept above the notices, and kept maximised once restored.
TEST_F(WebDialogTest, TheWindowManagerIsToldOfEachMaximiseAndRestore) {
    open("http://127.0.0.1:18083/#/news/1", false, {});
    ManagerRequests requests;
    // Taken while the window is open and used for every lookup, also the last one, made after the
    // window has closed.
    const auto handle = nativeWindowOf(*dialog);
    dialog->maximiseButtonPressed();
    EXPECT_TRUE(dialog->isFullScreen());
    EXPECT_EQ(requests.lastMaximiseRequest(handle), true) << "maximised";
    dialog->maximiseButtonPressed();
    EXPECT_FALSE(dialog->isFullScreen());
    EXPECT_EQ(requests.lastMaximiseRequest(handle), false) << "restored";
    // Closing has to undo the maximising and tell the manager so, not just hide the window.
    dialog->maximiseButtonPressed();
    dialog->closeButtonPressed();
    EXPECT_FALSE(dialog->isFullScreen());
    EXPECT_EQ(requests.lastMaximiseRequest(handle), false) << "closed while maximised";
}

TEST_F(WebDialogTest, ItsHostsTextsArriveWholeAndItsPagesAskForTheirPart) {
    open("http://127.0.0.1:18083/#/news/1", false, {});
    RecordingComponent mainWindow("MAINCOMPONENT");
    // Bars part the fields of a text and a mark parts a field's name from its value, so a plain
    // split would give the title "A B" and a stray field "C" with the value "D".
    hostSays("messageId=setBrowserTitle;A B|C!D");
    EXPECT_EQ(dialog->getName(), "A B|C!D") << "a text with blanks, bars and marks is not cut";
    hostSays("messageId=setBrowserTitle;other", 100010);
    EXPECT_EQ(dialog->getName(), "A B|C!D") << "another view's text";
    hostSays("messageId=unReadNotice;3");
    hostSays("messageId=unReadMessage;2");
    hostSays("messageId=toKPage;SH600000");
    hostSays("messageId=toQQHelper;10001");
    hostSays("messageId=registerQuotation;SH600000");
    deliverPostedMessages();
    // Five requests, three messages: the two unread counts, told apart by MessageFlag ("1" for the
    // notice, "0" for the message), and the K-line page. The other two send the main window
    // nothing, and the quotation request leaves the feed without codes.
    ASSERT_EQ(mainWindow.received.size(), 3u);
    EXPECT_EQ(mainWindow.received[0]["BY_COMPONENT_NAME"].toString(), "WebDialog");
    EXPECT_EQ(mainWindow.received[0]["MessageFlag"].toString(), "1");
    EXPECT_EQ(mainWindow.received[1]["MessageFlag"].toString(), "0");
    EXPECT_EQ(mainWindow.summary()[2], "201:kline.json:SH600000");
    EXPECT_TRUE(Global_QuoteDataMgr::getInstance()->getCodes().empty()) << "not a request of the window";
}

}  // namespace
