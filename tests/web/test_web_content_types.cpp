// The content types of the web pages: where an embedded web page's address and title come from,
// which registered names are web pages' (the router's broadcasts to web pages reach them), and
// the algorithm window, which no page creates.
#include <gtest/gtest.h>

#include "frame/components/content_factory.h"
#include "web_test_support.h"

namespace {

juce::var properties(const char* json) { return juce::JSON::parse(juce::String(json)); }

}  // namespace

TEST(WebTypes, AWebPageFindsItsAddressInItsPropertiesOrThePageRequest) {
    const struct {
        const char* properties;
        const char* code;
        const char* address;
        const char* title;
        const char* codeLeft;  // the security the page's content is told afterwards
        bool made;
    } cases[] = {
        {R"({"url": "http://h/#/f10/"})", "SH600000", "http://h/#/f10/", "", "SH600000", true},
        {R"({"url": ""})", "http://h/#/news/1", "http://h/#/news/1", "news", "", true},
        {"{}", "http://h/#/news/1", "http://h/#/news/1", "news", "", true},
        {"3", "http://h/#/news/1", "", "", "http://h/#/news/1", false},
        {"", "http://h/#/news/1", "", "", "http://h/#/news/1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        ContentRequest request{"WebBrowser_news", properties(c.properties), c.code, "news"};
        const auto made = ContentFactory::getInstance().create(request);
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(request.address, c.address);
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.code, c.codeLeft);
    }
    CWebComponentMgr::deleteInstance();
}

TEST(WebTypes, WebPageNamesContainTheTypeNameAnywhere) {
    const auto& factory = ContentFactory::getInstance();
    for (const auto* name : {"WebBrowser", "WebBrowser_news", "Dlg_WebBrowser", "xWebBrowserx"})
        EXPECT_TRUE(factory.isWebPageName(name)) << name;
    for (const auto* name : {"webbrowser", "Web", "ReportList", ""})
        EXPECT_FALSE(factory.isWebPageName(name)) << name;
}

TEST(WebTypes, NoPageCreatesTheAlgorithmWindow) {
    ContentRequest request{"QvAlgorithm", properties("{}")};
    EXPECT_TRUE(ContentFactory::getInstance().isRegistered("QvAlgorithm"));
    EXPECT_EQ(ContentFactory::getInstance().create(request), nullptr);
}
