// The embedded web page: its address and when it loads it, the host's events, what it pushes to
// its page at the page's start (the login token to the maker's pages only), its page's requests,
// live quotes, going back, and giving its view back.
#include <csignal>

#include "frame/components/calls_message.h"
#include "look/desktop/queued_x_events.h"
#include "test_support/outside_x_events.h"
#include "web/page/web_component.h"
#include "web_test_support.h"

namespace {

using namespace web_test;

constexpr const char* kMakerPage = "http://127.0.0.1:18083/#/f10/#stock#?token=#token#&style=#style#";

class WebComponentTest : public WebTest {
protected:
    void TearDown() override {
        component.reset();
        WebTest::TearDown();
    }

    // The page in a router stand-in in the window; its first paint starts its host, whose window
    // report reaches it through the window.
    void show(const char* urlTemplate, bool mainModule = false) {
        component = std::make_unique<Web_Component>("WebBrowser_f10", urlTemplate, "F10");
        if (mainModule)
            component->applyProperties(juce::JSON::parse(R"({"mainModule": true})"));
        panel.addAndMakeVisible(*component);
        window.setContentNonOwned(&panel, false);
        panel.setBounds(window.getLocalBounds());
        ASSERT_TRUE(runUntil([&] { return view() != nullptr && view()->getHostBrowserWindow() != 0; }))
            << "the page's host did not start at its first paint, or its report did not reach the page";
    }
    CCefBrowser* view() const { return dynamic_cast<CCefBrowser*>(component->getBrowser()); }
    // The host's window in the page's view; null while it does not show there.
    juce::Component* hostsWindow() const {
        for (auto* child : view()->getChildren())
            if (dynamic_cast<juce::XEmbedComponent*>(child) != nullptr)
                return child;
        return nullptr;
    }
    // The host sends a text of its own (through the fake host). Its answers to earlier texts may
    // come first.
    void hostSays(const juce::String& text) {
        const auto before = window.texts.size();
        view()->sendHostMessage("say:", text);
        ASSERT_TRUE(runUntil([&] {
            for (auto at = before; at < window.texts.size(); ++at)
                if (const auto frame = platform::readCopyDataCommandText(window.texts[at].toStdString());
                    frame && frame->payload == text.toStdString())
                    return true;
            return false;
        })) << "the host did not say " << text;
        deliverPostedMessages();
    }
    // The window has the X server's keys, and the program has handled their coming (under a
    // QueuedXEventsWatch, as in the program): a gain of the keys handled later would move JUCE's
    // focus to the window under a test's steps.
    void giveTheWindowTheKeys() {
        window.toFront(true);
        ASSERT_TRUE(runUntil([&] {
            return window.getPeer() != nullptr && window.getPeer()->isFocused() && window.hasKeyboardFocus(true) &&
                   programHandledTheServersEvents();
        })) << "the window did not get the keys";
    }
    void deliver(const juce::String& message) { component->handleMessage(CallsMessage(message)); }
    bool hostGotInOrder(const std::vector<std::string>& texts) {
        return runUntil([&] {
            const auto got = window.hostGot();
            auto at = got.begin();
            for (const auto& text : texts) {
                at = std::find(at, got.end(), text);
                if (at == got.end())
                    return false;
                ++at;
            }
            return true;
        });
    }

    PageHostPanel panel;
    std::unique_ptr<Web_Component> component;
};

TEST_F(WebComponentTest, LoadsOnceItsHostsWindowIsKnownAndFollowsTheSecurity) {
    show(kMakerPage, true);
    RecordingComponent mainWindow("MAINCOMPONENT");
    EXPECT_EQ(component->getCode(), "SH600000") << "no security in focus yet";
    EXPECT_TRUE(hostGotInOrder({"http://127.0.0.1:18083/#/f10/0?token=TOKEN&style=black"}));

    deliver(R"({"TO_COMPONENT_NAME": "WebBrowser_f10", "FunctionNo": 200, "Code": "SZ000001", "TypeLinkage": 3,
                "SourceLinkage": "s"})");
    deliver(R"({"TO_COMPONENT_NAME": "WebBrowser_f10", "FunctionNo": 200, "Code": ""})");
    EXPECT_EQ(component->getCode(), "SZ000001");
    EXPECT_EQ(component->getSecurityName(), utf8("名称"));
    deliverPostedMessages();
    ASSERT_EQ(mainWindow.received.size(), 1u) << "the page's main module passes its security on";
    EXPECT_EQ(mainWindow.summary(), std::vector<juce::String>{"200::SZ000001"});
    EXPECT_EQ(static_cast<int>(mainWindow.received[0]["TypeLinkage"]), 3);

