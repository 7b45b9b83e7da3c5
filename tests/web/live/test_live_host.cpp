// The real browser host (WebKitGTK in a GtkPlug inside the view's window) against the web
// application stand-in, under an X server: the host reports its window before anything else, the
// page's load events follow, a page button's request and a page link reach the program, pushes
// reach the page, and the login token and the watch list reach only a page on the origin the
// program loaded; the view knows the address of the page the host shows; the host's window stands
// on the background it was given, before any page, and on the one it is told later; a load within
// the page shown is reported as a load; only the main frame of a maker page reaches the bridge, by a
// text, by going to a program link or by sending the top window to one; Escape and the function
// keys come back to the program from a page that has the keys, and so do the letters and digits
// where the page's focus is on nothing that takes text; a page that fails to load shows our message
// with a retry; what the engine keeps on disk is the user's alone and holds no login token.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "qv_build_paths.h"
#include "WebServer.h"
#include "look/skin/colour_ids.h"
#include "platform/log.h"
#include "web/bridge/page_bridge.h"
#include "screenshots/screen_picture.h"
#include "test_support/pixels.h"
#include "web/quote_feed/quotation_text.h"
#include "real_host_test.h"
#include "look/desktop/queued_x_events.h"
#include "test_support/real_input.h"

namespace {

using namespace web_test;

constexpr int kHostWait = 60000;

class LiveHost : public RealHostTest {
protected:
    void SetUp() override {
        RealHostTest::SetUp();
        if (!started)
            return;
        app = std::make_unique<qvweb::WebServer>(std::vector<qvweb::Endpoint>{{"127.0.0.1", 0}}, site);
        elsewhere = std::make_unique<qvweb::WebServer>(std::vector<qvweb::Endpoint>{{"127.0.0.1", 0}}, elsewhereSite);
        const auto host = "127.0.0.1:" + std::to_string(app->endpoints()[0].port);
        dir.getChildFile("settings.json")
            .replaceWithText(R"({"web": {"siteHost": ")" + host + R"(", "appHost": ")" + host + R"("}})");
    }
    void TearDown() override {
        RealHostTest::TearDown();
        app.reset();
        elsewhere.reset();
    }

