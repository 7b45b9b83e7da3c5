// Page requests reach "MAINCOMPONENT" with their keys in the documented order.
#include "app/components/page_requests.h"
#include "component_test_support.h"

namespace {

// Collects the property names in the object's own order, which parsing takes from the text;
// anything but an object yields no names.
std::vector<juce::String> keysOf(const juce::var& message) {
    std::vector<juce::String> keys;
    if (auto* object = message.getDynamicObject())
        for (const auto& property : object->getProperties())
            keys.push_back(property.name.toString());
    return keys;
}

}  // namespace

// Five requests are made with the receiver already registered and then delivered together. They
// are recorded in call order, so each index below belongs to the call at the same place.
TEST(PageRequests, OpenPageRequestsCarryTheFiveValues) {
    RecordingComponent main("MAINCOMPONENT");
    openPage("ReportList", "mystock.json", "SH600000", 1, "__default");
    openMinutePage("ReportList", "SZ000001", 0, "");
    openKlinePage("ReportList", "SZ000002", 2, "x");
    openF10Page("ReportList", "SH600036", 0, "");
    openKlinePageWithParam("KChart", "SH600000", 5, 0, "");
    deliverPostedMessages();

    // An ASSERT, because the checks that follow index into the list.
    ASSERT_EQ(main.received.size(), 5u);
    const std::vector<juce::String> keys{"BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "Page",
                                         "Code", "TypeLinkage", "SourceLinkage"};
    // The functions differ only in the values they fill in; keys, number and receiver are the same
    // for all five.
    for (const auto& message : main.received) {
        EXPECT_EQ(keysOf(message), keys);
        EXPECT_EQ(static_cast<int>(message["FunctionNo"]), 201);
        EXPECT_EQ(message["TO_COMPONENT_NAME"].toString(), "MAINCOMPONENT");
        // Checked separately because a text such as "1" would also convert to an int.
        EXPECT_TRUE(message["TypeLinkage"].isInt()) << "a number, not a text";
    }
    EXPECT_EQ(main.received[0]["Page"].toString(), "mystock.json");
    EXPECT_EQ(main.received[0]["SourceLinkage"].toString(), "__default");
    EXPECT_EQ(main.received[1]["Page"].toString(), "min.json");
    EXPECT_EQ(main.received[2]["Page"].toString(), "kline.json");
    EXPECT_EQ(static_cast<int>(main.received[2]["TypeLinkage"]), 2);
    EXPECT_EQ(main.received[3]["Page"].toString(), "f10.json");
    EXPECT_EQ(main.received[4]["Page"].toString(), "kline.json");
    // The parameter 5 is appended to the code after a bar instead of getting its own key, so the
    // seven keys stay the same as in the other requests.
    EXPECT_EQ(main.received[4]["Code"].toString(), "SH600000|5");
}

// These requests use number 202 and carry an address and a title where the others carry code and
// linkage. The page is fixed to "web_blank.json" by openBlankWebPage and chosen by the caller in
// openWebPage.
TEST(PageRequests, WebPageRequestsCarryAddressAndTitle) {
    RecordingComponent main("MAINCOMPONENT");
    openBlankWebPage("MainComponent", "http://127.0.0.1:18083/#/messageCenter/1/0/#token#/",
                     juce::String::fromUTF8("通知中心"));
    openWebPage("WebBrowser", "invest_home.json", "http://127.0.0.1:18083/#/invest/home", "");
    deliverPostedMessages();

    ASSERT_EQ(main.received.size(), 2u);
    const std::vector<juce::String> keys{"BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "Page", "URL",
                                         "PageTitle"};
    EXPECT_EQ(keysOf(main.received[0]), keys);
    EXPECT_EQ(static_cast<int>(main.received[0]["FunctionNo"]), 202);
    EXPECT_EQ(main.received[0]["Page"].toString(), "web_blank.json");
    // The address passes through unchanged, its "#token#" part included.
    EXPECT_EQ(main.received[0]["URL"].toString(), "http://127.0.0.1:18083/#/messageCenter/1/0/#token#/");
    EXPECT_EQ(main.received[0]["PageTitle"].toString(), juce::String::fromUTF8("通知中心"));
    EXPECT_EQ(main.received[1]["Page"].toString(), "invest_home.json");
    EXPECT_EQ(main.received[1]["PageTitle"].toString(), "");
}

// Peers and web pages read these texts: they keep their keys, order and layout to the byte.
TEST(PageRequests, TextsStayAsPeersReadThem) {
    RecordingComponent main("MAINCOMPONENT");
    openKlinePageWithParam("KChart", "SH600000", 5, 2, "x");
    openBlankWebPage("MainComponent", "http://h/#/a", juce::String::fromUTF8("通知中心"));
    deliverPostedMessages();
    ASSERT_EQ(main.texts.size(), 2u);
    // The unparsed text is compared, so the indent, the line breaks, the space after each colon
    // and the unquoted numbers count as well as the values.
    EXPECT_EQ(main.texts[0], messageText({"{", R"(  "BY_COMPONENT_NAME": "KChart",)",
                                          R"(  "TO_COMPONENT_NAME": "MAINCOMPONENT",)", R"(  "FunctionNo": 201,)",
                                          R"(  "Page": "kline.json",)", R"(  "Code": "SH600000|5",)",
                                          R"(  "TypeLinkage": 2,)", R"(  "SourceLinkage": "x")", "}"}));
    EXPECT_EQ(main.texts[1], messageText({"{", R"(  "BY_COMPONENT_NAME": "MainComponent",)",
                                          R"(  "TO_COMPONENT_NAME": "MAINCOMPONENT",)", R"(  "FunctionNo": 202,)",
                                          R"(  "Page": "web_blank.json",)", R"(  "URL": "http://h/#/a",)",
                                          R"(  "PageTitle": "\u901a\u77e5\u4e2d\u5fc3")", "}"}));
}

// Nobody is registered as "MAINCOMPONENT" here. The only component shares its name with the sender
// of the request and must not receive it instead.
TEST(PageRequests, WithoutAMainComponentTheRequestIsDropped) {
    RecordingComponent bystander("ReportList");
    openMinutePage("ReportList", "SH600000", 0, "");
    deliverPostedMessages();
    EXPECT_TRUE(bystander.received.empty());
}
