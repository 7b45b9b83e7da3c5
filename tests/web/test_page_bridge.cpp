// Page requests and links of a web page: which request a text names, what each carries out and
// answers, and the checks on what pages hand over (digits, web addresses, encoding).
#include "web/bridge/page_bridge.h"
#include "web_test_support.h"

namespace {

using namespace web_test;

// The page the bridge acts on: keeps what it was asked, one line each.
class RecordingPage : public page_bridge::Page {
public:
    juce::String bridgeSenderName() const override { return "WebBrowser_news"; }
    juce::String shownAddress() const override { return address; }
    void setPageTitle(const juce::String& title) override { events.push_back("title:" + title); }
    void loadAddress(const juce::String& address) override { events.push_back("load:" + address); }
    void reloadPage() override { events.push_back("reload"); }
    void closePage() override { events.push_back("close"); }
    void holdQuotes(const std::vector<std::string>& codes) override { events.push_back("hold:" + joined(codes)); }
    void releaseQuotes(const std::vector<std::string>& codes) override { events.push_back("release:" + joined(codes)); }
    void openPopupWindow(const juce::String& address, const juce::String& title) override {
        events.push_back("popup:" + address + "|" + title);
    }
    void openOutside(const std::string& address) override { events.push_back("outside:" + juce::String(address)); }

    static juce::String joined(const std::vector<std::string>& codes) {
        juce::StringArray texts;
        for (const auto& code : codes)
            texts.add(code);
        return texts.joinIntoString(",");
    }
    std::vector<juce::String> events;
    // A page of the maker's web host (the settings' siteHost and appHost).
    juce::String address = "http://127.0.0.1:18083/#/news";
};

struct BridgeCase {
    const char* text;
    bool answer;
    std::vector<const char*> events;
};

class PageBridge : public WebTest {
protected:
    // What a case did: the page's events, then the messages that reached the main window, then
    // the default watch list when it changed.
    std::vector<juce::String> run(const char* text, bool& answer, bool asLink) {
        page.events.clear();
        mainWindow.received.clear();
        const auto before = watchLists.groups[WatchListStore::defaultGroupKey()];
        const auto input = utf8(text);
        answer = asLink ? page_bridge::handleLink(input, page)
                        : page_bridge::handlePageRequest(input, page, page_bridge::webPageRequests());
        deliverPostedMessages();
        auto events = page.events;
        for (const auto& message : mainWindow.received) {
            juce::StringArray fields;
            for (const char* key : {"FunctionNo", "BY_COMPONENT_NAME", "Page", "Code", "URL", "PageTitle", "NickName",
                                    "Photo", "Sex", "MessageFlag", "MessageCount"})
                if (message.hasProperty(key))
                    fields.add(message[key].toString());
            events.push_back("post:" + fields.joinIntoString("|"));
        }
        const auto& after = watchLists.groups[WatchListStore::defaultGroupKey()];
        if (after != before) {
            juce::StringArray codes;
            for (const auto& code : after)
                codes.add(code);
            events.push_back("watch:" + codes.joinIntoString(","));
        }
        return events;
    }
    void check(const std::vector<BridgeCase>& cases, bool asLinks) {
        for (const auto& c : cases) {
            SCOPED_TRACE(utf8(c.text));
            bool answer = false;
            const auto events = run(c.text, answer, asLinks);
            EXPECT_EQ(answer, c.answer);
            std::vector<juce::String> expected;
            for (const auto* event : c.events)
                expected.push_back(utf8(event));
            EXPECT_EQ(events, expected);
        }
    }