    std::string address(const qvweb::WebServer& server, const std::string& route) const {
        return "http://127.0.0.1:" + std::to_string(server.endpoints()[0].port) + "/#" + route;
    }
    // A view of the pool in the window, its host started without a start page; null when the host
    // did not report its window.
    CCefBrowser* launchedView(juce::Colour background = {}) {
        auto* view = dynamic_cast<CCefBrowser*>(CWebComponentMgr::getInstance()->createBrowser());
        if (!background.isTransparent())
            view->setColour(colour_ids::componentBackground, background);
        window.setContentNonOwned(view, false);
        view->launchHost("");
        if (!runUntil([&] { return !hostTexts().empty(); }, kHostWait))
            return nullptr;
        view->setHostBrowserWindow(platform::readCopyDataCommandText(window.texts.front().toStdString())->senderHandle);
        return view;
    }
    // The host's texts as they came, read by their frame.
    std::vector<std::string> hostTexts() const {
        std::vector<std::string> texts;
        for (const auto& text : window.texts)
            if (const auto frame = platform::readCopyDataCommandText(text.toStdString()))
                texts.push_back(frame->payload);
        return texts;
    }
    bool hostSaid(const std::string& text) const {
        const auto texts = hostTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static void drive(qvweb::WebSite& target, const std::string& route, const std::string& command) {
        target.answer({"POST", "/drive", "", route + "\n" + command});
    }
    // What the pages of a site reported seeing: "route|key|value" per entry.
    static std::vector<std::string> seen(qvweb::WebSite& target) {
        std::vector<std::string> entries;
        const auto parsed = juce::JSON::parse(juce::String(target.answer({"GET", "/seen", "", ""}).body));
        if (const auto* list = parsed.getArray())
            for (const auto& entry : *list)
                entries.push_back((entry["route"].toString() + "|" + entry["key"].toString() + "|" +
                                   entry["value"].toString())
                                      .toStdString());
        return entries;
    }
    static bool sawKey(qvweb::WebSite& target, const std::string& key) {
        for (const auto& entry : seen(target))
            if (entry.find("|" + key + "|") != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<qvweb::WebSite> site = std::make_shared<qvweb::WebSite>();
    std::shared_ptr<qvweb::WebSite> elsewhereSite = std::make_shared<qvweb::WebSite>();
    std::unique_ptr<qvweb::WebServer> app;
    std::unique_ptr<qvweb::WebServer> elsewhere;
};

TEST_F(LiveHost, ShowsTheStandInsPageAndCarriesTextsBothWays) {
    auto* view = dynamic_cast<CCefBrowser*>(CWebComponentMgr::getInstance()->createBrowser());
    window.setContentNonOwned(view, false);
    view->launchHost("black");
    ASSERT_TRUE(runUntil([&] { return !hostTexts().empty(); }, kHostWait)) << "the host did not report";
    const auto report = platform::readCopyDataCommandText(window.texts.front().toStdString());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->payload, "HWND") << "its window before any other event";
    EXPECT_EQ(report->id, 100000);
    EXPECT_NE(report->senderHandle, 0);
    view->setHostBrowserWindow(report->senderHandle);

    // The program's page: load events, then the pushes of the page's start reach it.
    const auto page = address(*app, "/news/latest?token=0&style=black");
    window.texts.clear();
    view->loadUrl(page, false);
    ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait));
    const auto texts = hostTexts();
    EXPECT_LT(std::find(texts.begin(), texts.end(), "OnLoadStart"), std::find(texts.begin(), texts.end(), "OnLoadEnd"));
    view->sendClientData("SH600000,SZ000001");
    view->sendUserInfo("TOKEN");
    const auto quote = quoteOf("SH600000", 10.5, 10.0);
    ASSERT_TRUE(view->getHostLink().lock()->send(quotation_text::push("SH600000", quote)));
    ASSERT_TRUE(runUntil([&] { return sawKey(*site, "qvQuotation") && sawKey(*site, "qvUserInfo"); }, kHostWait));
    for (const auto& entry : seen(*site)) {
        if (entry.find("|qvQuotation|") != std::string::npos) {
            EXPECT_NE(entry.find("\"StockCode\": \"SH600000\""), std::string::npos) << entry;
        }
        if (entry.find("|qvClientData|") != std::string::npos) {
            EXPECT_EQ(entry, "/news/latest|qvClientData|SH600000,SZ000001");
        }
        if (entry.find("|qvUserInfo|") != std::string::npos) {
            EXPECT_EQ(entry, "/news/latest|qvUserInfo|TOKEN");
        }
    }

    // A page button's request and a page link reach the program; the link does not navigate.
    drive(*site, "/news/latest", "toKPage");
    ASSERT_TRUE(runUntil([&] { return hostSaid("messageId=toKPage;SH600000"); }, kHostWait));
    drive(*site, "/news/latest", "link-newsInfo");
    const auto link = "software://newsInfo/" + address(*app, "/news/detail/2");
    ASSERT_TRUE(runUntil([&] { return hostSaid(link); }, kHostWait));
    runMessages(300);
    const auto after = hostTexts();
    EXPECT_EQ(std::count(after.begin(), after.end(), std::string("OnLoadStart")), 1) << "the page stayed where it was";
}

TEST_F(LiveHost, TheTokenAndWatchListReachOnlyThePageOnTheProgramsOrigin) {
    auto* view = launchedView();
    ASSERT_NE(view, nullptr) << "the host did not report";
    view->loadUrl(address(*app, "/mine/setting?style=white"), false);
    ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait));

    EXPECT_EQ(view->getShownAddress(), juce::String(address(*app, "/mine/setting?style=white")));

    // The page leaves for another origin on its own: the view learns the address it shows now,
    // and the token and the watch list sent then stay with the host; the quotes still reach it.
    window.texts.clear();
    const auto other = address(*elsewhere, "/elsewhere");
    drive(*site, "/mine/setting", "go:" + other);
    ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait));
    EXPECT_EQ(view->getShownAddress(), juce::String(other));
    view->sendUserInfo("TOKEN");
    view->sendClientData("SH600000");
    ASSERT_TRUE(view->getHostLink().lock()->send(quotation_text::push("SH600000", quoteOf("SH600000", 10.5, 10.0))));
    ASSERT_TRUE(runUntil([&] { return sawKey(*elsewhereSite, "qvQuotation"); }, kHostWait))
        << "the other origin's page got no quote";
    EXPECT_FALSE(sawKey(*elsewhereSite, "qvUserInfo"));
    EXPECT_FALSE(sawKey(*elsewhereSite, "qvClientData"));
}