    component->setVisible(false);
    component->setCode("SH000001");
    component->setVisible(true);
    EXPECT_EQ(component->getCode(), "SZ000001") << "a hidden page does not follow";

    deliver(R"({"TO_COMPONENT_NAME": "WebBrowser_f10", "FunctionNo": 209})");
    EXPECT_TRUE(hostGotInOrder({"http://127.0.0.1:18083/#/f10/0?token=TOKEN&style=black",
                                "http://127.0.0.1:18083/#/f10/SZ000001?token=TOKEN&style=black",
                                "http://127.0.0.1:18083/#/f10/SZ000001?token=TOKEN&style=black"}))
        << "a refresh loads the page again";
}

TEST_F(WebComponentTest, ThePagesStartGetsTheWatchListAndOnlyAMakersPageTheToken) {
    watchLists.groups[WatchListStore::defaultGroupKey()] = {"SH600000", "SZ000001"};
    show(kMakerPage);
    hostSays("OnLoadStart");
    EXPECT_TRUE(hostGotInOrder({"qvClientData=SH600000,SZ000001", "qvUserInfo=TOKEN"}));
    watchLists.removeStock("SH600000", WatchListStore::defaultGroupKey());
    EXPECT_TRUE(hostGotInOrder({"qvUserInfo=TOKEN", "qvClientData=SZ000001"})) << "the watch list follows its changes";
    component.reset();
    window.texts.clear();

    // Another host's page gets neither the token nor the watch list, and its requests are refused.
    show("http://elsewhere.test/#/x?t=#token#");
    EXPECT_TRUE(hostGotInOrder({"http://elsewhere.test/#/x?t=0"}));
    EXPECT_EQ(view()->getShownAddress(), "http://elsewhere.test/#/x?t=0");
    hostSays("OnLoadStart");
    hostSays("messageId=addMyStockGroup;SH600000");
    hostSays("software://addMyStockGroup/SH600000");
    watchLists.addStock(*security_lookup::findExact("SH000001"), WatchListStore::defaultGroupKey());
    // Whatever was sent to the host before this marker has been answered once the marker is.
    view()->sendHostMessage("qvMarker", {});
    EXPECT_TRUE(hostGotInOrder({"qvMarker"}));
    for (const auto& text : window.hostGot()) {
        EXPECT_EQ(text.find("qvUserInfo"), std::string::npos) << "the token went to another host's page";
        EXPECT_EQ(text.find("qvClientData"), std::string::npos) << "the watch list went to another host's page";
    }
    EXPECT_EQ(watchLists.groups[WatchListStore::defaultGroupKey()], (std::vector<juce::String>{"SZ000001", "SH000001"}));
}

TEST_F(WebComponentTest, APageWhoseStartReachedNoOneGetsTheUserOnceLoaded) {
    // A view given back by another page may start loading before this page takes it: only its end
    // reaches the page, which then pushes what the start would have.
    watchLists.groups[WatchListStore::defaultGroupKey()] = {"SH600000"};
    show(kMakerPage);
    hostSays("OnLoadEnd");
    EXPECT_TRUE(hostGotInOrder({"qvClientData=SH600000", "qvUserInfo=TOKEN"}));
    EXPECT_TRUE(component->isPageLoaded());
}

