// The content component base: parsing of delivered messages, the common layout properties and
// the linkage table.
#include "frame/components/calls_message.h"
#include "component_test_support.h"

namespace {

// A framework message that is not a component message.
class OtherMessage : public juce::Message {};

}  // namespace

// Four messages go in and one parses. The cut-off JSON, the empty text and the message of another
// class each raise the unparsed count, which gives 3, and none of them ends up in received.
TEST(BaseComponent, ParsesComponentMessagesAndReportsTheOnesThatDoNotParse) {
    RecordingComponent page("ReportList");
    page.postMessage(new CallsMessage("{\"FunctionNo\": 400, \"ComponentName\": \"ReportList\"}"));
    page.postMessage(new CallsMessage("{\"FunctionNo\": "));
    page.postMessage(new CallsMessage(juce::String()));
    page.postMessage(new OtherMessage());
    deliverPostedMessages();

    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(static_cast<int>(page.received[0]["FunctionNo"]), 400);
    EXPECT_EQ(page.unparsed, 3);
    juce::var last;
    // The good message came first, so false here shows that a later failure is not covered up by
    // the earlier result.
    EXPECT_FALSE(page.getLastMessage(last)) << "the last message did not parse";
}

TEST(BaseComponent, AppliesTheCommonLayoutProperties) {
    struct Case {
        const char* properties;
        int typeLinkage;
        const char* sourceLinkage;
        int selectorPosition;  // 0: no tab bar
        bool mainModule;
        const char* archiveName;
    };
    // A null reads like a missing key (row four: linkage 0, not a main module), and a number given
    // as text is converted ("2" gives 2). A SelectorPos of 0 or below makes no tab bar, as -3 does
    // in the last row.
    const Case cases[] = {
        {"{}", 0, "", 0, false, ""},
        {"{\"SelectorPos\": 0, \"TypeLinkage\": 1, \"SourceLinkage\": \"__default\"}", 1, "__default", 0, false, ""},
        {"{\"SelectorPos\": 2, \"mainModule\": true, \"ArchiveName\": \"KChart\"}", 0, "", 2, true, "KChart"},
        {"{\"SelectorPos\": 1, \"TypeLinkage\": null, \"mainModule\": null}", 0, "", 1, false, ""},
        {"{\"SelectorPos\": -3, \"TypeLinkage\": \"2\"}", 2, "", 0, false, ""},
    };
    for (const auto& c : cases) {
        // A new component for each row, so that no property is left over from the row before.
        RecordingComponent component("ReportList");
        component.applyProperties(juce::JSON::parse(c.properties));
        EXPECT_EQ(component.getTypeLinkage(), c.typeLinkage) << c.properties;
        EXPECT_EQ(component.getSourceLinkage(), c.sourceLinkage) << c.properties;
        EXPECT_EQ(component.isMainModule(), c.mainModule) << c.properties;
        EXPECT_EQ(component.getArchiveName(), c.archiveName) << c.properties;
        if (c.selectorPosition == 0) {
            EXPECT_EQ(component.getSelector(), nullptr) << c.properties;
        } else {
            // Has to be an ASSERT: the checks below dereference the selector.
            ASSERT_NE(component.getSelector(), nullptr) << c.properties;
            EXPECT_EQ(component.getSelector()->getPosition(), c.selectorPosition);
            EXPECT_EQ(component.getSelector()->getParentComponent(), &component);
            EXPECT_TRUE(component.getSelector()->isVisible());
        }
    }
}

// A repeated subscription is harmless, and a second sender under the same number does not replace
// the first. The lookup needs the exact number and the whole sender name in its exact case, so
// neither "MinuteView_2" nor "minuteView" matches.
TEST(BaseComponent, KeepsOneSubscriptionPerNumberAndSender) {
    RecordingComponent title("CommodityTitle");
    title.subscribe(200, "MinuteView");
    title.subscribe(200, "MinuteView");
    title.subscribe(200, "KEYBOARDSPIRIT");
    EXPECT_TRUE(title.isSubscribed(200, "MinuteView"));
    EXPECT_TRUE(title.isSubscribed(200, "KEYBOARDSPIRIT"));
    EXPECT_FALSE(title.isSubscribed(200, "MinuteView_2"));
    EXPECT_FALSE(title.isSubscribed(200, "minuteView"));
    EXPECT_FALSE(title.isSubscribed(201, "MinuteView"));
}