// A load the program asks for whose address differs from the page shown only after "#" (the maker's
// pages are one document with their routes there): the engine goes there within the page and says
// nothing of a load, also when it gives up a load asked for just before (a parked view's blank page
// before the next owner's address). The host reports the load all the same, and the user
// information then reaches the page at its new route.
TEST_F(LiveHost, ALoadWithinThePageShownIsReportedAndTheUserInformationReachesIt) {
    for (const bool blankBefore : {false, true}) {
        SCOPED_TRACE(blankBefore ? "a blank page asked for just before" : "straight from the page shown");
        auto* view = launchedView();
        ASSERT_NE(view, nullptr) << "the host did not report";
        view->loadUrl(address(*app, "/news/latest?style=black"), false);
        ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait));

        window.texts.clear();
        const std::string route = blankBefore ? "/mine/setting" : "/news/announcement";
        if (blankBefore)
            view->loadUrl("about:blank", false);
        view->loadUrl(address(*app, route + "?style=black"), false);
        ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait)) << "no load reported";
        view->sendUserInfo("TOKEN");
        EXPECT_TRUE(runUntil(
            [&] {
                const auto entries = seen(*site);
                return std::find(entries.begin(), entries.end(), route + "|qvUserInfo|TOKEN") != entries.end();
            },
            kHostWait))
            << "the page at " << route << " did not get the user information";
        window.clearContentComponent();
        CWebComponentMgr::deleteInstance();
        CWebComponentMgr::getInstance()->setHostPlace(
            {QV_BROWSER_HOST, dir.getChildFile("channels").getFullPathName().toStdString()});
        window.texts.clear();
    }
}

TEST_F(LiveHost, APageThatNamesNoEncodingReadsAsUtf8) {
    // As the notice pop-up writes its pushed pages: UTF-8 without a byte-order mark, and the page
    // itself may name no encoding.
    const auto file = dir.getChildFile("notice.html");
    ASSERT_TRUE(file.replaceWithText(utf8("<html><body><p id=\"t\">收盘提醒</p>\r\n<script>"
                                          "qvSend(\"messageId=\" + document.getElementById(\"t\").textContent);"
                                          "</script></body></html>"),
                                     false, false, "\r\n"));
    auto* view = launchedView();
    ASSERT_NE(view, nullptr) << "the host did not report";
    view->loadUrl(juce::URL(file).toString(false), false);
    ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait));
    const auto said = [&] {
        for (const auto& text : hostTexts())
            if (text.rfind("messageId=", 0) == 0)
                return text;
        return std::string();
    };
    ASSERT_TRUE(runUntil([&] { return !said().empty(); }, kHostWait)) << "the page's script did not run";
    EXPECT_EQ(said(), utf8("messageId=收盘提醒").toStdString());
}

// The bridge's side of a view, as the page component has it: the page shown is the one its host
// reported last.
class ViewPage : public page_bridge::Page {
public:
    explicit ViewPage(const CCefBrowser& shown) : view(shown) {}
    juce::String bridgeSenderName() const override { return "WebBrowser_live"; }
    juce::String shownAddress() const override { return view.getShownAddress(); }
    void setPageTitle(const juce::String&) override {}
    void openOutside(const std::string& address) override { outside.push_back(address); }

    std::vector<std::string> outside;

private:
    const CCefBrowser& view;
};

// A maker page with a frame of another site inside, the program's log in the test's folder, and the
// page component's handling of the host's texts. The program reads its settings once a process: only
// the first test to use the bridge finds its own stand-in among the maker's hosts.
class LiveHostFramed : public LiveHost {
protected:
    void SetUp() override {
        LiveHost::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto logger = platform::log::createLogger("QvStock");
        platform::log::setLoggerPath(logger, logFolder().getFullPathName().toStdString());
        platform::log::setLoggerDisplay(logger, false);
        platform::log::start();
    }