// The page's load end took the keys from its own view: a user who had clicked into the page before
// a late end (a reused view's) typed into the program's keyboard search instead.
TEST_F(WebComponentTest, ItsLoadsEndBringsTheKeysToThePageAndLeavesThemInIt) {
    show(kMakerPage);
    hostSays("OnLoadEnd");
    auto* surface = hostsWindow();
    ASSERT_NE(surface, nullptr) << "the view has no window of its host's";
    const QueuedXEventsWatch queuedEvents;
    ASSERT_NO_FATAL_FAILURE(giveTheWindowTheKeys());
    juce::TextEditor elsewhere;
    elsewhere.setBounds(0, 0, 40, 20);
    panel.addAndMakeVisible(elsewhere);
    const struct {
        const char* name;
        juce::Component* before;  // where the keys are when the load ends
        juce::Component* after;
    } cases[] = {
        {"the keys elsewhere in the window", &elsewhere, component.get()},
        {"the page clicked into", surface, surface},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before->grabKeyboardFocus();
        ASSERT_TRUE(c.before->hasKeyboardFocus(false));
        hostSays("OnLoadEnd");
        EXPECT_TRUE(c.after->hasKeyboardFocus(false));
    }
}

// Tab while the page has the keys takes them into its view, to what shows there: the host's page,
// or 重试 once the host stopped, which Space then presses as Return does; while the page still
// loads, nothing there takes them and they stay with the page.
TEST_F(WebComponentTest, TabFromThePageTakesTheKeysToWhatItsViewShows) {
    show(kMakerPage);
    const QueuedXEventsWatch queuedEvents;
    ASSERT_NO_FATAL_FAILURE(giveTheWindowTheKeys());
    // A control after the page in the order of the keys.
    juce::TextEditor elsewhere;
    elsewhere.setBounds(0, window.getHeight() - 20, 40, 20);
    panel.addAndMakeVisible(elsewhere);
    const juce::KeyPress tab(juce::KeyPress::tabKey);

    component->grabKeyboardFocus();
    ASSERT_TRUE(component->hasKeyboardFocus(false));
    EXPECT_FALSE(component->keyPressed(tab));
    EXPECT_TRUE(component->hasKeyboardFocus(false)) << "Tab on a page still loading took the keys out of it";

    hostSays("OnLoadEnd");
    ASSERT_NE(hostsWindow(), nullptr) << "the view has no window of its host's";
    EXPECT_TRUE(component->keyPressed(tab));
    EXPECT_TRUE(hostsWindow()->hasKeyboardFocus(false)) << "Tab did not take the keys to the host's page";

    component->grabKeyboardFocus();
    const auto host = view()->getHostLink().lock();
    ASSERT_NE(host, nullptr);
    ::kill(host->pid(), SIGKILL);
    ASSERT_TRUE(runUntil([&] { return view()->isHostGone(); })) << "the view did not tell that its host stopped";
    ASSERT_TRUE(component->hasKeyboardFocus(false));
    EXPECT_TRUE(component->keyPressed(tab));
    auto* retry = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent());
    ASSERT_TRUE(retry != nullptr && view()->isParentOf(retry)) << "Tab did not take the keys to 重试";
    EXPECT_EQ(retry->getButtonText(), utf8("重试"));
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_TRUE(runUntil([&] { return !view()->isHostGone() && view()->getHostBrowserWindow() != 0; }))
        << "Space on 重试 did not start a new host";
}

TEST_F(WebComponentTest, TakesOnlyItsOwnHostsEventsAndHandsPageTextsToTheBridge) {
    show(kMakerPage);
    RecordingComponent mainWindow("MAINCOMPONENT");
    // Another view's events.
    CComponentMgr::getInstance()->broadcastToWebPages(component_messages::BrowserHostText{"OnLoadEnd", "100010", "1"}.text());
    CComponentMgr::getInstance()->broadcastToWebPages(component_messages::BrowserHostText{"juceBack", "x", "1"}.text());
    deliverPostedMessages();
    EXPECT_FALSE(component->isPageLoaded());
    EXPECT_EQ(panel.wentHome, 0);

    hostSays("OnLoadEnd");
    EXPECT_TRUE(component->isPageLoaded());

    hostSays("juceBack");
    EXPECT_EQ(panel.wentHome, 1);
    hostSays(utf8("messageId=setBrowserTitle;我的,页面"));
    EXPECT_EQ(component->getWebPageTitle(), utf8("我的页面"));
    EXPECT_EQ(panel.titles, std::vector<juce::String>{utf8("我的页面")});
    hostSays("software://param/SZ000001");
    deliverPostedMessages();
    EXPECT_EQ(mainWindow.summary(), std::vector<juce::String>{"201:min.json:SZ000001"});
    EXPECT_FALSE(component->mayOpen("software://toPage/news.json"));
    EXPECT_TRUE(component->mayOpen("http://127.0.0.1:18083/#/news"));
}