    RecordingPage page;
    RecordingComponent mainWindow{"MAINCOMPONENT"};
};

TEST_F(PageBridge, RequestsCarryOutTheirTable) {
    check({
              {"messageId=addMyStockGroup;SH600000", true, {"watch:SH600000"}},
              {"messageId=addMyStockGroup;SZ0,00001", true, {"watch:SH600000,SZ000001"}},
              {"messageId=addMyStockGroup;XX999999", true, {}},
              {"messageId=addMyStockGroup;,", false, {}},
              {"messageId=deleteMyStockGroup;SH600000", true, {"watch:SZ000001"}},
              {"messageId=registerQuotation;SH600000,,SZ000001", true, {"hold:SH600000,SZ000001"}},
              {"messageId=cancelQuotation;SZ000001", true, {"release:SZ000001"}},
              {"messageId=updatePersonalInfo;a,b", false, {}},
              {"messageId=updatePersonalInfo;网友,p.png,1", true,
               {"post:222|WebBrowser_news|网友|p.png|1"}},
              {"messageId=toTimePage;SH600000", true, {"post:201|WebBrowser_news|min.json|SH600000"}},
              {"messageId=toKPage", false, {}},
              {"messageId=toKPage;;", false, {}},
              {"xx messageId=toKPage;SH6000,00", true, {"post:201|WebBrowser_news|kline.json|SH600000"}},
              {"messageId=toF10Page;SZ000001", true, {"post:201|WebBrowser_news|f10.json|SZ000001"}},
              {"messageId=unReadNotice;3", true, {"post:223|WebBrowser_news|1|3"}},
              {"messageId=unReadMessage;1,2", true, {"post:223|WebBrowser_news|0|12"}},
              {"messageId=unReadMessage;-1", false, {}},
              {"messageId=unReadMessage;9999999999", false, {}},
              {"messageId=toQQHelper;10001", true, {"outside:http://127.0.0.1:18085/msgrd?v=3&site=qq&menu=yes&uin=10001"}},
              {"messageId=toQQHelper;1000&x=1", false, {}},
              {"messageId=toPopupWindow;标题,http://127.0.0.1:18083/#/popup,0", true,
               {"popup:http://127.0.0.1:18083/#/popup|标题"}},
              {"messageId=toPopupWindow;标题,javascript:alert(1),0", false, {}},
              {"messageId=toPopupWindow;标题,http://127.0.0.1:18083/", false, {}},
              {"messageId=toPageWithURL;http://127.0.0.1:18083/#/news/1,资讯", true,
               {"post:202|WebBrowser_news|web_blank.json|http://127.0.0.1:18083/#/news/1|资讯"}},
              {"messageId=toPageWithURL;file:///etc/passwd,x", false, {}},
              {"messageId=toPage;kline.json,SH600000", true, {"post:201|WebBrowser_news|kline.json|SH600000"}},
              {"messageId=toPage;kline.json", false, {}},
              {"messageId=setBrowserTitle;A,B", true, {"title:AB"}},
              {"messageId=reload;0", false, {"reload"}},
              {"messageId=onClose;0", false, {}},
              {"messageId=unknown;1", false, {}},
              {"toKPage;SH600000", false, {}},
          },
          false);
}

TEST_F(PageBridge, LinksAreFollowedByTheProgramAndOtherTextsLeftToTheView) {
    watchLists.groups[WatchListStore::defaultGroupKey()] = {"SZ000001", "B$991001"};
    check({
              {"", true, {}},
              {"messageId=toKPage;SH600000", true, {"post:201|WebBrowser_news|kline.json|SH600000"}},
              {"http://127.0.0.1:18083/#/news", true, {}},
              // News and notices open with the user's token and skin, as the 资讯 menu's pages do; an
              // address of another host gets no token.
              {"software://newsInfo/http://127.0.0.1:18083/#/n/1", false,
               {"load:http://127.0.0.1:18083/#/n/1?token=TOKEN&style=black"}},
              {"abc software://newsInfo/http://127.0.0.1:18083/#/n/2", false,
               {"load:http://127.0.0.1:18083/#/n/2?token=TOKEN&style=black"}},
              {"software://noticeInfo/https://127.0.0.1:18083/n", false,
               {"load:https://127.0.0.1:18083/n?token=TOKEN&style=black"}},
              {"software://noticeInfo/http://127.0.0.1:18083/#/news/notice/3?id=7", false,
               {"load:http://127.0.0.1:18083/#/news/notice/3?id=7&token=TOKEN&style=black"}},
              {"software://noticeInfo/http://elsewhere.example/n", false,
               {"load:http://elsewhere.example/n?token=0&style=black"}},
              {"software://mystockInfo/http://127.0.0.1:18083/#/m?color=red", false,
               {"load:http://127.0.0.1:18083/#/m?color=red&stock=SZ000001,B$991001"}},
              {"software://mystockInfo/http://127.0.0.1:18083/#/m", false,
               {"load:http://127.0.0.1:18083/#/m?stock=SZ000001,B$991001"}},
              {"software://toPage/news.json", false, {"post:201|WebBrowser_news|news.json|"}},
              {"software://addMyStockGroup/SH600000", false, {"watch:SZ000001,B$991001,SH600000"}},
              {"software://param/SZ000001", false, {"post:201|WebBrowser_news|min.json|SZ000001"}},
              {"software://toPopupWindow/http://127.0.0.1:18083/#/p", false, {"popup:http://127.0.0.1:18083/#/p|"}},
              {"software://http://127.0.0.1:18083/#/q", false, {"popup:http://127.0.0.1:18083/#/q|"}},
              {"software://newsInfo/javascript:alert(1)", false, {}},
              {"software://toPage/", false, {}},
          },
          true);
}

// Any page could once read the watch list and change it: only a page that its view shows on one of
// the maker's hosts reaches the bridge; the requests and links of any other are refused, with
// nothing carried out.
TEST_F(PageBridge, PagesOfOtherOriginsAreRefusedEveryRequestAndLink) {
    watchLists.groups[WatchListStore::defaultGroupKey()] = {"SZ000001"};
    const char* others[] = {
        "http://evil.example/#/news",
        "http://127.0.0.1:18084/#/news",          // another port
        "ftp://127.0.0.1:18083/",                 // neither http nor https
        "http://127.0.0.1:18083@evil.example/",   // the maker's host as a user name
        "http://evil.example/?u=http://127.0.0.1:18083/",
        "file:///tmp/notice_1.html",              // a pushed notice written to a file
        "about:blank",
        "",                                       // no page reported yet
    };
    for (const char* other : others) {
        page.address = other;
        SCOPED_TRACE(other);
        check({
                  {"messageId=addMyStockGroup;SH600000", false, {}},
                  {"messageId=deleteMyStockGroup;SZ000001", false, {}},
                  {"messageId=registerQuotation;SH600000", false, {}},
                  {"messageId=toQQHelper;10001", false, {}},
                  {"messageId=toPage;kline.json,SH600000", false, {}},
              },
              false);
        check({
                  {"software://addMyStockGroup/SH600000", false, {}},
                  {"software://mystockInfo/http://127.0.0.1:18083/#/m", false, {}},
                  {"software://toPage/news.json", false, {}},
                  {"http://127.0.0.1:18083/#/news", true, {}},
              },
              true);
    }
    EXPECT_EQ(watchLists.groups[WatchListStore::defaultGroupKey()], std::vector<juce::String>{"SZ000001"});

    // The maker's host, by either scheme, is served.
    page.address = "https://127.0.0.1:18083/#/news";
    check({{"messageId=addMyStockGroup;SH600000", true, {"watch:SZ000001,SH600000"}}}, false);
}

TEST(PageRequests, TheFirstNameThatTheFirstPieceHoldsDecides) {
    using page_bridge::Request;
    const struct {
        const char* text;
        std::optional<Request> web;
        std::optional<Request> popup;
        const char* argument;
    } cases[] = {
        {"messageId=toPageWithURL;http://a/,t", Request::toPageWithURL, Request::toPageWithURL, "http://a/,t"},
        {"messageId=toPage;a.json,SH600000", Request::toPage, Request::toPage, "a.json,SH600000"},
        {"messageId=unReadNotice_unReadMessage;1", Request::unReadNotice, Request::unReadMessage, "1"},
        {"messageId=onClose;;;x", std::nullopt, Request::onClose, "x"},
        {"messageId=toQQHelper;1;2;3", Request::toQQHelper, std::nullopt, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto web = page_bridge::parseRequest(c.text, page_bridge::webPageRequests());
        const auto popup = page_bridge::parseRequest(c.text, page_bridge::popupWindowRequests());
        ASSERT_EQ(web.has_value(), c.web.has_value());
        ASSERT_EQ(popup.has_value(), c.popup.has_value());
        if (web) {
            EXPECT_EQ(web->request, *c.web);
            EXPECT_EQ(web->argument, c.argument);
        }
        if (popup) {
            EXPECT_EQ(popup->request, *c.popup);
        }
    }
}

}  // namespace

// 通知中心 opened from a page was black in the white skin: its address carried no style.
TEST(PageRequests, MessageCentreCarriesTheTokenInItsRouteAndTheSkinInItsQuery) {
    const struct {
        juce::StringArray pieces;
        const char* ending;
    } cases[] = {
        {{"1", "0"}, "/#/messageCenter/1/0/#token#/?style=#style#"},
        {{"2", "7 7"}, "/#/messageCenter/2/7%207/#token#/?style=#style#"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(page_bridge::messageCenterAddress(c.pieces).endsWith(c.ending))
            << page_bridge::messageCenterAddress(c.pieces);
}