    static std::string origin(const qvweb::WebServer& server) {
        return "http://127.0.0.1:" + std::to_string(server.endpoints()[0].port);
    }
    static std::string escaped(const std::string& text) {
        return juce::URL::addEscapeChars(text, true).toStdString();
    }
    // The maker page's address: its own query first, then its frame of the other site with the
    // frame's query.
    std::string framedPage(const std::string& ownQuery, const std::string& frameQuery) const {
        return origin(*app) + "/framed?" + ownQuery + "frame=" + escaped(origin(*elsewhere) + "/frame-sender?" + frameQuery);
    }
    // What the page component does with each text of its host.
    void handleHostTexts(page_bridge::Page& page) const {
        for (const auto& text : hostTexts())
            if (text != "OnLoadStart" && text != "OnLoadEnd" && text != "here" && text.rfind("OnPageAddress=", 0) != 0)
                page_bridge::handleLink(juce::String::fromUTF8(text.c_str()), page);
    }
    long refusalsOfTheFrame() const {
        const auto texts = hostTexts();
        return std::count(texts.begin(), texts.end(), "OnFrameRefused=" + origin(*elsewhere));
    }
    // The refusals the program logged, with the frame's origin.
    int loggedRefusals() const {
        platform::log::flush();
        juce::StringArray lines;
        logFolder().getChildFile("QvStock.log").readLines(lines);
        // The log counts a record that repeats the one before it instead of writing it again.
        int refused = 0;
        bool lastWasRefusal = false;
        for (const auto& line : lines) {
            if (line.contains("last line repeated ")) {
                if (lastWasRefusal)
                    refused += line.fromFirstOccurrenceOf("last line repeated ", false, false).getIntValue();
                continue;
            }
            lastWasRefusal = line.contains("refused") && line.contains(origin(*elsewhere));
            refused += lastWasRefusal ? 1 : 0;
        }
        return refused;
    }
    juce::File logFolder() const { return dir.getChildFile("log"); }
};

// The frame tries every way to the program: requests and a link sent straight to the engine's
// message handler (or through qvSend), an anchor its script clicks to a program link, and its
// location assigned to one. None of them reaches the program: the host refuses each and reports it
// with the frame's origin, which the program logs, and the watch list stays as it was. The maker
// page's own request, and its own links the same two ways, are still carried out.
TEST_F(LiveHostFramed, AFrameOfAnotherSiteInsideAMakerPageDoesNotReachTheBridge) {
    auto& defaultGroup = watchLists.groups[WatchListStore::defaultGroupKey()];
    defaultGroup = {"SH000001"};

    auto* view = launchedView();
    ASSERT_NE(view, nullptr) << "the host did not report";
    ViewPage page(*view);
    const char* frameTexts[] = {"messageId=addMyStockGroup;SH600000", "messageId=deleteMyStockGroup;SH000001",
                                "messageId=toQQHelper;10001", "software://addMyStockGroup/SZ000001"};
    const std::string frameClicked = "software://addMyStockGroup/SH600000";
    const std::string frameWent = "software://addMyStockGroup/SH600962";
    std::string frameQuery;
    for (const char* text : frameTexts)
        frameQuery += "send=" + escaped(text) + "&";
    frameQuery += "click=" + escaped(frameClicked) + "&go=" + escaped(frameWent);
    const std::string ownText = "messageId=addMyStockGroup;SZ000001";
    const std::string ownClicked = "software://addMyStockGroup/SZ000002";
    const std::string ownWent = "software://addMyStockGroup/SZ000003";
    window.texts.clear();
    view->loadUrl(framedPage("send=" + escaped(ownText) + "&click=" + escaped(ownClicked) + "&go=" + escaped(ownWent) + "&",
                             frameQuery),
                  false);
    ASSERT_TRUE(runUntil([&] { return hostSaid(ownText); }, kHostWait)) << "the maker page's own text did not come";
    const long frameTries = std::size(frameTexts) + 2;
    EXPECT_TRUE(runUntil([&] { return refusalsOfTheFrame() >= frameTries; }, kHostWait))
        << refusalsOfTheFrame() << " of the frame's " << frameTries << " tries refused with its origin";
    // The maker page's links once the frame's are decided on: going to a link, the page stops what
    // it still loads, the frame's navigation under way included.
    drive(*site, "/framed", "follow");
    EXPECT_TRUE(runUntil([&] { return hostSaid(ownClicked) && hostSaid(ownWent); }, kHostWait))
        << "the maker page's links: the clicked one " << (hostSaid(ownClicked) ? "came" : "did not come")
        << ", the one gone to " << (hostSaid(ownWent) ? "came" : "did not come");
    handleHostTexts(page);

    EXPECT_EQ(defaultGroup, (std::vector<juce::String>{"SH000001", "SZ000001", "SZ000002", "SZ000003"}));
    EXPECT_TRUE(page.outside.empty()) << "the frame started " << page.outside.front();
    for (const auto& text : {std::string(frameTexts[0]), std::string(frameTexts[1]), std::string(frameTexts[2]),
                             std::string(frameTexts[3]), frameClicked, frameWent})
        EXPECT_FALSE(hostSaid(text)) << text << " reached the program";
    EXPECT_EQ(refusalsOfTheFrame(), frameTries);
    EXPECT_EQ(loggedRefusals(), frameTries);
    const auto texts = hostTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("OnLoadStart")), 1) << "the page stayed where it was";
}