TEST_F(WebComponentTest, LiveQuotesGoToThePageAndEndWithIt) {
    show(kMakerPage);
    hostSays("messageId=registerQuotation;SH600000,SZ000001");
    auto* feed = Global_QuoteDataMgr::getInstance();
    EXPECT_EQ(feed->getCodes(), (std::vector<std::string>{"SH600000", "SZ000001"}));
    const auto quote = quoteOf("SH600000", 10.5, 10.0);
    feed->getReceiver().lock()->recv(2, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(&quote), sizeof(quote));
    ASSERT_TRUE(runUntil([&] {
        for (const auto& text : window.hostGot())
            if (text.rfind("qvQuotation={\r\n  \"StockCode\": \"SH600000\"", 0) == 0)
                return true;
        return false;
    }));
    hostSays("messageId=cancelQuotation;SZ000001");
    EXPECT_EQ(feed->getCodes(), std::vector<std::string>{"SH600000"});

    auto* borrowed = view();
    component.reset();
    EXPECT_TRUE(feed->getCodes().empty()) << "a page that goes releases its codes";
    EXPECT_TRUE(borrowed->isParked());
    EXPECT_EQ(borrowed->getListener(), nullptr);
    EXPECT_EQ(borrowed->getAddress(), "http://127.0.0.1:18083/#/f10/0?token=TOKEN&style=black")
        << "the parked view keeps its page";
}

// While the page loads, its place shows the component's own place-holder, not the host's window.
// Left and shown again, the page comes back as it was, with no new load, while a page of another
// kind takes a view of its own (the kept page stays kept).
TEST_F(WebComponentTest, APageShowsOnlyOnceLoadedAndComesBackAsItWasLeft) {
    show(kMakerPage);
    EXPECT_FALSE(component->isPageLoaded());
    EXPECT_EQ(hostsWindow(), nullptr) << "the host's window covers the place-holder while the page loads";
    hostSays("OnLoadEnd");
    EXPECT_NE(hostsWindow(), nullptr) << "the loaded page does not show";

    auto* kept = view();
    const auto sent = window.hostGot().size();
    component.reset();
    show("http://127.0.0.1:18083/#/news/latest?style=#style#");
    EXPECT_NE(view(), kept) << "a page of another kind took the kept page's view";
    component.reset();

    show(kMakerPage);
    EXPECT_EQ(view(), kept);
    EXPECT_TRUE(component->isPageLoaded()) << "the page shown before did not come back as it was";
    EXPECT_NE(hostsWindow(), nullptr);
    EXPECT_TRUE(hostGotInOrder({"qvBrowserId=" + std::to_string(kept->getBrowserId())}));
    const auto got = window.hostGot();
    EXPECT_EQ(std::count_if(got.begin() + static_cast<long>(sent), got.end(),
                            [](const std::string& text) { return text.rfind("http://127.0.0.1:18083/#/f10/", 0) == 0; }),
              0)
        << "the kept page was loaded again";

    // Both kept, a page of a third kind takes a kept view over, and loads its own page there.
    component.reset();
    ASSERT_EQ(CWebComponentMgr::kKeptPages, 2);
    show("http://127.0.0.1:18083/#/third/#stock#?style=#style#");
    EXPECT_EQ(CWebComponentMgr::getInstance()->getNumBrowsers(), 2) << "a view made past the kept pages";
    EXPECT_FALSE(component->isPageLoaded()) << "a view taken over showed its page as this one's";
    EXPECT_EQ(hostsWindow(), nullptr);
    EXPECT_TRUE(hostGotInOrder({"http://127.0.0.1:18083/#/third/0?style=black"}));
}

}  // namespace
