// The component-message router: delivery by registered name, linkage broadcasts, web-page
// broadcasts, names registered twice, and component handles in place of addresses.
#include <memory>

#include "frame/components/calls_message.h"
#include "frame/components/component_mgr.h"
#include "frame/components/component_messages.h"
#include "component_test_support.h"

namespace {

// The sender key is written only if a sender is given, so by default the text has none; linkage
// broadcasts need one, as subscriptions are matched by sender.
juce::String textOf(const juce::String& to, int functionNo, const juce::String& code, const juce::String& by = {}) {
    component_messages::MessageWriter message;
    if (by.isNotEmpty())
        message.set("BY_COMPONENT_NAME", by);
    return message.set("TO_COMPONENT_NAME", to).set("FunctionNo", functionNo).set("Code", code).text();
}

// The same instance serves all tests here. Components leave it when they are destroyed, so a name
// registered in one test is not still taken in the next.
CComponentMgr& router() { return *CComponentMgr::getInstance(); }

}  // namespace

// Messages for two components are posted in turn. Each component sees just its own, and the chart
// gets 200 before 208.
TEST(Router, DeliversToTheNamedComponentInPostingOrderLater) {
    RecordingComponent chart("KChart"), list("ReportList");
    router().postMessage(textOf("KChart", 200, "SH600000"));
    router().postMessage(textOf("ReportList", 200, "SZ000001"));
    router().postMessage(textOf("KChart", 208, "SH600001"));
    EXPECT_TRUE(chart.received.empty()) << "delivery waits for the message loop";

    deliverPostedMessages();
    EXPECT_EQ(summary(chart.received), (std::vector<juce::String>{"200:SH600000", "208:SH600001"}));
    EXPECT_EQ(summary(list.received), (std::vector<juce::String>{"200:SZ000001"}));
}

// Four texts that lead nowhere: cut-off JSON, a name in the wrong case, a name nobody has, and an
// empty text.
TEST(Router, DropsTextsThatAreNotJsonOrNameNoComponent) {
    RecordingComponent chart("KChart");
    router().postMessage("{\"TO_COMPONENT_NAME\": \"KChart\", ");
    router().postMessage(textOf("kchart", 200, "SH600000"));
    router().postMessage(textOf("Nobody", 200, "SH600000"));
    router().postMessage(juce::String());
    deliverPostedMessages();
    EXPECT_TRUE(chart.received.empty());
    // The broken text names the chart, yet the chart counts no failed parse: the router stops such
    // a text and does not pass it on.
    EXPECT_EQ(chart.unparsed, 0);
}

// The chart still exists when the message is posted and is gone when the loop runs. Delivery must
// cope with that and not reach for the old object.
TEST(Router, AMessageForAComponentDestroyedBeforeDeliveryIsDropped) {
    auto chart = std::make_unique<RecordingComponent>("KChart");
    router().postMessage(textOf("KChart", 200, "SH600000"));
    chart.reset();
    deliverPostedMessages();
    EXPECT_EQ(router().findComponent("KChart"), nullptr);
}

// While both live, the later component alone gets the messages. Destroying either one removes the
// name, even if it is the earlier one that had already lost it, and the survivor does not get it
// back.
TEST(Router, ALaterRegistrationTakesTheNameAndEitherDestructionFreesIt) {
    for (const bool destroyLaterOne : {false, true}) {
        auto earlier = std::make_unique<RecordingComponent>("MinuteView");
        auto later = std::make_unique<RecordingComponent>("MinuteView");
        router().postMessage(textOf("MinuteView", 200, "SH600000"));
        deliverPostedMessages();
        EXPECT_TRUE(earlier->received.empty());
        EXPECT_EQ(later->received.size(), 1u);

        (destroyLaterOne ? later : earlier).reset();
        auto& survivor = destroyLaterOne ? *earlier : *later;
        // The survivor starts from a different count in each round: 0 if it is the earlier
        // component, 1 if it is the later one.
        const auto receivedBefore = survivor.received.size();
        router().postMessage(textOf("MinuteView", 200, "SH600001"));
        deliverPostedMessages();
        EXPECT_EQ(router().findComponent("MinuteView"), nullptr);
        EXPECT_EQ(survivor.received.size(), receivedBefore) << "the name is gone for both";
    }
}