// A frame whose sandbox lets it move the top window sends it to a program link, with no click: a
// frame of another site, and a frame served by the maker's own host, whose sandbox gives its
// document an opaque origin (its requests still name the maker's address). Neither link is carried
// out: the host refuses each, named by the origin that asked ("null" for the opaque one), and the
// watch list stays as it was.
TEST_F(LiveHostFramed, AFrameMovingTheTopWindowToAProgramLinkIsRefused) {
    auto& defaultGroup = watchLists.groups[WatchListStore::defaultGroupKey()];
    defaultGroup = {"SH000001"};
    auto* view = launchedView();
    ASSERT_NE(view, nullptr) << "the host did not report";
    ViewPage page(*view);
    struct Case {
        const char* name;
        bool makersHost;
        const char* sandbox;
        const char* link;
    };
    const Case cases[] = {
        {"another site's frame", false, "allow-scripts allow-same-origin allow-top-navigation",
         "software://addMyStockGroup/SH600000"},
        {"a sandboxed frame of the maker's host", true, "allow-scripts allow-top-navigation",
         "software://addMyStockGroup/SH600962"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.texts.clear();
        const auto frameOrigin = origin(c.makersHost ? *app : *elsewhere);
        const std::string refusal = "OnFrameRefused=" + (c.makersHost ? std::string("null") : frameOrigin);
        view->loadUrl(origin(*app) + "/framed?here=1&sandbox=" + escaped(c.sandbox) +
                          "&frame=" + escaped(frameOrigin + "/frame-sender?top=" + escaped(c.link)),
                      true);
        ASSERT_TRUE(runUntil([&] { return hostSaid(refusal) || hostSaid(c.link); }, kHostWait))
            << "the frame's link was neither refused nor carried out";
        handleHostTexts(page);
        EXPECT_FALSE(hostSaid(c.link)) << "the frame's link reached the program";
        EXPECT_TRUE(hostSaid(refusal));
    }
    EXPECT_EQ(defaultGroup, (std::vector<juce::String>{"SH000001"}));
    EXPECT_TRUE(page.outside.empty()) << "a frame started " << page.outside.front();
}

// A sandboxed frame of the maker's host (an opaque origin) first sends the top window somewhere the
// page does not leave for: an address that answers with no content, bytes the engine does not show,
// one that never answers replaced at once by one with no content, a place within the page. The page
// stays, and so does its frame: its program link afterwards is refused as the opaque frame's, as it
// would have been at once.
TEST_F(LiveHostFramed, AnOpaqueFrameStaysKnownThroughNavigationsThatDoNotCommit) {
    auto& defaultGroup = watchLists.groups[WatchListStore::defaultGroupKey()];
    defaultGroup = {"SH000001"};
    auto* view = launchedView();
    ASSERT_NE(view, nullptr) << "the host did not report";
    ViewPage page(*view);
    // Takes the connection into its backlog and never answers: a navigation there stays pending.
    juce::StreamingSocket silent;
    ASSERT_TRUE(silent.createListener(0, "127.0.0.1"));
    const auto silentAddress = "http://127.0.0.1:" + std::to_string(silent.getBoundPort()) + "/";
    const std::string link = "software://addMyStockGroup/SH600962";
    // How the top window's navigation settles: back on the page (it ended without committing: the
    // page, which keeps saying "here" and is not heard while it is being left, is heard again), or
    // moved within the page.
    enum class Settles { back, within };
    struct Case {
        const char* name;
        std::string address;  // where the frame sends the top window first (blanks apart: at once)
        Settles settles;
    };
    const auto own = origin(*app);
    const Case cases[] = {
        {"no content (204)", own + "/no-content", Settles::back},
        {"bytes the engine does not show", own + "/bytes", Settles::back},
        {"a pending navigation replaced", silentAddress + " " + own + "/no-content", Settles::back},
        {"a place within the page", "#within", Settles::within},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.texts.clear();
        view->loadUrl(origin(*app) + "/framed?here=1&sandbox=" + escaped("allow-scripts allow-top-navigation") +
                          "&frame=" + escaped(own + "/frame-sender?then=" + escaped(c.address) + "&then=" + escaped(link)),
                      true);
        ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait)) << "the page did not load";
        const auto pageAddress = view->getShownAddress().toStdString();
        const auto before = hostTexts().size();
        // Back: a load started after the page's own and the page heard since.
        const auto settled = [&] {
            const auto texts = hostTexts();
            const auto lastStart = std::find(texts.rbegin(), texts.rend(), "OnLoadStart").base();
            if (c.settles == Settles::within)
                return view->getShownAddress().toStdString() == pageAddress + c.address;
            return lastStart - texts.begin() > static_cast<long>(before) &&
                   std::find(lastStart, texts.end(), "here") != texts.end();
        };
        drive(*site, "/framed", "next");
        ASSERT_TRUE(runUntil(settled, kHostWait))
            << "the top window's navigation did not settle; the page shown is " << view->getShownAddress();
        drive(*site, "/framed", "next");
        ASSERT_TRUE(runUntil([&] { return hostSaid("OnFrameRefused=null") || hostSaid(link); }, kHostWait))
            << "the frame's link was neither refused nor carried out";
        handleHostTexts(page);
        EXPECT_FALSE(hostSaid(link)) << "the opaque frame's link reached the program";
    }
    EXPECT_EQ(defaultGroup, (std::vector<juce::String>{"SH000001"}));
    EXPECT_TRUE(page.outside.empty()) << "a frame started " << page.outside.front();
}

