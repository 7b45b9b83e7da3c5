// The component messages: each kind's text keeps its keys in the documented order and reads back
// into the values it was built from; the page requests reach "MAINCOMPONENT".
#include "frame/components/component_messages.h"
#include "component_test_support.h"

namespace {

// Lists the property names in the order the object holds them, which for a parsed text is the
// order they were written in. A value that is not an object gives an empty list.
std::vector<juce::String> keysOf(const juce::var& message) {
    std::vector<juce::String> keys;
    if (auto* object = message.getDynamicObject())
        for (const auto& property : object->getProperties())
            keys.push_back(property.name.toString());
    return keys;
}

// A failed parse is recorded against the running test together with the text, but does not stop
// it: the value is returned all the same and the caller's own checks still run.
juce::var parsed(const juce::String& text) {
    juce::var message;
    EXPECT_TRUE(juce::JSON::parse(text, message).wasOk()) << text;
    return message;
}

}  // namespace

// Builds one text of each listed kind, parses it and compares the whole key list, so a missing, an
// extra and a moved key all fail. The order differs between kinds: linkageText starts with
// "FunctionNo", firstLinkageText with "TO_COMPONENT_NAME".
TEST(ComponentMessages, EachKindKeepsItsKeysInOrder) {
    using namespace component_messages;
    // The kind serves only to name the failing row. The two rows without offset and with it show
    // that an empty argument leaves its key out altogether instead of writing an empty value.
    const struct {
        const char* kind;
        juce::String text;
        std::vector<juce::String> keys;
    } cases[] = {
        {"linkage", linkageText("ReportList", "SH600000", "b", 1, "s"),
         {"FunctionNo", "BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "Code", "BlockPath", "TypeLinkage", "SourceLinkage"}},
        {"first linkage", firstLinkageText("KChart", "SH600000", 3, "k", 1, "s"),
         {"TO_COMPONENT_NAME", "FunctionNo", "Code", "Offset", "PageKeySpace", "TypeLinkage", "SourceLinkage"}},
        {"first linkage without offset and key space", firstLinkageText("KChart", "SH600000", {}, {}, 1, "s"),
         {"TO_COMPONENT_NAME", "FunctionNo", "Code", "TypeLinkage", "SourceLinkage"}},
        {"code", codeText("KChart", "SH600000"), {"TO_COMPONENT_NAME", "FunctionNo", "Code"}},
        {"function key", FunctionKey{"03"}.text(), {"TO_COMPONENT_NAME", "FunctionNo", "FunctionKey"}},
        {"formula key", FormulaKey{"MACD"}.text(), {"TO_COMPONENT_NAME", "FunctionNo", "FormulaKey"}},
        {"past day", PastDayMinutes{"SH600000", 20240105}.text(),
         {"BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "Code", "HistoryDate"}},
        {"browser host", BrowserHostText{"t", "7", "99"}.text(),
         {"TO_COMPONENT_NAME", "FunctionNo", "Text", "ID", "CEF_HWND"}},
        {"shortcut", KlineShortcut{"92"}.text(), {"TO_COMPONENT_NAME", "FunctionNo", "shortcut"}},
        {"refresh", refreshText("MAINCOMPONENT"), {"TO_COMPONENT_NAME", "FunctionNo"}},
        {"formula event", formulaEventText(FunctionNo::formulasSaved), {"TO_COMPONENT_NAME", "FunctionNo"}},
        {"profile", UserProfile{"WebBrowser", "n", "p", "1"}.text(),
         {"BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "NickName", "Photo", "Sex"}},
        {"unread", UnreadCount{"WebBrowser", true, 4}.text(),
         {"BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "MessageFlag", "MessageCount"}},
        {"group bar", GroupBarReport{12}.text(), {"FunctionNo", "SourceComponent"}},
        {"watch-list group", ShowWatchListGroup{"g", "MyStockList"}.text(), {"FunctionNo", "GroupName", "ComponentName"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keysOf(parsed(c.text)), c.keys) << c.kind;
}

// Takes each message through its full round: values to text, text to JSON, JSON back to a struct.
// A key spelled differently by the writer and the reader would lose its value here.
TEST(ComponentMessages, EachKindReadsBackWhatItWasBuiltFrom) {
    using namespace component_messages;
    // One reader serves both linkage texts. This one carries an offset and a key space but no
    // sender; the one below carries a sender and a block path instead.
    const auto linkage = Linkage::read(parsed(firstLinkageText("KChart", "SH600000", 3, "k", 2, "s")));
    EXPECT_EQ(linkage.code, "SH600000");
    EXPECT_EQ(static_cast<int>(linkage.offset), 3);
    EXPECT_EQ(linkage.pageKeySpace.toString(), "k");
    EXPECT_EQ(linkage.typeLinkage, 2);
    EXPECT_EQ(linkage.sourceLinkage, "s");
    const auto report = Linkage::read(parsed(linkageText("ReportList", "SZ000001", "b", 1, "")));
    EXPECT_EQ(report.sender, "ReportList");
    EXPECT_EQ(report.blockPath, "b");
    // linkageText writes no "Offset", and the reader leaves the value void instead of turning it
    // into 0, so a missing offset can be told from an offset of 0.
    EXPECT_TRUE(report.offset.isVoid());

    const auto page = OpenPage::read(parsed(OpenPage{"ReportList", "min.json", "SH600000", 1, "s"}.text()));
    // The fields are joined so that one comparison covers all five: "ReportList", "min.json",
    // "SH600000", 1 and "s".
    EXPECT_EQ(page.sender + page.page + page.code + juce::String(page.typeLinkage) + page.sourceLinkage,
              "ReportListmin.jsonSH6000001s");
    const auto web = OpenWebPage::read(parsed(OpenWebPage{"x", "web_blank.json", "http://a/", "t"}.text()));
    // The bars keep the fields apart, so text that slipped from one field into its neighbour would
    // show.
    EXPECT_EQ(web.page + "|" + web.address + "|" + web.title, "web_blank.json|http://a/|t");
    EXPECT_EQ(FunctionKey::read(parsed(FunctionKey{"03"}.text())).key, "03");
    EXPECT_EQ(FormulaKey::read(parsed(FormulaKey{"MACD"}.text())).key, "MACD");
    const auto day = PastDayMinutes::read(parsed(PastDayMinutes{"SH600000", 20240105}.text()));
    EXPECT_EQ(day.code, "SH600000");
    EXPECT_EQ(day.date, 20240105);
    const auto host = BrowserHostText::read(parsed(BrowserHostText{"t", "7", "99"}.text()));
    EXPECT_EQ(host.hostText + host.id + host.window, "t799");
    EXPECT_EQ(KlineShortcut::read(parsed(KlineShortcut{"92"}.text())).shortcut, "92");
    const auto profile = UserProfile::read(parsed(UserProfile{"w", "n", "p", "1"}.text()));
    EXPECT_EQ(profile.nickName + profile.photo + profile.sex, "np1");
    // Both flag values are tried, since a reader that ignored the flag would still pass with one
    // of them.
    for (const bool notices : {false, true}) {
        const auto unread = UnreadCount::read(parsed(UnreadCount{"w", notices, 4}.text()));
        EXPECT_EQ(unread.notices, notices);
        EXPECT_EQ(unread.count, 4);
    }
    // The shift by 40 gives 1099511627776, which does not fit in 32 bits, so the handle has to
    // stay a 64-bit number through the text and back. The cast binds before the shift; shifting a
    // plain int that far would be undefined.
    EXPECT_EQ(GroupBarReport::read(parsed(GroupBarReport{(juce::int64) 1 << 40}.text())).handle, (juce::int64) 1 << 40);
    const auto group = ShowWatchListGroup::read(parsed(ShowWatchListGroup{"g", "MyStockList"}.text()));
    EXPECT_EQ(group.group + "|" + group.componentName, "g|MyStockList");
}

// Readers do not fail on an incomplete message: texts come back empty, numbers 0, flags false and
// the offset void. Code that needs a value has to check for these itself.
TEST(ComponentMessages, MissingKeysReadAsTheirDefaults) {
    using namespace component_messages;
    const auto empty = parsed("{}");
    EXPECT_EQ(functionNoOf(empty), FunctionNo::none);
    EXPECT_EQ(functionNoOf(parsed(R"({"FunctionNo": 223})")), FunctionNo::unreadCount);
    // An unlisted number is not turned into none, so a switch over the result has to allow for
    // values without an enumerator.
    EXPECT_EQ(functionNoOf(parsed(R"({"FunctionNo": 999})")), static_cast<FunctionNo>(999)) << "kept, matches no kind";
    // The joined text is empty only if both names are.
    EXPECT_EQ(senderOf(empty) + receiverOf(empty), "");
    const auto linkage = Linkage::read(empty);
    EXPECT_EQ(linkage.code, "");
    EXPECT_EQ(linkage.typeLinkage, 0);
    EXPECT_TRUE(linkage.offset.isVoid());
    EXPECT_FALSE(UnreadCount::read(empty).notices);
    EXPECT_EQ(OpenPage::read(parsed(R"({"TypeLinkage": "2"})")).typeLinkage, 2) << "a number given as text";
}

// The recorder takes the name "MAINCOMPONENT" before the first request is made, because requests
// are delivered by registered name. The six calls arrive in the order they were made, which is
// what the indexes below rely on.
TEST(PageRequests, OpenPageRequestsCarryTheFiveValues) {
    RecordingComponent main("MAINCOMPONENT");
    openPage("ReportList", "mystock.json", "SH600000", 1, "__default");
    openMinutePage("ReportList", "SZ000001", 0, "");
    openKlinePage("ReportList", "SZ000002", 2, "x");
    openF10Page("ReportList", "SH600036", 0, "");
    openKlinePageWithParam("KChart", "SH600000", 5, 0, "");
    openMyStockPage("ReportList", "SH600519", 0, "__default");
    deliverPostedMessages();

    // Stops the test if a request is lost, as the checks below index up to 5.
    ASSERT_EQ(main.received.size(), 6u);
    const std::vector<juce::String> keys{"BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "Page",
                                         "Code", "TypeLinkage", "SourceLinkage"};
    // What the six requests share, whichever function made them: the keys with their order, number
    // 201 and the receiver.
    for (const auto& message : main.received) {
        EXPECT_EQ(keysOf(message), keys);
        EXPECT_EQ(static_cast<int>(message["FunctionNo"]), 201);
        EXPECT_EQ(message["TO_COMPONENT_NAME"].toString(), "MAINCOMPONENT");
        // The conversions to int used elsewhere would accept "1" as well as 1, so the type is
        // checked by itself.
        EXPECT_TRUE(message["TypeLinkage"].isInt()) << "a number, not a text";
    }
    EXPECT_EQ(main.received[0]["Page"].toString(), "mystock.json");
    EXPECT_EQ(main.received[0]["SourceLinkage"].toString(), "__default");
    EXPECT_EQ(main.received[1]["Page"].toString(), "min.json");
    EXPECT_EQ(main.received[2]["Page"].toString(), "kline.json");
    EXPECT_EQ(static_cast<int>(main.received[2]["TypeLinkage"]), 2);
    EXPECT_EQ(main.received[3]["Page"].toString(), "f10.json");
    EXPECT_EQ(main.received[4]["Page"].toString(), "kline.json");
    // The extra parameter gets no key of its own: code "SH600000" and parameter 5 travel joined as
    // "SH600000|5", and a reader of "Code" has to split them at the bar.
    EXPECT_EQ(main.received[4]["Code"].toString(), "SH600000|5");
    // openMyStockPage supplies the page name itself; the first request, through openPage, had it
    // from the caller.
    EXPECT_EQ(main.received[5]["Page"].toString(), "mystock.json");
    EXPECT_EQ(main.received[5]["Code"].toString(), "SH600519");
}

// Web pages are asked for under number 202, with "URL" and "PageTitle" in place of the code and
// the linkage values. openBlankWebPage fills in the page name, while openWebPage takes it from the
// caller.
TEST(PageRequests, WebPageRequestsCarryAddressAndTitle) {
    RecordingComponent main("MAINCOMPONENT");
    // The title goes through fromUTF8 because the plain char-pointer constructor of juce::String
    // is meant for ASCII only.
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
    // The "#token#" part arrives as it was given; making the request does not replace it.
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
    // Compares the text itself, before parsing: one key to a line, two spaces of indent, a space
    // after the colon, and numbers without quotes. A parsed comparison would miss a change in any
    // of these.
    EXPECT_EQ(main.texts[0], messageText({"{", R"(  "BY_COMPONENT_NAME": "KChart",)",
                                          R"(  "TO_COMPONENT_NAME": "MAINCOMPONENT",)", R"(  "FunctionNo": 201,)",
                                          R"(  "Page": "kline.json",)", R"(  "Code": "SH600000|5",)",
                                          R"(  "TypeLinkage": 2,)", R"(  "SourceLinkage": "x")", "}"}));
    EXPECT_EQ(main.texts[1], messageText({"{", R"(  "BY_COMPONENT_NAME": "MainComponent",)",
                                          R"(  "TO_COMPONENT_NAME": "MAINCOMPONENT",)", R"(  "FunctionNo": 202,)",
                                          R"(  "Page": "web_blank.json",)", R"(  "URL": "http://h/#/a",)",
                                          R"(  "PageTitle": "\u901a\u77e5\u4e2d\u5fc3")", "}"}));
}

// The bystander bears the very name given as the sender, so this also shows that an undeliverable
// request does not come back to whoever made it.
TEST(PageRequests, WithoutAMainComponentTheRequestIsDropped) {
    RecordingComponent bystander("ReportList");
    openMinutePage("ReportList", "SH600000", 0, "");
    deliverPostedMessages();
    EXPECT_TRUE(bystander.received.empty());
}