// Each receiver holds a single subscription, and only the one with both the right number and the
// right sender may be reached. The rows change one part at a time to show that neither is enough
// alone.
TEST(Router, LinkageReachesExactlyTheSubscribersOfThatNumberFromThatSender) {
    struct Case {
        const char* subscribedSender;
        int subscribedNumber;
        bool reached;
    };
    const Case cases[] = {
        {"MinuteView", 200, true},
        {"KChart", 200, false},       // the number, but from another sender
        {"minuteview", 200, false},   // sender names are case-sensitive
        {"MinuteView", 201, false},   // the sender, but another number
        {"MinuteView", 0, false},     // number 0: what a broadcast without a number counts as
    };
    std::vector<std::unique_ptr<RecordingComponent>> receivers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Numbered names, since a shared name would pass to the latest component.
        receivers.push_back(std::make_unique<RecordingComponent>("Receiver_" + juce::String(int(i))));
        receivers.back()->subscribe(cases[i].subscribedNumber, cases[i].subscribedSender);
    }
    RecordingComponent unsubscribed("Bystander");

    // The text names "MAINCOMPONENT", which none of these components is called: a broadcast goes
    // by subscription and leaves the receiver name out of account.
    router().broadcastLinkage(textOf("MAINCOMPONENT", 200, "SH600000", "MinuteView"));
    deliverPostedMessages();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(receivers[i]->received.size(), cases[i].reached ? 1u : 0u) << "case " << i;
    EXPECT_TRUE(unsubscribed.received.empty());
    EXPECT_EQ(receivers[0]->received[0]["TO_COMPONENT_NAME"].toString(), "MAINCOMPONENT")
        << "the text is passed on unchanged";

    // A broadcast without "FunctionNo" counts as number 0 (which no layout subscribes to).
    router().broadcastLinkage("{\"BY_COMPONENT_NAME\": \"MinuteView\", \"Code\": \"SH600000\"}");
    router().broadcastLinkage("not json");
    deliverPostedMessages();
    // The broadcast without a number leaves receiver 0 at its one message and takes receiver 4,
    // subscribed to number 0, from none to one. The text that is not JSON adds nothing to either.
    EXPECT_EQ(receivers[0]->received.size(), 1u);
    EXPECT_EQ(receivers[4]->received.size(), 1u);
}

// The router looks for "WebBrowser" anywhere in the registered name, with case respected. The
// receiver named in the text does not narrow this down: "News_WebBrowser" gets it too.
TEST(Router, WebPageBroadcastReachesEveryNameThatContainsWebBrowser) {
    RecordingComponent plain("WebBrowser"), prefixed("News_WebBrowser"), suffixed("WebBrowser_F10");
    RecordingComponent lowerCase("webbrowser"), other("WebBrowse"), chart("KChart");
    router().broadcastToWebPages("{\"TO_COMPONENT_NAME\": \"WebBrowser\", \"FunctionNo\": 209}");
    deliverPostedMessages();
    for (auto* page : {&plain, &prefixed, &suffixed})
        EXPECT_EQ(page->received.size(), 1u) << page->getComponentName();
    for (auto* notPage : {&lowerCase, &other, &chart})
        EXPECT_TRUE(notPage->received.empty()) << notPage->getComponentName();
}

// Asking twice gives the same number, and destroying the component makes that number useless for
// good. A holder may therefore keep a handle longer than its component lives, as long as it checks
// the lookup for null.
TEST(Router, AHandleStandsForItsComponentWhileItLivesAndIsNoAddress) {
    auto bar = std::make_unique<juce::Component>();
    juce::Component other;
    const auto handle = router().handleOf(*bar);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(router().handleOf(*bar), handle) << "the same number each time";
    EXPECT_NE(router().handleOf(other), handle);
    EXPECT_EQ(router().componentOf(handle), bar.get());

    // Numbers that were never handed out find nothing, the component's address included.
    EXPECT_EQ(router().componentOf(static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(bar.get()))),
              nullptr);
    // 0 is never a component, so it can stand for having no handle.
    EXPECT_EQ(router().componentOf(0), nullptr);

    bar.reset();
    EXPECT_EQ(router().componentOf(handle), nullptr) << "a handle of a destroyed component finds nothing";
    // The new component may well be placed at the old one's address, and its handle must differ
    // even then.
    auto replacement = std::make_unique<juce::Component>();
    EXPECT_NE(router().handleOf(*replacement), handle) << "handles are not reused";
}

// Takes a handle through a message text and back: it is written under "SourceComponent", parsed by
// the receiving page and looked up again, which has to lead to the same component.
TEST(Router, AHandleTravelsInAComponentMessageAsANumber) {
    RecordingComponent page("MyStockList");
    juce::Component groupBar;
    page.postMessage(new CallsMessage(component_messages::GroupBarReport{router().handleOf(groupBar)}.text()));
    deliverPostedMessages();

    ASSERT_EQ(page.received.size(), 1u);
    // Read as 64 bits, the width in which the router hands out and looks up handles.
    const auto number = static_cast<juce::int64>(page.received[0]["SourceComponent"]);
    EXPECT_EQ(router().componentOf(number), &groupBar);
}