// Keys the window that holds a view hears, from wherever they come.
struct HeardKeys : juce::KeyListener {
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override {
        keys.push_back(key);
        return true;
    }
    bool heard(const juce::KeyPress& key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }
    std::vector<juce::KeyPress> keys;
};

// The page has the keys once the user clicked into it; Escape and the function keys, which the page
// leaves alone, come back to the program (as keys of the window that holds the page), with their
// modifiers. A key the page takes stays with the page.
TEST_F(LiveHost, EscapeAndTheFunctionKeysComeBackFromAPageWithTheKeys) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    // As in the program: an X event read ahead into Xlib's queue is handled without another.
    const QueuedXEventsWatch queuedEvents;
    HeardKeys heard;
    window.addKeyListener(&heard);
    auto* view = launchedView();
    ASSERT_NE(view, nullptr) << "the host did not report";
    window.texts.clear();
    view->loadUrl(address(*app, "/news/latest?token=0&style=black"), false);
    ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait));

    const auto page = view->getScreenBounds();
    real_input::clickAt(page.getCentreX(), page.getCentreY());
    ASSERT_TRUE(runUntil([&] { return view->hasKeyboardFocus(true); }, kHostWait)) << "the page did not take the keys";
    const struct {
        const char* name;
        juce::KeyPress key;
    } keys[] = {
        {"Escape", juce::KeyPress(juce::KeyPress::escapeKey)},
        {"F5", juce::KeyPress(juce::KeyPress::F5Key)},
        {"F10", juce::KeyPress(juce::KeyPress::F10Key)},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        real_input::pressKey(k.name);
        EXPECT_TRUE(runUntil([&] { return heard.heard(k.key); }, kHostWait)) << "the program did not hear it";
    }
    // A key the page takes (its input box has the focus) stays with the page.
    const auto sawEntry = [&](const std::string& entry) {
        const auto entries = seen(*site);
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    };
    drive(*site, "/news/latest", "focus:pageInput");
    ASSERT_TRUE(runUntil([&] { return sawEntry("/news/latest|taken|focus:pageInput"); }, kHostWait));
    real_input::type("q");
    real_input::pressKey("F3");
    ASSERT_TRUE(runUntil([&] { return heard.heard(juce::KeyPress(juce::KeyPress::F3Key)); }, kHostWait));
    EXPECT_TRUE(runUntil([&] { return sawEntry("/news/latest|typed|q"); }, kHostWait)) << "the page's box did not get it";
    EXPECT_FALSE(heard.heard(juce::KeyPress('q'))) << "a key the page takes came to the program";
    EXPECT_FALSE(hostSaid("OnKey=q"));
    EXPECT_FALSE(hostSaid("OnChar=q"));

    // Where the page's focus is on nothing that takes text, a letter or digit is the program's
    // (its keyboard search's), with the character it types.
    real_input::clickAt(page.getRight() - 30, page.getBottom() - 30);
    ASSERT_TRUE(runUntil([&] { return sawEntry("/news/latest|left|"); }, kHostWait)) << "the box kept the focus";
    real_input::type("7");
    EXPECT_TRUE(runUntil([&] { return heard.heard(juce::KeyPress('7', 0, '7')); }, kHostWait))
        << "a digit the page did not take did not come to the program";
    window.removeKeyListener(&heard);
}

