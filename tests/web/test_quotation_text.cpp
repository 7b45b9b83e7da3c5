// The texts pages read: the quote push, and the component messages of a page's profile and unread
// counts as the main window receives them.
#include <cmath>
#include <limits>

#include "web/bridge/page_bridge.h"
#include "web/quote_feed/quotation_text.h"
#include "web_test_support.h"

namespace {

using namespace web_test;

// The whole text is compared, so key order, line breaks, indentation and number form are all
// fixed: 10.0 goes out as 10, and the field HuanShou goes out under the key HuanShouLv.
TEST(QuotationText, IsThePushKeyAndTheQuotesJsonInItsOrder) {
    auto quote = quoteOf("SH600000", 10.23, 10.0);
    quote.ZhangDie = 0.23;
    quote.ZhangFu = 2.3;
    // This is 2^53 + 1. Passing through a double would make it 9007199254740992, so the value has
    // to stay an integer on its way into the text.
    quote.ChengJiaoLiang = 9007199254740993;  // beyond a double's exact integers
    quote.ChengJiaoE = 1234567890.12;
    quote.JunJia = 10.1;
    quote.HuanShou = 0.1 + 0.2;
    // JSON has no NaN, so the text must carry null here to remain parseable.
    quote.LiangBi = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(quotation_text::push("SH600000", quote),
              "qvQuotation={\r\n"
              "  \"StockCode\": \"SH600000\",\r\n"
              "  \"ZuiXinJia\": 10.23,\r\n"
              "  \"ZuoShouJia\": 10,\r\n"
              "  \"ZhangDie\": 0.23,\r\n"
              "  \"ZhangFu\": 2.3,\r\n"
              "  \"ChengJiaoLiang\": 9007199254740993,\r\n"
              "  \"ChengJiaoE\": 1234567890.12,\r\n"
              "  \"JunJia\": 10.1,\r\n"
              "  \"HuanShouLv\": 0.30000000000000004,\r\n"
              "  \"LiangBi\": null\r\n"
              "}");
    // Every value reads back as it was.
    const auto parsed = juce::JSON::parse(juce::String(quotation_text::push("B$99\"1", quote)).fromFirstOccurrenceOf("=", false, false));
    // The parser gets what follows the first equals sign. The quote mark inside this code has to
    // be escaped, or the JSON string would end early.
    EXPECT_EQ(parsed["StockCode"].toString(), "B$99\"1");
    EXPECT_EQ(static_cast<double>(parsed["HuanShouLv"]), 0.1 + 0.2);
    // Read as a 64-bit integer, since a cast to double would lose the last digit again.
    EXPECT_EQ(static_cast<juce::int64>(parsed["ChengJiaoLiang"]), 9007199254740993);
}

class PageMessages : public WebTest {};

// The bridge's sender for these requests.
class NamedPage : public page_bridge::Page {
public:
    juce::String bridgeSenderName() const override { return "WebBrowser_news"; }
    juce::String shownAddress() const override { return "http://127.0.0.1:18083/#/news"; }
    void setPageTitle(const juce::String&) override {}
};

// Both requests are handled for the same page, whose bridgeSenderName() comes out as
// BY_COMPONENT_NAME.
TEST_F(PageMessages, ProfileAndUnreadCountsReachTheMainWindowAsItReadsThem) {
    RecordingComponent mainWindow("MAINCOMPONENT");
    NamedPage page;
    ASSERT_TRUE(page_bridge::handlePageRequest(utf8("messageId=updatePersonalInfo;网友,p.png,1"), page,
                                               page_bridge::webPageRequests()));
    ASSERT_TRUE(page_bridge::handlePageRequest("messageId=unReadNotice;12", page, page_bridge::webPageRequests()));
    // The messages are posted, not handed over directly, so the texts are checked after this has
    // delivered them.
    deliverPostedMessages();
    ASSERT_EQ(mainWindow.texts.size(), 2u);
    EXPECT_EQ(mainWindow.texts[0], messageText({"{", R"(  "BY_COMPONENT_NAME": "WebBrowser_news",)",
                                                R"(  "TO_COMPONENT_NAME": "MAINCOMPONENT",)", R"(  "FunctionNo": 222,)",
                                                R"(  "NickName": "\u7f51\u53cb",)", R"(  "Photo": "p.png",)", R"(  "Sex": "1")", "}"}));
    // The request carries just 12. The flag "1" is added by the handler, and the count stays a
    // string while FunctionNo is a number.
    EXPECT_EQ(mainWindow.texts[1], messageText({"{", R"(  "BY_COMPONENT_NAME": "WebBrowser_news",)",
                                                R"(  "TO_COMPONENT_NAME": "MAINCOMPONENT",)", R"(  "FunctionNo": 223,)",
                                                R"(  "MessageFlag": "1",)", R"(  "MessageCount": "12")", "}"}));
}

}  // namespace