// A page that fails to load (its port refuses the connection) shows our message in Chinese in place
// of the engine's English one, on the skin's background, with 重试: once the address answers, a
// click on 重试 loads it again. Pictures of the message in both skins into
// <build>/screenshots/web/{black,white}_load_failed.png.
TEST_F(LiveHost, AFailedLoadShowsOurMessageAndRetryLoadsTheAddressAgain) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    const QueuedXEventsWatch queuedEvents;
    const auto pictures = juce::File(QV_BROWSER_HOST).getParentDirectory().getParentDirectory().getChildFile(
        "screenshots/web");
    ASSERT_TRUE(pictures.createDirectory());
    const struct {
        const char* style;
        juce::Colour background;
    } skins[] = {{"black", juce::Colours::black}, {"white", juce::Colours::white}};
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.style);
        // A port nothing listens on: taken, then given up.
        auto revived = std::make_unique<qvweb::WebServer>(std::vector<qvweb::Endpoint>{{"127.0.0.1", 0}}, site);
        const auto port = revived->endpoints()[0].port;
        revived.reset();
        auto* view = launchedView(skin.background);
        ASSERT_NE(view, nullptr) << "the host did not report";
        window.texts.clear();
        const auto route = std::string("/news/failed/") + skin.style;
        const auto failing = "http://127.0.0.1:" + std::to_string(port) + "/#" + route + "?style=" + skin.style;
        view->loadUrl(failing, false);
        ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadError"); }, kHostWait));
        // The message stands on the skin's background, its text in another colour.
        const auto area = window.getLocalArea(view, view->getLocalBounds());
        const auto textShows = [&] {
            const auto picture = takeScreenPicture(window);
            const auto background = shareOfPixels(picture, area, [&](juce::Colour pixel) {
                return near(pixel, skin.background, 2);
            });
            return background > 0.9 && background < 1.0;
        };
        ASSERT_TRUE(runUntil(textShows, kHostWait)) << "no message on the skin's background";
        EXPECT_TRUE(writeScreenPicture(window, pictures.getChildFile(juce::String(skin.style) + "_load_failed.png")));

        revived = std::make_unique<qvweb::WebServer>(std::vector<qvweb::Endpoint>{{"127.0.0.1", port}}, site);
        const auto page = view->getScreenBounds();
        // 重试 stands centred 30 pixels below the page's middle.
        real_input::clickAt(page.getCentreX(), page.getCentreY() + 30);
        EXPECT_TRUE(runUntil(
            [&] {
                const auto entries = seen(*site);
                return std::find(entries.begin(), entries.end(), route + "|route|" + route) != entries.end();
            },
            kHostWait))
            << "重试 did not load the address again";
    }
}

TEST_F(LiveHost, TheWindowStandsOnTheGivenBackgroundBeforeAnyPage) {
    const juce::Colour given(0xff2a5d8f), toldLater(0xff8f5d2a);
    // No start page: whatever the host shows is its own window and the empty web view.
    auto* view = launchedView(given);
    ASSERT_NE(view, nullptr) << "the host did not report";

    const auto area = window.getLocalArea(view, view->getLocalBounds()).reduced(4);
    const auto shareIn = [&](juce::Colour colour) {
        return shareOfPixels(takeScreenPicture(window), area,
                             [colour](juce::Colour pixel) { return near(pixel, colour, 2); });
    };
    double share = 0.0;
    EXPECT_TRUE(runUntil([&] { return (share = shareIn(given)) == 1.0; }, kHostWait))
        << "the view stood on the given colour in " << share * 100 << "% of its area only";
    ASSERT_TRUE(view->sendHostMessage("qvBackground=", "#8f5d2a"));
    EXPECT_TRUE(runUntil([&] { return (share = shareIn(toldLater)) == 1.0; }, kHostWait))
        << "the view stood on the colour told later in " << share * 100 << "% of its area only";
}

// The engine's cache and site data: folders and files the user's alone, and no file holding the
// login token that a maker page's address carries (before and after "#").
TEST_F(LiveHost, TheEnginesStoreIsPrivateAndKeepsNoToken) {
    const auto store = dir.getChildFile("engine_store");
    const char* const variables[] = {"XDG_CACHE_HOME", "XDG_DATA_HOME"};
    std::vector<std::optional<std::string>> previous;
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        previous.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        ::setenv(variable, store.getChildFile(variable).getFullPathName().toRawUTF8(), 1);
    }
    const std::string token = "tk" + juce::Uuid().toDashedString().removeCharacters("-").toStdString();
    auto* view = launchedView();
    for (size_t i = 0; i < previous.size(); ++i) {
        if (previous[i])
            ::setenv(variables[i], previous[i]->c_str(), 1);
        else
            ::unsetenv(variables[i]);
    }
    ASSERT_NE(view, nullptr) << "the host did not report";
    const auto port = std::to_string(app->endpoints()[0].port);
    view->loadUrl("http://127.0.0.1:" + port + "/?token=" + token + "#/news/latest?token=" + token, false);
    ASSERT_TRUE(runUntil([&] { return hostSaid("OnLoadEnd"); }, kHostWait));
    // The host goes as the program ends it; what it wrote stays.
    window.clearContentComponent();
    CWebComponentMgr::deleteInstance();

    juce::Array<juce::File> entries;
    store.findChildFiles(entries, juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);
    ASSERT_FALSE(entries.isEmpty()) << "the engine kept nothing under " << store.getFullPathName();
    for (const auto& entry : entries) {
        struct stat info {};
        ASSERT_EQ(::lstat(entry.getFullPathName().toRawUTF8(), &info), 0);
        if (entry.getParentDirectory() == store || S_ISLNK(info.st_mode))
            continue;  // the test's own folders; links carry no access of their own
        EXPECT_EQ(info.st_mode & 077, 0u) << entry.getFullPathName() << " is open to others";
        if (S_ISREG(info.st_mode)) {
            juce::MemoryBlock bytes;
            entry.loadFileAsData(bytes);
            const std::string held(static_cast<const char*>(bytes.getData()), bytes.getSize());
            EXPECT_EQ(held.find(token), std::string::npos) << entry.getFullPathName() << " holds the login token";
        }
    }
}

}  // namespace
